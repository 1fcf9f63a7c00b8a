// The story stage select's model: stage keys, difficulties, open chapters, forced heroines, the
// bests a row shows and the notice texts.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "StageSelectTestSupport.h"
#include "base/TextConversion.h"
#include "data/StageKey.h"
#include "data/StageResult.h"
#include "data/TextTable.h"
#include "menu/StageSelectModel.h"
#include "model/common/DataFileNames.h"
#include "model/stage/Stage.h"

namespace MenuTest {
namespace {

using KwM::Scenes::StageSelectModel;

// The stage as the game reads it from the generated demo data; null when no file holds it.
KwM::ReferencePtr<KwM::Game::Common::Stage> LoadDemoStage(uint32_t stageId)
{
    for (const auto& name : KwM::Game::Common::DataFileNames::StageFiles(stageId)) {
        std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / name, std::ios::binary);
        if (!in) {
            continue;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto stage = KwM::MakeReference<KwM::Game::Common::Stage>();
        stage->stageId = static_cast<int32_t>(stageId);
        return stage->Load(bytes) ? stage : nullptr;
    }
    return nullptr;
}

class StageSelectModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadDemoTexts();
        SaveData::Instance() = SaveData();
    }
    void TearDown() override { SaveData::Instance() = SaveData(); }

    static StageRecord& Open(char16_t route, int32_t chapter, int32_t difficulty, bool cleared = false)
    {
        auto& record = SaveData::Instance().stageRecords[StageKey::Make(route, chapter, difficulty)];
        record.unlockMask = StageRecord::kAvailableMask;
        record.cleared = cleared;
        return record;
    }
    static std::optional<int32_t> Forced(const StageSelectModel& model, char16_t route, int32_t chapter)
    {
        uint8_t heroine = 0;
        return model.QueryStageRecord(route, chapter, heroine) ? std::optional<int32_t>(heroine) : std::nullopt;
    }
};

TEST_F(StageSelectModelTest, ANewSaveOffersTheFirstStageWithItsFixedHeroine)
{
    StageSelectModel model;
    model.SetRoute(u'F');
    EXPECT_EQ(model.Difficulty(), 1);
    EXPECT_EQ(model.CountStages(), 1);
    EXPECT_TRUE(model.HasUnclearedStage(0));
    EXPECT_FALSE(model.HasUnclearedStage(1));
    EXPECT_FALSE(model.HasUnclearedStage(2));
    EXPECT_FALSE(model.EasyAllowed() || model.HardAllowed());
    for (const auto& [route, chapter] : {std::pair{u'F', 1}, {u'F', 8}, {u'T', 2}}) {
        EXPECT_EQ(Forced(model, route, chapter), 0) << static_cast<char>(route) << chapter;
    }
    EXPECT_EQ(StageSelectModel::MakeStageKey(u'F', 12, 2), (u'F' << 16) + 12 * 256 + 2);
}

TEST_F(StageSelectModelTest, OnlyTheRunOfOpenChaptersFromTheFirstCounts)
{
    for (const int32_t chapter : {1, 2, 3, 5}) {
        Open(u'F', chapter, 1, chapter != 2);
    }
    StageSelectModel model;
    model.SetRoute(u'F');
    EXPECT_EQ(model.CountStages(), 3);
    EXPECT_TRUE(model.HasUnclearedStage(0));  // chapter 2 was never won
    Open(u'F', 2, 1, true);
    EXPECT_FALSE(model.HasUnclearedStage(0));  // chapter 5 lies behind the closed chapter 4
}

TEST_F(StageSelectModelTest, DifficultiesCycleThroughTheAllowedOnes)
{
    struct Case {
        bool easy, hard;
        int32_t start, direction;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {true, true, 1, 0, {0, 2, 1}},  {true, true, 1, 1, {2, 0, 1}}, {false, true, 1, 0, {2, 1}},
        {false, true, 1, 1, {2, 1}},    {true, false, 1, 1, {0, 1}},   {true, true, 3, 0, {2}},
        {true, true, 3, 1, {1}},
    };
    for (const auto& c : cases) {
        auto& save = SaveData::Instance();
        save.lowResultNoticed = c.easy;
        save.hardUnlockNoticed = c.hard;
        save.selectedDifficulty = c.start;
        Open(u'F', 1, 2);
        StageSelectModel model;
        model.SetRoute(u'F');
        int32_t changes = 0;
        model.onChange = [&changes] { ++changes; };
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            model.CycleDifficulty(c.direction);
            seen.push_back(model.Difficulty());
        }
        EXPECT_EQ(seen, c.steps) << c.easy << c.hard << c.start << c.direction;
        EXPECT_EQ(changes, static_cast<int32_t>(c.steps.size()));
    }
}

TEST_F(StageSelectModelTest, WithOnlyNormalTheDifficultyStaysAndNothingIsCalled)
{
    SaveData::Instance().hardUnlockNoticed = true;  // but hard of chapter 1 is not open
    StageSelectModel model;
    model.SetRoute(u'F');
    bool changed = false;
    model.onChange = [&changed] { changed = true; };
    model.CycleDifficulty(0);
    EXPECT_EQ(model.Difficulty(), 1);
    EXPECT_FALSE(changed);
    model.LoadSavedDifficulty();
    EXPECT_TRUE(changed);
}

TEST_F(StageSelectModelTest, AfterTheFirstWinOnlyTheStoryStagesForceTheirHeroine)
{
    Open(u'F', 1, 1, true);
    StageSelectModel model;
    const std::pair<std::pair<char16_t, int32_t>, std::optional<int32_t>> cases[] = {
        {{u'F', 1}, std::nullopt}, {{u'F', 7}, 8},  {{u'F', 8}, std::nullopt}, {{u'F', 22}, 5},
        {{u'F', 23}, 5},           {{u'T', 3}, 11}, {{u'T', 4}, std::nullopt},
    };
    for (const auto& [stage, heroine] : cases) {
        EXPECT_EQ(Forced(model, stage.first, stage.second), heroine) << stage.second;
    }
    Open(u'F', 7, 3, true);  // won at any difficulty
    EXPECT_EQ(Forced(model, u'F', 7), std::nullopt);
}

// The heroine a row shows as fixed is the one the stage's battle gives player 0 before its first
// win, for every stage of the demo data.
TEST_F(StageSelectModelTest, EveryDemoStagePlaysTheHeroineShownAsFixed)
{
    Open(u'F', 1, 1, true);
    StageSelectModel model;
    int32_t stages = 0;
    for (const char16_t route : {u'F', u'T'}) {
        for (int32_t chapter = route == u'F' ? 2 : 1; chapter <= 30; ++chapter) {
            const auto stage = LoadDemoStage(StageKey::Make(route, chapter, 0));
            if (!stage) {
                continue;
            }
            ++stages;
            const auto forced = Forced(model, route, chapter);
            EXPECT_EQ(stage->storyHeroine, forced ? *forced : KwM::Game::Common::Stage::kKeepChosenHeroine)
                << static_cast<char>(route) << chapter;
        }
    }
    EXPECT_GE(stages, 4);
}

TEST_F(StageSelectModelTest, DescriptionPictureKeys)
{
    StageSelectModel model;
    model.SetRoute(u'F');
    const std::pair<int32_t, std::u16string> routeF[] = {
        {1, u"StageF01"},       {16, u"StageF01"},      {13, u"StageScarn_Out"}, {19, u"StageBrackenby"},
        {20, u"StagePalewold"}, {30, u"StagePalewold"}, {0, u"StagePalewold"}};
    for (const auto& [chapter, key] : routeF) {
        EXPECT_EQ(model.GetStageNameKey(chapter), key) << chapter;
    }
    model.SetRoute(u'T');
    EXPECT_EQ(model.GetStageNameKey(2), u"StageF04");
    EXPECT_EQ(model.GetStageNameKey(3), u"StageScarn_In");
}

// Each chapter's bests are those of the heroine that plays that chapter, whichever row is selected.
TEST_F(StageSelectModelTest, ARowReadsTheBestsOfItsOwnHeroine)
{
    Open(u'F', 1, 1, true);
    auto& save = SaveData::Instance();
    save.selectedHeroine = 5;
    Open(u'F', 2, 1, true).heroineBests = {{5, {2, 900, 6000}}, {8, {3, 1200, 5000}}};
    Open(u'F', 7, 1).heroineBests = {{8, {1, 700, 8000}}};
    StageSelectModel model;
    model.SetRoute(u'F');
    model.selectedChapter = 7;  // forces heroine 8
    EXPECT_EQ(model.GetHeroineRank(2), 2);
    EXPECT_EQ(model.GetHeroineScore(2), 900);
    EXPECT_EQ(model.GetHeroineTime(2), 6000);
    EXPECT_EQ(model.GetHeroineRank(7), 1);
    EXPECT_EQ(model.GetHeroineRank(3), 0);
    EXPECT_EQ(model.GetHeroineScore(3), 0);
    EXPECT_EQ(model.GetHeroineTime(3), StageSelectModel::kNoHeroineTime);
}

// The first play of F01 is Tavel's; once it is won the stage is the player's own heroine's, who
// has no bests there yet: the panel shows none (the half stars tell of Tavel's win) until she wins
// it herself.
TEST_F(StageSelectModelTest, AWinWithTheFixedHeroineGivesThePlayersHeroineNoBests)
{
    auto& save = SaveData::Instance();
    StageSelectModel model;
    model.SetRoute(u'F');
    ASSERT_EQ(model.StageHeroine(1), 0);
    ASSERT_NE(save.selectedHeroine, 0);
    KwM::Game::Common::StageResult result;
    result.cleared = true;
    result.stageKey = static_cast<int32_t>(StageKey::Make(u'F', 1, 1));
    result.score = 1234;
    result.rank = 3;
    result.elapsedTicks = 6000;
    result.heroineKind = 0;
    save.CheckAchievements(result);
    model.selectedChapter = 1;
    EXPECT_EQ(model.StageHeroine(1), save.selectedHeroine);
    EXPECT_FALSE(model.HasHeroineBest(1));
    EXPECT_EQ(model.GetHeroineScore(1), 0);
    EXPECT_EQ(model.GetHeroineTime(1), StageSelectModel::kNoHeroineTime);
    EXPECT_EQ(model.GetHeroineRank(1), 0);
    // Once the player's heroine has won it, hers are shown, a score of 0 too.
    result.heroineKind = save.selectedHeroine;
    result.score = 0;
    result.elapsedTicks = 7000;
    save.CheckAchievements(result);
    EXPECT_TRUE(model.HasHeroineBest(1));
    EXPECT_EQ(model.GetHeroineScore(1), 0);
    EXPECT_EQ(model.GetHeroineTime(1), 7000);
    EXPECT_EQ(model.GetHeroineRank(1), 3);
}

// A player wins the demo campaign's chapters in the order the stage select lists them, as the
// battle reports each win to the save data. After every win the notices given so far and what the
// stage select offers agree: each edit screen's notice and its button, the route notice and route
// T at the difficulty played, the hard notice and the hard difficulty.
class CampaignPathTest : public StageSelectModelTest {
protected:
    struct Chapter {
        char16_t route;
        int32_t chapter;
    };
    // Route T's three chapters are played as soon as F06 opens them.
    static std::vector<Chapter> CampaignOrder()
    {
        std::vector<Chapter> order;
        for (int32_t chapter = 1; chapter <= 23; ++chapter) {
            order.push_back({u'F', chapter});
            if (chapter == 6) {
                order.insert(order.end(), {{u'T', 1}, {u'T', 2}, {u'T', 3}});
            }
        }
        return order;
    }

    void Play(int32_t difficulty, size_t chapters = 26)
    {
        const auto order = CampaignOrder();
        for (size_t i = 0; i < chapters && i < order.size(); ++i) {
            const auto [route, chapter] = order[i];
            StageSelectModel model;
            SaveData::Instance().selectedDifficulty = difficulty;
            model.SetRoute(route);
            model.LoadSavedDifficulty();
            ASSERT_GE(model.CountStages(), chapter)
                << "not listed: " << static_cast<char>(route) << chapter << " at " << difficulty;
            Win(route, chapter, difficulty, model.StageHeroine(chapter));
            ExpectNoticesAgree(difficulty);
            if (HasFatalFailure() || HasNonfatalFailure()) {
                FAIL() << "after " << static_cast<char>(route) << chapter << " at " << difficulty;
            }
        }
    }

    static void Win(char16_t route, int32_t chapter, int32_t difficulty, uint8_t heroine)
    {
        const auto stage = LoadDemoStage(StageKey::Make(route, chapter, 0));
        ASSERT_TRUE(stage) << static_cast<char>(route) << chapter;
        KwM::Game::Common::StageResult result;
        result.cleared = true;
        result.stageKey = static_cast<int32_t>(StageKey::Make(route, chapter, difficulty));
        result.score = 1000;
        result.rank = 3;
        result.elapsedTicks = 6000;
        result.heroineKind = heroine;
        for (const auto& lists : {stage->heroineUnlocks1, stage->heroineUnlocks2}) {
            result.unlockedHeroines.insert(lists.begin(), lists.end());
        }
        for (const auto& lists : {stage->trapUnlocks1, stage->trapUnlocks2}) {
            result.unlockedTraps.insert(lists.begin(), lists.end());
        }
        for (const auto& followUp : stage->followUps) {
            if (followUp.difficulty == difficulty) {
                result.unlockedStages.push_back({followUp.stageKey, followUp.value});
            }
        }
        SaveData::Instance().CheckAchievements(result);
    }

    static bool Noticed(int32_t kind)
    {
        const auto& notices = SaveData::Instance().messageNotices;
        return std::find(notices.begin(), notices.end(), kind) != notices.end();
    }

    static void ExpectNoticesAgree(int32_t difficulty)
    {
        StageSelectModel model;
        model.SetRoute(u'F');
        for (const auto screen : {StageSelectModel::kReinforceTrap, StageSelectModel::kSelectTrap,
                                  StageSelectModel::kSelectCharacter, StageSelectModel::kReinforceCharacter}) {
            EXPECT_EQ(model.IsEditScreenOpen(screen), Noticed(screen)) << "edit screen " << screen;
        }
        EXPECT_EQ(model.IsOpen(u'T', 1, difficulty), Noticed(kRouteTNotice)) << "route T";
        EXPECT_EQ(model.HardAllowed(), Noticed(kHardNotice)) << "hard";
    }

    static constexpr int32_t kHardNotice = 6;
    static constexpr int32_t kRouteTNotice = 7;
};

TEST_F(CampaignPathTest, NormalOpensEveryEditScreenItAnnounces)
{
    Play(1);
    StageSelectModel model;
    for (const auto screen : {StageSelectModel::kReinforceTrap, StageSelectModel::kSelectTrap,
                              StageSelectModel::kSelectCharacter, StageSelectModel::kReinforceCharacter}) {
        EXPECT_TRUE(model.IsEditScreenOpen(screen)) << screen;
    }
}

// Easy is offered after a first loss; a player who then plays easy gets the screens as on normal.
TEST_F(CampaignPathTest, EasyAfterALossOpensTheSameScreens)
{
    KwM::Game::Common::StageResult lost;
    lost.stageKey = static_cast<int32_t>(StageKey::Make(u'F', 1, 1));
    SaveData::Instance().CheckAchievements(lost);
    Play(0, 10);
    EXPECT_TRUE(StageSelectModel().IsEditScreenOpen(StageSelectModel::kReinforceCharacter));
}

// Each chapter won on normal can be played again on hard, on both routes, in the same order.
TEST_F(CampaignPathTest, HardFollowsTheChaptersWonOnNormal)
{
    Play(1);
    Play(2);
    StageSelectModel model;
    model.SetRoute(u'T');
    EXPECT_TRUE(model.HardAllowed());
}

// The keyboard's notice of a newly opened screen names the button that opens it by the words the
// stage select shows on it (written into its picture, as the generator lists them).
TEST_F(StageSelectModelTest, KeyboardNoticesNameTheirButtonsByTheirWords)
{
    std::ifstream list(std::filesystem::path(KW_DEMO_DATA_DIR) / "Fixtures" / "Labels" / "Layouts.txt");
    std::map<std::string, std::string> words;
    for (std::string line; std::getline(list, line);) {
        words[line.substr(0, line.find('\t'))] = line.substr(line.rfind('\t') + 1);
    }
    const std::pair<int32_t, const char*> notices[] = {
        {1, "ReinforceTrap"}, {2, "SelectTrap"}, {3, "SelectChara"}, {4, "ReinforceChara"}};
    StageSelectModel model;
    for (const auto& [kind, button] : notices) {
        const auto word = words.find(std::string("UI/StageSelect_Loadout.aip:") + button);
        ASSERT_NE(word, words.end()) << button;
        const std::u16string text = model.GetMenuText(kind);
        EXPECT_TRUE(text.ends_with(u"\n" + RTS::AStringFromCString(word->second.c_str()) + u"ボタンをクリック"))
            << button << ": " << RTS::Utf16ToUtf8String(text);
    }
}

TEST_F(StageSelectModelTest, NoticeTextsNameTheRewardAndTheDevice)
{
    StageSelectModel model;
    auto& texts = TextTable::Instance();
    EXPECT_EQ(model.GetMenuText(7), u"妖精の物語が始まりました。\n物語の名前の右のボタンでルートを切り替えられます。");
    EXPECT_EQ(model.GetMenuText(0), texts.Get(u"Menu_StageSelect_Start") + u"\n" + texts.Get(u"Menu_StageSelect_Start_PC"));
    model.gamepadFlag = 1;
    EXPECT_EQ(model.GetMenuText(7), u"妖精の物語が始まりました。\nL2/R2でルートを切り替えられます。");
    EXPECT_EQ(model.GetMenuText(5).find(u"L1/R1") != std::u16string::npos, true);
    EXPECT_EQ(model.GetMenuText(1), texts.Get(u"Menu_StageSelect_ReinforceTrap") + u"\n" +
                                        texts.Get(u"Menu_StageSelect_ReinforceTrap_PS"));
    EXPECT_EQ(model.GetMenuText(8), u"");
    EXPECT_EQ(model.GetCharacterRewardText(8), texts.GetHeroineName(8) + u"が仲間になりました！");
    EXPECT_EQ(model.GetTrapRewardText(11), texts.GetTrapName(11) + u"が使えるようになりました！");
}

}  // namespace
}  // namespace MenuTest
