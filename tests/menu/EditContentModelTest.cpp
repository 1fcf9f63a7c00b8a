// The loadout and upgrade model: picks and the loadouts they commit, upgrades bought through it,
// the texts it gives a screen, and a commit whose callback drops the model.
#include <filesystem>

#include "MenuTestSupport.h"
#include "StderrCapture.h"
#include "data/FileBytes.h"
#include "data/TextTable.h"
#include "menu/EditContentModel.h"

namespace MenuTest {
namespace {

namespace fs = std::filesystem;
using KwM::Common::EditContentModel;
using KwM::Common::MakeEditContentModel;
using Model = EditContentModel;

// The game's texts and a save written into a scratch folder, so that a test sees whether the file
// was written.
class EditContentModelTest : public ::testing::Test {
protected:
    // The text table and the save are single instances that outlive a test, so both are replaced
    // before each one. A failed ASSERT in here makes gtest skip the test body, so no test runs
    // without its texts.
    void SetUp() override
    {
        TextTable::Instance() = TextTable();
        const auto texts = ReadFileBytes((fs::path(KW_DEMO_DATA_DIR) / "Parameter/Descriptions.dat").string());
        ASSERT_TRUE(texts);
        TextTable::Instance().Load(*texts);
        TextTable::Instance().BuildBuiltin();
        Save() = SaveData();
        // Has to follow the reset above, which replaces the whole save; a path set before it would
        // be lost.
        Save().SetPath(SaveFile().string());
    }
    // Keeps the unlocks, levels and path set by a test from reaching whatever runs next in the
    // process.
    void TearDown() override { Save() = SaveData(); }

    static SaveData& Save() { return SaveData::Instance(); }
    fs::path SaveFile() const { return scratch.Path() / "SaveData.dat"; }
    // Tells whether the save was written since the last call: remove() answers true when it
    // deleted a file, and the deletion readies the next question. With the error_code overload, a
    // missing file gives false instead of an exception.
    bool TakeWrite() const
    {
        std::error_code error;
        return fs::remove(SaveFile(), error);
    }

    // The tests put their unlocks into the save before they call this, so that the model offers
    // them as candidates.
    static std::shared_ptr<EditContentModel> Make(int32_t mode)
    {
        auto model = MakeEditContentModel();
        model->SetMode(mode);
        return model;
    }

    ShellTest::ScratchFolder scratch;
};

// One step on a model: make a candidate current (-1: none), pick or commit.
struct Step {
    // `index` matters to Current alone and `accepted` to Pick alone; the other steps leave them at
    // their defaults.
    enum Op { Current, Pick, Commit } op;
    int32_t index = 0;
    bool accepted = true;  // what Pick answers
};
Step Current(int32_t index) { return {Step::Current, index}; }
Step Pick(bool accepted = true) { return {Step::Pick, 0, accepted}; }
Step Commit() { return {Step::Commit}; }

TEST_F(EditContentModelTest, PicksCommitTheLoadoutsAsTheyComplete)
{
    // One run of steps on a new model and what it must leave behind. A trap loadout commits by
    // itself once it is full, and how many picks fill it depends on the unlocks: one pick with one
    // trap, two with two, four with five. With three unlocked, two picks aren't enough. Slots left
    // over in a committed loadout become 0, as in {4, 9, 0, 0}.
    struct Case {
        const char* what;
        int32_t mode;
        std::set<uint8_t> unlocked;
        std::vector<Step> steps;
        // Stands for the model's state, a single OnCommitted call and a written file alike; the
        // three must agree.
        bool committed;
        uint8_t heroine;
        std::array<uint8_t, 4> traps;
    };
    // The save starts with heroine 9 and the traps 7, 7, 7, 7.
    const Case cases[] = {
        {"the first heroine pick commits", Model::HeroineLoadout, {1, 5, 8}, {Current(2), Pick()}, true, 8, {7, 7, 7, 7}},
        {"a pick before any hover takes candidate 0", Model::HeroineLoadout, {3, 5}, {Pick()}, true, 3, {7, 7, 7, 7}},
        {"a heroine pick after the commit is refused", Model::HeroineLoadout, {3, 5}, {Pick(), Current(1), Pick(false)},
         true, 3, {7, 7, 7, 7}},
        {"no heroine picked keeps the heroine", Model::HeroineLoadout, {3, 5}, {Commit()}, true, 9, {7, 7, 7, 7}},
        {"picking both of two traps", Model::TrapLoadout, {4, 9}, {Pick(), Current(1), Pick()}, true, 9, {4, 9, 0, 0}},
        {"one trap picked four times", Model::TrapLoadout, {1, 2, 3, 4, 5}, {Current(2), Pick(), Pick(), Pick(), Pick()},
         true, 9, {3, 3, 3, 3}},
        {"the only trap", Model::TrapLoadout, {6}, {Pick()}, true, 9, {6, 0, 0, 0}},
        {"the same trap twice", Model::TrapLoadout, {1, 2, 3}, {Current(1), Pick(), Pick()}, false, 9, {7, 7, 7, 7}},
        {"leaving with fewer picks keeps the traps", Model::TrapLoadout, {1, 2, 3}, {Pick(), Commit()}, true, 9,
         {7, 7, 7, 7}},
        {"no current candidate", Model::TrapLoadout, {1, 2}, {Current(-1), Pick(false)}, false, 9, {7, 7, 7, 7}},
        {"an index past the list", Model::TrapLoadout, {1, 2}, {Current(2), Pick(false)}, false, 9, {7, 7, 7, 7}},
        {"no trap unlocked", Model::TrapLoadout, {}, {Pick(false), Commit()}, true, 9, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same loadouts, since the save still holds what the case before
        // it committed.
        Save().selectedHeroine = 9;
        Save().trapLoadout = {7, 7, 7, 7};
        (c.mode == Model::HeroineLoadout ? Save().unlockedHeroines : Save().unlockedTraps) = c.unlocked;
        // The answer is dropped on purpose: this clears any file already there, so that the later
        // call speaks for this case alone.
        TakeWrite();
        const auto model = Make(c.mode);
        int picked = 0, committed = 0;
        model->OnPicked = [&] { ++picked; };
        model->OnCommitted = [&] { ++committed; };
        // Counts the picks that the steps expect to succeed. Comparing it with `picked` shows that
        // OnPicked runs once for each accepted pick and stays silent for a refused one.
        int accepted = 0;
        for (const auto& step : c.steps) {
            if (step.op == Step::Current) {
                model->SetCurrentIndex(step.index);
            } else if (step.op == Step::Pick) {
                EXPECT_EQ(model->Pick(), step.accepted);
                accepted += step.accepted ? 1 : 0;
            } else {
                model->Commit();
            }
        }
        EXPECT_EQ(picked, accepted);
        EXPECT_EQ(model->PickCount(), accepted);
        EXPECT_EQ(model->IsCommitted(), c.committed);
        EXPECT_EQ(committed, c.committed ? 1 : 0);
        EXPECT_EQ(TakeWrite(), c.committed);
        EXPECT_EQ(Save().selectedHeroine, c.heroine);
        EXPECT_EQ(Save().trapLoadout, c.traps);
    }
}

TEST_F(EditContentModelTest, ASecondCommitNeitherSavesNorTellsAgain)
{
    const auto model = Make(Model::TrapLoadout);
    int committed = 0;
    model->OnCommitted = [&] { ++committed; };
    model->Commit();
    // Also deletes the file, so the same question after the second Commit() can be true only if
    // the file was written anew.
    EXPECT_TRUE(TakeWrite());
    model->Commit();
    EXPECT_FALSE(TakeWrite());
    EXPECT_EQ(committed, 1);
}

// The screen's close drops the model from inside the commit; the model holds itself for the call.
TEST_F(EditContentModelTest, ACommitSurvivesItsCallbackDroppingTheModel)
{
    // Covers both ways into the commit: an explicit Commit(), and a heroine pick, which completes
    // its loadout at once. This test unlocks no heroine, so the pick relies on a fresh save
    // offering one.
    for (const bool throughPick : {false, true}) {
        SCOPED_TRACE(throughPick ? "the last pick commits" : "Return commits");
        auto owner = Make(Model::HeroineLoadout);
        // `owner` is empty once the callback has run, so the calls go through a plain pointer.
        // Neither it nor `watch` keeps the model alive.
        Model* model = owner.get();
        std::weak_ptr<Model> watch = owner;
        bool ran = false;
        // The callback is stored in the very model it drops. Were the model destroyed at the
        // reset, the lambda's captures would go with it and setting `ran` would use a dead object.
        model->OnCommitted = [&] {
            owner.reset();
            ran = true;
        };
        if (throughPick) {
            EXPECT_TRUE(model->Pick());
        } else {
            model->Commit();
        }
        EXPECT_TRUE(ran);
        // The model's hold on itself must end with the call; otherwise it would never be freed.
        EXPECT_TRUE(watch.expired());
        EXPECT_TRUE(TakeWrite());
    }
}

TEST_F(EditContentModelTest, TheCandidatesAreTheUnlocksInOrderUpToTheGrid)
{
    // Has to exist before the model with too many traps is made, to catch the warning checked at
    // the end.
    StderrCapture warnings;
    // The unlocks are a sorted set, so they are offered as 0, 5, 21 whatever order they are
    // written in. Index 2 gives 21, and index 3, past the end, gives -1.
    Save().unlockedHeroines = {21, 0, 5};
    const auto heroines = Make(Model::HeroineLoadout);
    EXPECT_EQ(heroines->CandidateCount(), 3);
    EXPECT_EQ(heroines->CandidateId(0), 0);
    EXPECT_EQ(heroines->CandidateId(2), 21);
    EXPECT_EQ(heroines->CandidateId(3), -1);
    EXPECT_EQ(heroines->PickLimit(), 1);

    Save().unlockedTraps.clear();
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int kind = 0; kind < 256; ++kind) {
        Save().unlockedTraps.insert(static_cast<uint8_t>(kind));
    }
    const auto traps = Make(Model::TrapUpgrade);
    EXPECT_EQ(traps->CandidateCount(), Model::kMaxCandidates);
    EXPECT_EQ(traps->CandidateId(24), 24);

    const auto upgrades = Make(Model::PlayerUpgrade);
    // The upgrades don't come from the unlocks: there are 11 whatever the save holds, and here the
    // id equals the index.
    ASSERT_EQ(upgrades->CandidateCount(), 11);
    EXPECT_EQ(upgrades->CandidateId(10), 10);
    EXPECT_TRUE(warnings.Told("the screen offers the first")) << warnings.Said();
}

TEST_F(EditContentModelTest, TextsOfTheCurrentCandidate)
{
    Save().unlockedHeroines = {0};
    Save().unlockedTraps = {3};
    Save().heroineLevels[4] = {2, 1, 0};
    // Levels are kept by trap id, not by candidate index. Trap 3 is candidate 0 here, and its slot
    // 2 reads the 5 of {0, 4, 5}.
    Save().trapLevels[3] = {0, 4, 5};
    const auto heroine = Make(Model::HeroineLoadout);
    EXPECT_EQ(heroine->IconKey(0), u"Tavel");
    EXPECT_EQ(heroine->SelectedIconKey(0), u"Tavel_Selected");
    EXPECT_EQ(heroine->CurrentIconKey(), u"Tavel");
    EXPECT_EQ(heroine->CurrentName(), u"タヴェル");
    EXPECT_EQ(heroine->CurrentDescription(), u"炎の魔法で前線を支える魔法使い。");
    EXPECT_EQ(heroine->ReinforceDescription(0), u"");
    // With no current candidate the texts are empty rather than those of the last one.
    heroine->SetCurrentIndex(-1);
    EXPECT_EQ(heroine->CurrentIconKey(), u"");
    EXPECT_EQ(heroine->CurrentName(), u"");

    const auto upgrade = Make(Model::PlayerUpgrade);
    upgrade->SetCurrentIndex(4);
    EXPECT_EQ(upgrade->IconKey(4), u"PlayerMPUp");
    EXPECT_EQ(upgrade->CurrentName(), u"MPアップ");
    EXPECT_EQ(upgrade->CurrentDescription(), u"");
    EXPECT_EQ(upgrade->ReinforceDescription(2), u"ヒロインのMPが増える。");
    EXPECT_EQ(upgrade->ReinforceValue(0), 2);
    EXPECT_EQ(upgrade->ReinforceValue(1), 1);

    const auto trap = Make(Model::TrapUpgrade);
    EXPECT_EQ(trap->CurrentName(), u"アロータワー");
    EXPECT_EQ(trap->ReinforceDescription(1), u"得意な敵へのダメージが増える。");
    EXPECT_EQ(trap->ReinforceValue(2), 5);
    for (const auto& model : {upgrade, trap}) {
        // The values just outside the three slots, 0 to 2, on either side.
        for (const int32_t slot : {-1, 3}) {
            EXPECT_EQ(model->ReinforceDescription(slot), u"");
            EXPECT_EQ(model->ReinforceValue(slot), 0);
        }
    }
}

TEST_F(EditContentModelTest, APlayerUpgradePickBuysALevel)
{
    // Enough for exactly one purchase: going from level 2 to 3 takes all 3 points, so the second
    // pick is refused. OnReinforced is called for both, with true and then false.
    Save().reinforcePoints = 3;
    Save().heroineLevels[6] = {2, 0, 0};
    const auto model = Make(Model::PlayerUpgrade);
    std::vector<bool> told;
    model->OnReinforced = [&](bool reinforced) { told.push_back(reinforced); };
    model->SetCurrentIndex(6);
    EXPECT_TRUE(model->Pick());
    EXPECT_FALSE(model->Pick());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(Save().GetPlayerReinforceLevels(6), (SaveData::Levels{3, 0, 0}));
    EXPECT_EQ(Save().reinforcePoints, 0);
    // Buying changes the save in memory and leaves the file alone.
    EXPECT_FALSE(TakeWrite());
}

TEST_F(EditContentModelTest, ATrapIsDecidedBeforeItsRowsAreBought)
{
    Save().unlockedTraps = {2, 5};
    Save().reinforcePoints = 10;
    const auto model = Make(Model::TrapUpgrade);
    int decided = 0;
    model->OnDecided = [&] { ++decided; };
    model->SetCurrentIndex(1);
    // The slot is valid, so the refusal that follows is due to the trap not being decided yet.
    model->SetCurrentSlot(2);
    EXPECT_FALSE(model->ApplyReinforcement());
    EXPECT_TRUE(model->Pick());
    EXPECT_TRUE(model->IsDecided());
    EXPECT_FALSE(model->Pick());
    // Now the trap is decided, and the missing row is what refuses the purchase.
    model->SetCurrentSlot(-1);
    EXPECT_FALSE(model->ApplyReinforcement());
    model->SetCurrentSlot(2);
    EXPECT_TRUE(model->ApplyReinforcement());
    EXPECT_EQ(Save().GetTrapReinforceLevels(5), (SaveData::Levels{0, 0, 1}));
    // One level cost 2 of the 10 points, and the two refused attempts cost nothing.
    EXPECT_EQ(Save().reinforcePoints, 8);
    model->ClearDecided();
    EXPECT_FALSE(model->IsDecided());
    // OnDecided runs for the pick and again for ClearDecided(), so a listener has to ask
    // IsDecided() which way it went. The refused second pick doesn't call it.
    EXPECT_EQ(decided, 2);
    EXPECT_FALSE(TakeWrite());
}

}  // namespace
}  // namespace MenuTest
