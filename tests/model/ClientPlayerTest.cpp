#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "ClientSyncFixtures.h"
#include "data/TextTable.h"
#include "model/client/TrapPlacement.h"
#include "model/client/Tutorial.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

struct ClientPlayerTest : ClientSyncTest {
    ClientPlayerTest()
    {
        EXPECT_TRUE(Deliver({Created(kObjectHeroine, 1, kStandInHeroineKind, 80.0f, 48.0f, 0), State(1, 80.0f, 48.0f)}));
        heroine = Find<StandInPlayer>(1);
        heroine->attackTimer = 1000;  // long after the last attack
    }

    // The skill numbers of the attacks this step sent.
    std::vector<int32_t> StepAttacks()
    {
        heroine->Update();
        std::vector<int32_t> skills;
        for (const auto* attack : CommandsOf<Command_C2S_Attack>(world.outgoingCommands)) skills.push_back(attack->skillNumber);
        world.outgoingCommands.clear();
        world.localEcho.clear();
        return skills;
    }

    // A tutorial of the chapter in the world, brought to the step (none runs in between).
    Tutorial& TutorialAt(int32_t chapter, Tutorial::Step step)
    {
        world.tutorial = std::make_shared<Tutorial>(world, chapter);
        Tutorial& tutorial = *world.tutorial;
        tutorial.SetNextStep(step);
        while (tutorial.GetCurrentStep() != step) tutorial.Update();
        return tutorial;
    }

    StandInPlayer* heroine = nullptr;
};

// A burst fires on the steps before Count x AttackSpeed that lie whole attack-speed steps (both
// truncated) from the truncated delay, before the delay as well as after it.
TEST_F(ClientPlayerTest, NormalAttackBurstFiresAtItsTimes)
{
    struct Case {
        float count, attackSpeed, delayTime;
        std::vector<int32_t> firedAt;
    };
    const Case cases[] = {
        {3.0f, 10.0f, 2.0f, {2, 12, 22}},
        {3.0f, 10.0f, 0.0f, {0, 10, 20}},
        {3.0f, 10.0f, 10.0f, {0, 10, 20}},
        {3.0f, 10.0f, 12.0f, {2, 12, 22}},
        {3.0f, 10.0f, 25.0f, {5, 15, 25}},
        {2.0f, 8.0f, 20.0f, {4, 12}},
        {1.0f, 10.0f, 12.0f, {2}},
        {3.0f, 7.9f, 3.2f, {3, 10, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", speed " << c.attackSpeed << ", delay " << c.delayTime);
        heroine->attackTimer = 1000;
        heroine->skills[0] = {.attackSpeed = c.attackSpeed, .count = c.count, .delayTime = c.delayTime};
        heroine->StartSkill(0);
        std::vector<int32_t> firedAt;
        for (int32_t t = 0; t < 60; ++t) {
            if (!StepAttacks().empty()) firedAt.push_back(t);
            if (static_cast<float>(t) < c.count * c.attackSpeed) {
                EXPECT_EQ(heroine->attackState, 0) << t;
            }
        }
        EXPECT_EQ(firedAt, c.firedAt);
        EXPECT_EQ(heroine->attackState, -1);
    }
}

TEST_F(ClientPlayerTest, SkillsFireAtTheirDelayAndPayTheirCost)
{
    heroine->maxMp = heroine->mp = 50.0f;
    heroine->skills[1] = {.attackSpeed = 20.0f, .delayTime = 0.0f, .coolTime = 90.0f, .mp = 30.0f};
    heroine->skills[2] = {.attackSpeed = 20.0f, .delayTime = 5.0f, .mp = 10.0f};
    heroine->OnSkillInput(1);
    EXPECT_EQ(StepAttacks(), std::vector<int32_t>{1});
    EXPECT_EQ(heroine->mp, 20.0f);
    EXPECT_EQ(heroine->coolDowns[1], 89);
    for (int32_t t = 1; t < 25; ++t) StepAttacks();
    heroine->StartSkill(1);  // cooling down
    EXPECT_EQ(heroine->attackState, -1);
    heroine->StartSkill(2);
    std::vector<int32_t> firedAt;
    for (int32_t t = 0; t < 10; ++t) {
        if (!StepAttacks().empty()) firedAt.push_back(t);
    }
    EXPECT_EQ(firedAt, std::vector<int32_t>{5});
    heroine->StartSkill(3);  // no spell gauge
    EXPECT_EQ(heroine->attackState, 2);
}

// A normal attack started within a burst's time goes on with the burst's rhythm, also when a skill
// ran or an aimed skill's selection cut the attack short meanwhile: with bursts of three shots ten
// steps apart, an attack started 11 or 17 steps into the time fires two shots, not three.
TEST_F(ClientPlayerTest, ANormalAttackWithinABurstsTimeGoesOnWithTheBurst)
{
    heroine->skills[0] = {.attackSpeed = 10.0f, .count = 3.0f};
    heroine->skills[1] = {.attackSpeed = 5.0f};
    heroine->aimGuides[2].shape = AimGuide::kCircle;
    const auto shotsOfAttack = [&] {
        heroine->OnSkillInput(0);
        int32_t shots = 0;
        for (int32_t t = 0; t < 40; ++t) shots += static_cast<int32_t>(std::ranges::count(StepAttacks(), 0));
        return shots;
    };
    struct Case {
        const char* between;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"a skill", [&] { heroine->OnSkillInput(1); }},
        {"an aimed skill's selection", [&] { heroine->OnSkillInput(2); }},
    };
    for (const Case& c : cases) {
        heroine->attackTimer = 1000;
        heroine->OnSkillInput(0);
        for (int32_t t = 0; t < 6; ++t) StepAttacks();
        c.act();
        for (int32_t t = 0; t < 11; ++t) StepAttacks();
        EXPECT_EQ(shotsOfAttack(), 2) << c.between;
    }
}

TEST_F(ClientPlayerTest, AnAttackSpeedBelowOneCountsAsOneStep)
{
    heroine->skills[0] = {.attackSpeed = 0.5f, .count = 3.0f};
    heroine->StartSkill(0);
    EXPECT_EQ(StepAttacks(), std::vector<int32_t>{0});
    EXPECT_EQ(StepAttacks(), std::vector<int32_t>{0});  // the burst lasts count x speed = 1.5 steps
    for (int32_t t = 0; t < 5; ++t) EXPECT_TRUE(StepAttacks().empty());
}

TEST_F(ClientPlayerTest, KnockBackFadesByFifthsUntilItStops)
{
    heroine->knockBackX = 10.0f;
    const float startX = heroine->x;
    heroine->Update();
    EXPECT_NEAR(heroine->x - startX, 10.0f, 1e-3f);
    EXPECT_NEAR(heroine->knockBackX, 8.0f, 1e-5f);
    heroine->Update();
    EXPECT_NEAR(heroine->knockBackX, 6.4f, 1e-5f);
    for (int32_t i = 0; i < 60; ++i) heroine->Update();
    EXPECT_EQ(heroine->knockBackX, 0.0f);
}

TEST_F(ClientPlayerTest, UpgradesRaiseHpMpAndSpeed)
{
    heroine->maxHp = 100.0f;
    heroine->maxMp = 50.0f;
    heroine->baseSpeed = 2.0f;
    Common::CommonUpgrades upgrades{};
    upgrades[3] = 2;
    upgrades[5] = 1;
    heroine->ApplyReinforcement(upgrades);
    EXPECT_FLOAT_EQ(heroine->maxHp, 120.0f);
    EXPECT_FLOAT_EQ(heroine->hp, 120.0f);
    EXPECT_FLOAT_EQ(heroine->maxMp, 50.0f);
    EXPECT_FLOAT_EQ(heroine->baseSpeed, 2.06f);
}

// As on the server: the MP upgrade fills the MP of a heroine who has some, and a heroine who
// starts without MP keeps none, so that both copies agree.
TEST_F(ClientPlayerTest, MpUpgradeFillsOnlyMpThereIs)
{
    Common::CommonUpgrades upgrades{};
    upgrades[4] = 2;
    for (const auto& [mp, after] : {std::pair{0.0f, 0.0f}, std::pair{10.0f, 60.0f}}) {
        heroine->maxMp = 50.0f;
        heroine->mp = mp;
        heroine->ApplyReinforcement(upgrades);
        EXPECT_FLOAT_EQ(heroine->maxMp, 60.0f);
        EXPECT_FLOAT_EQ(heroine->mp, after);
    }
}

TEST_F(ClientPlayerTest, TrapSlotsPrepareAPrototypeAndSellingSendsTheTrap)
{
    parameter->setups[0].trapIds = {2, 0, 0, 0};
    std::vector<int32_t> slots;
    Testing::Fill(heroine->onMenuSlot, [&](int32_t slot) { slots.push_back(slot); });
    heroine->SelectTrapSlot(1);
    ASSERT_TRUE(heroine->placementPrototype);
    EXPECT_EQ(heroine->placementPrototype->GetTrapKind(), 2);
    heroine->SelectTrapSlot(2);
    EXPECT_FALSE(heroine->placementPrototype);
    heroine->SelectTrapSlot(Player::kMenuSell);
    heroine->pointedTrap = ReferencePtr<Trap>::Share(AddTo<ClientTestTrap>(world, 144.0f, 48.0f, 40));
    heroine->SellTrap();
    const auto sales = CommandsOf<Command_C2S_SellTrap>(world.outgoingCommands);
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]->trapId, 40);
    EXPECT_EQ(slots, (std::vector<int32_t>{1, 2, 5}));
}

// The prototype follows the heroine onto the tile a placement would use, and the menu text judges
// that tile: a refused tile, too little money or the entrance near says so, open floor offers the
// placement.
TEST_F(ClientPlayerTest, TheTrapSlotTextJudgesTheTileThePrototypeStandsOn)
{
    parameter->setups[0].trapIds = {2, 0, 0, 0};
    stage->cells[1 * 6 + 4].type = Common::StageCell::kPit;
    stage->goals = {{16.0f, 80.0f}};  // 72 from the open tile; the entrance's centre is at (16, 16)
    heroine->SelectTrapSlot(1);
    ASSERT_TRUE(heroine->placementPrototype);
    heroine->placementPrototype->cost = 50;
    const auto text = [](const char16_t* key) { return TextTable::Instance().Get(key); };
    struct Case {
        const char* what;
        float x;
        int32_t money;
        std::u16string text;
        bool enabled;
    };
    const Case cases[] = {
        {"open floor", 80.0f, 50, u"左クリック : " + text(u"Menu_Battle_PutTrap"), true},
        {"a pit", 150.0f, 50, text(u"Menu_Battle_TryPutOnFloor"), false},
        {"too little money", 80.0f, 49, text(u"Menu_Battle_Lack_Currency"), false},
        {"beside the entrance", 40.0f, 50, u"敵の出現地点から遠い位置に設置しよう", false},
    };
    for (const Case& c : cases) {
        Placing::At(*heroine, c.x, 0.0f, 40.0f);
        holder.field().money = c.money;
        heroine->Update();
        EXPECT_EQ(heroine->placementPrototype->x, TrapPlacement::TileCentre(c.x, 40.0f).x) << c.what;
        EXPECT_EQ(heroine->placementPrototype->z, 48.0f) << c.what;
        const Player::MenuText shown = heroine->GetSpellMenuText();
        EXPECT_EQ(shown.text, c.text) << c.what;
        EXPECT_EQ(shown.enabled, c.enabled) << c.what;
    }
}

// For a second after a placement or a sale the menu says that it was done, rather than judging at
// once the tile the new trap stands on; then it names what stands in the way. Choosing a slot ends
// the notice.
TEST_F(ClientPlayerTest, TheMenuSaysAPlacementOrSaleWasDoneBeforeItJudgesTheTileAgain)
{
    TextTable::Instance() = TextTable();
    std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "Parameter" / "Menu.dat", std::ios::binary);
    TextTable::Instance().Load(
        std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    const auto text = [](const char16_t* key) { return TextTable::Instance().Get(key); };
    ASSERT_FALSE(text(u"Menu_Battle_TrapPlaced").empty());
    parameter->setups[0].trapIds = {2, 0, 0, 0};
    stage->goals = {{16.0f, 80.0f}};
    holder.field().money = 500;
    heroine->SelectTrapSlot(1);
    heroine->Update();
    ASSERT_EQ(heroine->GetSpellMenuText().text, u"左クリック : " + text(u"Menu_Battle_PutTrap"));
    heroine->NoteTrapPlaced();
    Trap* placed = AddTo<ClientTestTrap>(world, 80.0f, 48.0f, 40);
    placed->cost = 50;
    placed->hp = 10.0f;
    for (int32_t step = 1; step < 60; ++step) {
        heroine->Update();
        ASSERT_EQ(heroine->GetSpellMenuText().text, text(u"Menu_Battle_TrapPlaced")) << step;
        ASSERT_TRUE(heroine->GetSpellMenuText().enabled) << step;
    }
    heroine->Update();
    EXPECT_EQ(heroine->GetSpellMenuText().text, text(u"Menu_Battle_TrapThere"));
    EXPECT_FALSE(heroine->GetSpellMenuText().enabled);

    heroine->SelectTrapSlot(Player::kMenuSell);
    heroine->Update();
    ASSERT_EQ(heroine->pointedTrap.get(), placed);
    heroine->SellTrap();
    EXPECT_EQ(heroine->GetSpellMenuText().text, text(u"Menu_Battle_TrapSold"));
    heroine->SelectTrapSlot(1);
    EXPECT_EQ(heroine->GetSpellMenuText().text, text(u"Menu_Battle_TrapThere"));
    TextTable::Instance() = TextTable();
}

}  // namespace
}  // namespace KwM::Game

namespace KwM::Game {
namespace {

using namespace Testing;

TEST_F(ClientPlayerTest, MovesOnTheIsometricFieldAndWaitsAtAPitsEdge)
{
    stage->cells[1 * 6 + 3].type = Common::StageCell::kPit;  // the tile right of the heroine
    stage->currentDifficulty = 1;
    heroine->currentSpeed = 20.0f;
    for (int32_t i = 0; i <= 30; ++i) {
        heroine->MoveByInput(1.0f, 1.0f);  // straight along +x
        ASSERT_EQ(heroine->x, 80.0f) << i;
    }
    EXPECT_EQ(heroine->pitCounter, 31);
    heroine->MoveByInput(1.0f, 1.0f);
    EXPECT_NEAR(heroine->x, 80.0f + 40.0f / 1.4142135f, 1e-3f);
    EXPECT_NEAR(heroine->z, 48.0f, 1e-3f);
    EXPECT_EQ(heroine->pitCounter, 30);
}

TEST_F(ClientPlayerTest, TheLocalStateCodeFollowsMovingAimingAndRigor)
{
    heroine->currentSpeed = 1.0f;
    heroine->baseSpeed = 1.0f;
    heroine->Update();  // the flags of creation roll over
    heroine->OnHoldButton();
    heroine->MoveByInput(0.0f, 1.0f);
    heroine->Update();
    EXPECT_EQ(heroine->GetStateCode(), 1);
    heroine->MoveByInput(0.0f, 1.0f);
    heroine->Aim(1.0f, 0.0f);
    heroine->Update();
    EXPECT_EQ(heroine->GetStateCode(), 2);
    heroine->skills[1] = {.attackSpeed = 20.0f, .rigorTime = 10.0f};
    heroine->maxMp = heroine->mp = 10.0f;
    heroine->attackTimer = 100;
    heroine->OnSkillInput(1);
    heroine->Update();
    EXPECT_EQ(heroine->GetStateCode(), 4);
    EXPECT_TRUE(heroine->IsInRigor());
}

// The tutorial holds each skill back until its lesson, also while the step changes into it, and not
// once the lesson has come, also while the step changes on (or in a later chapter); the normal
// attack is never held. A refused skill is neither started nor remembered as pressed.
TEST_F(ClientPlayerTest, SkillsWaitForTheirLessons)
{
    heroine->skills[1] = {.attackSpeed = 5.0f, .mp = 10.0f};
    heroine->skills[2] = {.attackSpeed = 5.0f, .mp = 10.0f};
    heroine->skills[3] = {.attackSpeed = 5.0f};
    struct Case {
        int32_t chapter;
        Tutorial::Step step;
        Tutorial::Step pending;       // the step the tutorial goes on to, kNone while it stays
        std::array<bool, 4> allowed;  // normal attack, Sub1, Sub2, Spell
    };
    const Case cases[] = {
        {1, Tutorial::kOpening, Tutorial::kNone, {true, false, false, false}},
        {1, Tutorial::kHoldTheLine, Tutorial::kNone, {true, false, false, false}},
        {1, Tutorial::kSecondWaveEnds, Tutorial::kSpell1, {true, false, false, false}},
        {1, Tutorial::kSpell1, Tutorial::kNone, {true, true, false, false}},
        {1, Tutorial::kSpell2, Tutorial::kNone, {true, true, true, false}},
        {1, Tutorial::kLastWord, Tutorial::kNone, {true, true, true, true}},
        {1, Tutorial::kLastWord, Tutorial::kLastWordAgain, {true, true, true, true}},
        {1, Tutorial::kChapter1Over, Tutorial::kNone, {true, true, true, true}},
        {2, Tutorial::kOpening, Tutorial::kNone, {true, true, true, true}},
        {2, Tutorial::kF02ChooseTrap, Tutorial::kF02SwitchTrap, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        Tutorial& tutorial = TutorialAt(c.chapter, c.step);
        if (c.pending != Tutorial::kNone) tutorial.SetNextStep(c.pending);
        for (int32_t type = 0; type < Player::kSkillSlots; ++type) {
            SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " step " << c.step << " pending " << c.pending
                                            << " skill " << type);
            heroine->Update();  // a new step: one skill request each
            heroine->attackTimer = 1000;
            heroine->attackState = -1;
            heroine->coolDowns = {};
            heroine->maxMp = heroine->mp = 100.0f;
            heroine->spellGauge = 400;
            heroine->lastRequestedSkill = -1;
            heroine->OnSkillInput(type);
            EXPECT_EQ(heroine->attackState, c.allowed[type] ? type : -1);
            EXPECT_EQ(heroine->lastRequestedSkill, c.allowed[type] ? type : -1);
            EXPECT_EQ(heroine->mp, c.allowed[type] && (type == 1 || type == 2) ? 90.0f : 100.0f);
        }
    }
    world.tutorial = nullptr;
    heroine->Update();
    heroine->OnSkillInput(3);
    EXPECT_EQ(heroine->attackState, 3);
}

// A press that the cool-down, the MP or the spell gauge refuses does not take the step's one
// request: the next key of the same step, or the attack held, still acts.
TEST_F(ClientPlayerTest, ARefusedSkillLeavesTheStepToTheNextKey)
{
    heroine->skills[1] = {.attackSpeed = 5.0f, .mp = 10.0f};
    heroine->skills[2] = {.attackSpeed = 5.0f};
    heroine->skills[3] = {.attackSpeed = 5.0f};
    struct Case {
        const char* refusedFor;
        int32_t refused, next;
        bool pushed;  // the next key pushed, or (for the attack) held
    };
    const Case cases[] = {
        {"MP", 1, 2, true},
        {"cool-down", 2, 1, true},
        {"gauge", 3, 0, false},
        {"the attack's cool-down", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusedFor);
        heroine->Update();  // a new step
        heroine->attackTimer = 1000;
        heroine->attackState = -1;
        heroine->coolDowns = {};
        heroine->maxMp = heroine->mp = 100.0f;
        heroine->spellGauge = 400;
        switch (c.refused) {
        case 1: heroine->mp = 5.0f; break;
        case 3: heroine->spellGauge = 50; break;
        default: heroine->coolDowns[static_cast<size_t>(c.refused)] = 30; break;
        }
        heroine->OnSkillInput(c.refused);
        EXPECT_EQ(heroine->attackState, -1);
        heroine->OnSkillInput(c.next, c.pushed);
        EXPECT_EQ(heroine->attackState, c.next);
    }
}

// A chapter the save has cleared is played again without the tutorial's holds: from its opening the
// trap slots, every skill, running, the sale and the start of the waves are there, and the key help
// lists every control.
TEST_F(ClientPlayerTest, AChapterClearedBeforeHoldsNothingBack)
{
    parameter->clearedBefore = true;
    parameter->setups[0].trapIds = {2, 0, 0, 0};
    heroine->skills[1] = {.attackSpeed = 5.0f};
    heroine->skills[2] = {.attackSpeed = 5.0f};
    heroine->skills[3] = {.attackSpeed = 5.0f};
    world.tutorial = nullptr;
    const std::u16string everyControl = world.GetKeyHelpText();
    for (const int32_t chapter : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "chapter " << chapter);
        TutorialAt(chapter, Tutorial::kOpening);
        heroine->SelectTrapSlot(1);
        EXPECT_EQ(heroine->menuSlot, 1);
        heroine->SelectTrapSlot(Player::kMenuAttack);
        for (int32_t type = 1; type < Player::kSkillSlots; ++type) {
            heroine->Update();
            heroine->attackTimer = 1000;
            heroine->attackState = -1;
            heroine->coolDowns = {};
            heroine->spellGauge = 400;
            heroine->OnSkillInput(type);
            EXPECT_EQ(heroine->attackState, type);
        }
        heroine->OnHoldButton();
        heroine->Update();
        EXPECT_FALSE(heroine->AimedLastStep());
        EXPECT_TRUE(world.IsSlotEnabled(Player::kMenuSell));
        world.outgoingCommands.clear();
        world.phase = kStatePreparation;  // where the start is asked for
        world.SendStarting();
        EXPECT_EQ(CommandsOf<Command_C2S_Starting>(world.outgoingCommands).size(), 1u);
        EXPECT_EQ(world.GetKeyHelpText(), everyControl);
    }
}

// Running (the hold button) waits for the tutorial's free input; the first chapter grants it with
// its running lesson, the later chapters from their start.
TEST_F(ClientPlayerTest, RunningWaitsForTheTutorialsFreeInput)
{
    struct Case {
        int32_t chapter;  // 0: no tutorial
        Tutorial::Step step;
        bool runs;
    };
    const Case cases[] = {
        {0, Tutorial::kNone, true}, {1, Tutorial::kOpening, false}, {1, Tutorial::kLastWordAgain, false},
        {1, Tutorial::kRun, true},  {2, Tutorial::kOpening, true},  {3, Tutorial::kOpening, true},
    };
    for (const Case& c : cases) {
        world.tutorial = nullptr;
        if (c.chapter != 0) TutorialAt(c.chapter, c.step).Update();
        heroine->Update();
        heroine->OnHoldButton();
        heroine->Update();
        EXPECT_EQ(!heroine->AimedLastStep(), c.runs) << "chapter " << c.chapter << " step " << c.step;
    }
}

// The first chapter keeps the battle menu on the attack until its trap lesson, also while it
// changes to that lesson, and leaves it free from then on, also in the last second of a later
// lesson (the one that teaches key 1, as the next is pending); the later chapters leave it free.
TEST_F(ClientPlayerTest, TrapSlotsWaitForTheFirstChaptersTrapLesson)
{
    parameter->setups[0].trapIds = {2, 0, 0, 0};
    struct Case {
        int32_t chapter;
        Tutorial::Step step;
        Tutorial::Step pending;  // the step the tutorial goes on to, kNone while it stays
        bool opens;
    };
    const Case cases[] = {
        {1, Tutorial::kOpening, Tutorial::kNone, false},
        {1, Tutorial::kFirstWave, Tutorial::kNone, false},
        {1, Tutorial::kFirstWaveEnds, Tutorial::kChooseTrap, false},
        {1, Tutorial::kChooseTrap, Tutorial::kNone, true},
        {1, Tutorial::kBackToAttack, Tutorial::kTrapsAndAttacks, true},
        {2, Tutorial::kOpening, Tutorial::kNone, true},
        {3, Tutorial::kOpening, Tutorial::kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " step " << c.step << " pending " << c.pending);
        Tutorial& tutorial = TutorialAt(c.chapter, c.step);
        if (c.pending != Tutorial::kNone) tutorial.SetNextStep(c.pending);
        heroine->SelectTrapSlot(1);
        EXPECT_EQ(heroine->menuSlot, c.opens ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(heroine->placementPrototype), c.opens);
        heroine->SelectTrapSlot(Player::kMenuAttack);  // key 1
        EXPECT_EQ(heroine->menuSlot, 0);
        world.tutorial = nullptr;
        heroine->SelectTrapSlot(Player::kMenuAttack);
    }
}

}  // namespace
}  // namespace KwM::Game
