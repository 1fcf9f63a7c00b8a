// The battle over a real offline game of the demo stages: the host's server steps on its own thread
// in real time, the battle one step a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "BattleTestSupport.h"
#include "CoverTable.h"
#include "base/TextConversion.h"
#include "battle/GameCamera.h"
#include "battle/LayerField.h"
#include "data/StageKey.h"
#include "model/client/Enemy.h"
#include "model/client/Trap.h"
#include "model/client/Tutorial.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "model/testing/Placing.h"
#include "services/GamepadState.h"
#include "services/InputDoor.h"
#include "shell/StageLoaders.h"
#include "view/FieldProjection.h"
#include "widgets/NewsLayer.h"

namespace Kw::Game::test {
namespace {

using eng::core::Keys;
using KwM::Game::Common::StageCell;

using enum KwM::Game::GameState;

class KindEnemy : public KwM::Game::Enemy {
public:
    uint8_t GetEnemyKind() const override { return kind; }
    uint8_t kind = 0;
};

// The traps standing in the client world.
std::vector<KwM::Game::Trap*> Traps(const KwM::Game::World& world)
{
    std::vector<KwM::Game::Trap*> traps;
    for (const auto& object : world.GetField(0)->Group(KwM::Game::kObjectTrap)) {
        if (object) {
            traps.push_back(static_cast<KwM::Game::Trap*>(object.get()));
        }
    }
    return traps;
}

class BattleFlowTest : public BattleTest {
protected:
    void Click()
    {
        Recorder()->SetMouseButton(0, true);
        Frame();
        Recorder()->SetMouseButton(0, false);
        Frame();
    }
    void ArmDebugCommands()
    {
        for (const Keys key : {Keys::J, Keys::U, Keys::M, Keys::B, Keys::O}) {
            PressKey(key);
        }
    }
    // Starts each wave and ends it with the debug command until the stage is over.
    bool PlayToTheEnd()
    {
        return RunUntil(
            [&] {
                if (World().phase == kStatePreparation) {
                    PressKey(Keys::G);
                } else if (World().phase == kStateWave) {
                    PressKey(Keys::N);
                }
                return World().phase == kStateCleared || World().phase == kStateFailed;
            },
            20.0);
    }
    // Pushes and lets go of a pad button; the heroine's menu slot after it.
    int32_t PushPad(int32_t padButton)
    {
        Recorder()->SetJoystickConnected(true);
        Recorder()->SetJoystickButton(padButton, true);
        Frame();
        Recorder()->SetJoystickButton(padButton, false);
        Frame();
        return Heroine()->menuSlot;
    }
    static constexpr int32_t kPreviousSlot = 12, kNextSlot = 13;
    // Waits out the result's countdown, then leaves it with Enter.
    void LeaveTheResult()
    {
        ASSERT_TRUE(RunUntil([&] { return World().resultCountdown <= 0; }));
        PressKey(Keys::Enter);
    }
};

TEST_F(BattleFlowTest, EveryObjectGetsOneViewTheCameraFollowsTheHeroineAndSheWalks)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    const auto view = battle->FindCharactorView(*Heroine());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(battle->FindView(*Heroine()), view);
    EXPECT_EQ(battle->GetViewCount(), 1u);  // objects the listener saw before the replay are not doubled
    Frame();
    EXPECT_EQ(battle->GetCamera()->GetTarget(), view);

    const float startX = Heroine()->x, startZ = Heroine()->z;
    Recorder()->SetKey(Keys::D, true);
    Frames(30);
    Recorder()->SetKey(Keys::D, false);
    Frame();
    EXPECT_GT(Heroine()->x, startX + 20.0f);  // D walks to the right of the screen: +x, -z
    EXPECT_LT(Heroine()->z, startZ - 20.0f);
    EXPECT_EQ(view->GetPosition().X, Projection::Ground(Heroine()->x, Heroine()->z).X);
}

// In the frame in which the local heroine's view appears, the camera is on her already: the battle
// converts that frame's clicks through the camera's view. Frame by frame from the battle's start.
TEST_F(BattleFlowTest, TheCameraIsOnTheHeroineInTheFrameHerViewAppears)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    battle = std::make_shared<TestBattle>(*KwM::Scenes::GetOfflineSession());
    battle->SetStepClock(OneStepAFrame());
    eng::Engine::ChangeScene(battle, true);
    const auto viewShown = [&] {
        const KwM::Game::World* world = battle->GetFieldWorld();
        const KwM::Game::Player* heroine = world != nullptr ? world->FindPlayer(world->localPlayerNumber) : nullptr;
        return heroine != nullptr && battle->FindCharactorView(*heroine) != nullptr;
    };
    ASSERT_TRUE(RunUntil(viewShown));
    const eng::Vector2DF feet = ProjectUnit(Heroine()->x, Heroine()->y, Heroine()->z);
    const eng::core::RectI view = battle->GetCamera()->GetSrc();
    EXPECT_EQ(view.X, WholePixels(feet.X - 480.0f));
    EXPECT_EQ(view.Y, WholePixels(feet.Y - 270.0f));
}

// The heroine stands at (176, 112) on stage F02, whose top row is wall: her floor trap goes onto her
// own tile, her tower (facing up the field) onto the wall three tiles ahead, and the sale sells the
// trap nearest to her.
TEST_F(BattleFlowTest, TrapsGoWhereTheHeroineStandsAndFacesAndOneIsSold)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    KwM::Game::Player& heroine = *Heroine();
    ASSERT_EQ(heroine.x, 176.0f);
    ASSERT_EQ(heroine.z, 112.0f);
    const int32_t money = World().GetField(0)->money;

    PressKey(Keys::Num4);  // an empty slot: refused
    EXPECT_EQ(heroine.menuSlot, 0);
    PressKey(Keys::Num2);
    EXPECT_EQ(heroine.menuSlot, 1);
    heroine.facingX = 0.0f;
    heroine.facingZ = -1.0f;
    Click();
    ASSERT_TRUE(RunUntil([&] { return Traps(World()).size() == 1; }));
    EXPECT_EQ(Traps(World())[0]->x, 176.0f);
    EXPECT_EQ(Traps(World())[0]->z, 112.0f);

    PressKey(Keys::Num3);
    EXPECT_EQ(heroine.menuSlot, 2);
    heroine.facingX = 0.0f;
    heroine.facingZ = -1.0f;
    Click();
    ASSERT_TRUE(RunUntil([&] { return Traps(World()).size() == 2; }));
    const KwM::Game::Trap* tower = Traps(World())[0]->tower ? Traps(World())[0] : Traps(World())[1];
    EXPECT_EQ(tower->x, 176.0f);
    EXPECT_EQ(tower->z, 16.0f);
    EXPECT_EQ(World().GetTileType(tower->x, tower->z), StageCell::kWall);
    for (const auto* trap : Traps(World())) {
        EXPECT_NE(battle->FindView(*trap), nullptr);
    }
    ASSERT_TRUE(RunUntil([&] { return World().GetField(0)->money < money; }));
    const int32_t afterBuying = World().GetField(0)->money;

    PressKey(Keys::Num6);
    EXPECT_EQ(heroine.menuSlot, 5);
    Click();
    ASSERT_TRUE(RunUntil([&] { return Traps(World()).size() == 1; }));
    EXPECT_TRUE(Traps(World())[0]->tower);
    EXPECT_TRUE(RunUntil([&] { return World().GetField(0)->money > afterBuying; }));
}

TEST_F(BattleFlowTest, AHeroineWithoutAFacingPlacesNothing)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    PressKey(Keys::Num2);
    for (const float facing : {0.0f, std::nanf("")}) {
        Heroine()->facingX = facing;
        Heroine()->facingZ = 0.0f;
        Click();
    }
    EXPECT_FALSE(RunUntil([&] { return !Traps(World()).empty(); }, 0.5));
}

// Stage F02's loadout here is a floor trap and a tower (slots 1 and 2); slots 3 and 4 are empty.
TEST_F(BattleFlowTest, ThePadCyclesThroughTheEnabledSlotsAndTheNumberKeysPickOne)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    EXPECT_EQ(PushPad(kNextSlot), 1);
    EXPECT_EQ(PushPad(kNextSlot), 2);
    EXPECT_EQ(PushPad(kNextSlot), 5);  // past the empty slots
    EXPECT_EQ(PushPad(kNextSlot), 0);
    EXPECT_EQ(PushPad(kPreviousSlot), 5);
    EXPECT_EQ(PushPad(kPreviousSlot), 2);

    PressKey(Keys::Num5);  // empty: the slot stays
    EXPECT_EQ(Heroine()->menuSlot, 2);
    PressKey(Keys::Num1);
    EXPECT_EQ(Heroine()->menuSlot, 0);
    PressKey(Keys::Num6);
    EXPECT_EQ(Heroine()->menuSlot, 5);
    PressKey(Keys::Q);  // a skill goes back to the attack
    EXPECT_EQ(Heroine()->menuSlot, 0);
}

// What the keys do follows the lessons reached, not the step on screen. In the lesson that places
// the first trap, the skill keys not taught yet do nothing at all (the chosen trap stays chosen); in
// the last second of the lesson whose text asks for key 1 (the next lesson pending), key 1 and the
// trap slot's key both act.
// Every reader of the battle's own input, under each screen or state that stands over the field:
// the pause menu, a message box, the boss cut-in (as long as its banner runs) and the result take
// every push (the number keys, the pad's slot buttons and the debug keys included), and the same
// pushes act once nothing covers the field.
struct FieldCover {
    const char* name;
    std::function<void(BattleFlowTest&)> lay;
    std::function<void(BattleFlowTest&)> lift;
};
struct FieldReader {
    const char* name;
    std::function<void(BattleFlowTest&)> push;
    std::function<bool(BattleFlowTest&)> acted;  // looked at for a while after the push
};

class BattleCoverTest : public BattleFlowTest, public testing::WithParamInterface<std::tuple<size_t, size_t>> {
public:
    using BattleFlowTest::ArmDebugCommands;
    using BattleFlowTest::Click;
    using BattleFlowTest::Frame;
    using BattleFlowTest::Frames;
    using BattleFlowTest::Heroine;
    using BattleFlowTest::PlayToTheEnd;
    using BattleFlowTest::PressKey;
    using BattleFlowTest::PushPad;
    using BattleFlowTest::RunUntil;
    using BattleFlowTest::World;
    std::shared_ptr<TestBattle>& Battle() { return battle; }
    std::shared_ptr<Kw::Scenes::NewsLayer> message;
    KwM::ReferencePtr<KindEnemy> boss;
    // What a reader saw before its push.
    float gaugeBefore = 0.0f;
};

void LayBossCutin(BattleCoverTest& test)
{
    test.boss = KwM::MakeReference<KindEnemy>();
    test.boss->kind = 21;
    test.World().bossCutin = true;
    test.World().cutinBossId = 7;
    test.World().callbacks.bossCutin(test.boss.get());
    ASSERT_NE(test.Battle()->GetCutinLayer(), nullptr);
    test.Frames(2);
}

void LiftBossCutin(BattleFlowTest& t)
{
    auto& test = static_cast<BattleCoverTest&>(t);
    test.Battle()->GetCutinLayer()->Dispose();
    test.World().bossCutin = false;
    test.Frames(2);
}

const FieldCover kFieldCovers[] = {
    {"Nothing", [](BattleFlowTest&) {}, [](BattleFlowTest&) {}},
    {"ThePauseMenu",
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         test.PressKey(Keys::Escape);
         ASSERT_TRUE(test.RunUntil([&] { return test.Battle()->GetPauseLayer() != nullptr && test.World().paused; }));
         test.Frames(2);
     },
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         test.PressKey(Keys::Escape);
         ASSERT_TRUE(test.RunUntil([&] { return test.Battle()->GetPauseLayer() == nullptr && !test.World().paused; }));
     }},
    {"AMessageBox",
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         test.message = Kw::Scenes::ShowMessageLayer();
         test.Battle()->AddLayer(test.message);
         test.Frames(2);
     },
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         test.message->Dispose();
         test.Frames(2);
     }},
    // As a boss's cut-in reaches the client world; it holds the game until it is lifted.
    {"TheBossCutin", [](BattleFlowTest& t) { LayBossCutin(static_cast<BattleCoverTest&>(t)); }, LiftBossCutin},
    // The partner's peer has ended the cut-in and the game moves again, while this peer's banner
    // still runs: it covers the field until it goes.
    {"ABossCutinThePartnerEnded",
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         LayBossCutin(test);
         test.World().bossCutin = false;
         test.World().cutinBossId = -1;
     },
     LiftBossCutin},
    {"TheResult",
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         ASSERT_TRUE(test.PlayToTheEnd());
         test.Frames(2);
     },
     [](BattleFlowTest&) {}},
};

// Each starts from the attack slot (0) of stage F02's loadout: a floor trap and a tower in slots 1
// and 2, slots 3 and 4 empty.
const FieldReader kFieldReaders[] = {
    {"TheNumberKeyOfASlot", [](BattleFlowTest& t) { static_cast<BattleCoverTest&>(t).PressKey(Keys::Num3); },
     [](BattleFlowTest& t) { return static_cast<BattleCoverTest&>(t).Heroine()->menuSlot == 2; }},
    {"ThePadsNextSlot", [](BattleFlowTest& t) { static_cast<BattleCoverTest&>(t).PushPad(13); },
     [](BattleFlowTest& t) { return static_cast<BattleCoverTest&>(t).Heroine()->menuSlot == 1; }},
    {"ThePadsPreviousSlot", [](BattleFlowTest& t) { static_cast<BattleCoverTest&>(t).PushPad(12); },
     [](BattleFlowTest& t) { return static_cast<BattleCoverTest&>(t).Heroine()->menuSlot == 5; }},
    {"AClickWithTheFloorTrap",
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         test.Heroine()->menuSlot = 1;
         test.Heroine()->facingX = 0.0f;
         test.Heroine()->facingZ = -1.0f;
         test.Click();
     },
     [](BattleFlowTest& t) { return !Traps(static_cast<BattleCoverTest&>(t).World()).empty(); }},
    {"TheWaveStartKey", [](BattleFlowTest& t) { static_cast<BattleCoverTest&>(t).PressKey(Keys::G); },
     [](BattleFlowTest& t) { return static_cast<BattleCoverTest&>(t).World().phase == kStateWave; }},
    // The debug keys were armed before anything covered the field.
    {"TheDebugFillKey",
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         test.gaugeBefore = static_cast<float>(test.World().GetSpellGauge(test.World().localPlayerNumber, 0));
         test.PressKey(Keys::F);
     },
     [](BattleFlowTest& t) {
         auto& test = static_cast<BattleCoverTest&>(t);
         return test.gaugeBefore < 400.0f && test.World().GetSpellGauge(test.World().localPlayerNumber, 0) >= 400;
     }},
};

TEST_P(BattleCoverTest, ThePushesOfTheFieldActOnlyWhileNothingCoversIt)
{
    const auto& [coverIndex, readerIndex] = GetParam();
    const FieldCover& cover = kFieldCovers[coverIndex];
    const FieldReader& reader = kFieldReaders[readerIndex];
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    ASSERT_EQ(Heroine()->menuSlot, 0);
    ArmDebugCommands();
    cover.lay(*this);
    reader.push(*this);
    const bool acted = RunUntil([&] { return reader.acted(*this); }, 0.5);
    cover.lift(*this);
    EXPECT_EQ(acted, coverIndex == 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCover, BattleCoverTest, CoverTable::Rows(kFieldCovers, kFieldReaders),
                         CoverTable::Names(kFieldCovers, kFieldReaders));

TEST_F(BattleFlowTest, TheKeysActAsTheLessonsReachedAllow)
{
    ASSERT_TRUE(StartGame(u'F', 1, 1));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    KwM::Game::Tutorial& tutorial = *World().tutorial;
    const auto bringTo = [&](KwM::Game::Tutorial::Step step) {
        tutorial.SetNextStep(step);
        return RunUntil([&] { return tutorial.GetCurrentStep() == step; });
    };
    ASSERT_TRUE(bringTo(KwM::Game::Tutorial::kPlaceTrap));
    PressKey(Keys::Num2);
    ASSERT_EQ(Heroine()->menuSlot, 1);
    for (const Keys key : {Keys::Q, Keys::E, Keys::LeftShift}) {
        PressKey(key);
        EXPECT_EQ(Heroine()->menuSlot, 1);
        EXPECT_EQ(Heroine()->lastRequestedSkill, -1);
    }
    ASSERT_TRUE(bringTo(KwM::Game::Tutorial::kBackToAttack));
    tutorial.SetNextStep(KwM::Game::Tutorial::kTrapsAndAttacks);
    PressKey(Keys::Num1);
    EXPECT_EQ(Heroine()->menuSlot, 0);
    PressKey(Keys::Num2);
    EXPECT_EQ(Heroine()->menuSlot, 1);
    EXPECT_EQ(tutorial.GetCurrentStep(), KwM::Game::Tutorial::kNone);
}

// A lesson's key pushed in the frame its text begins counts: G starts the wave the first wave's
// lesson asks for, and 1 takes the menu from the trap slot back to the attack, whose lesson goes on
// a second after it began.
TEST_F(BattleFlowTest, ALessonsKeyPushedAsItsTextBeginsCounts)
{
    using KwM::Game::Tutorial;
    ASSERT_TRUE(StartGame(u'F', 1, 1));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    Tutorial& tutorial = *World().tutorial;
    const auto bringTo = [&](Tutorial::Step step) {
        tutorial.SetNextStep(step);
        return RunUntil([&] { return tutorial.GetCurrentStep() == step; });
    };
    ASSERT_TRUE(bringTo(Tutorial::kPlaceTrap));
    PressKey(Keys::Num2);
    ASSERT_EQ(Heroine()->menuSlot, 1);
    ASSERT_TRUE(bringTo(Tutorial::kBackToAttack));
    ASSERT_EQ(tutorial.GetShownText(), u"");
    PressKey(Keys::Num1);
    EXPECT_EQ(Heroine()->menuSlot, 0);
    Frames(Tutorial::kWait);
    EXPECT_EQ(tutorial.GetPendingStep(), Tutorial::kTrapsAndAttacks);

    ASSERT_TRUE(bringTo(Tutorial::kFirstWave));
    ASSERT_EQ(tutorial.GetShownText(), u"");
    PressKey(Keys::G);
    EXPECT_TRUE(RunUntil([&] { return World().phase == kStateWave; }));
}

// Chapter 2's tutorial has not taught the sale: neither the pad nor the number key reaches it.
TEST_F(BattleFlowTest, TheSaleTheTutorialWithholdsIsNeverSelected)
{
    ASSERT_TRUE(StartGame(u'F', 2, 0));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return Heroine() != nullptr && World().phase == kStatePreparation; }));
    ASSERT_NE(World().tutorial, nullptr);
    EXPECT_EQ(PushPad(kNextSlot), 1);
    EXPECT_EQ(PushPad(kNextSlot), 2);
    EXPECT_EQ(PushPad(kNextSlot), 0);  // past the empty slots and the sale
    EXPECT_EQ(PushPad(kPreviousSlot), 2);
    PressKey(Keys::Num6);
    EXPECT_EQ(Heroine()->menuSlot, 2);
}

TEST_F(BattleFlowTest, TheRightStickAimsOnlyPushedFarAndTheMouseOverridesIt)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    auto heroine = KwM::MakeReference<KwM::Game::Testing::StandInPlayer>();
    KwM::Game::Testing::Placing::At(*heroine, 200.0f, heroine->y, 100.0f);
    Recorder()->SetJoystickConnected(true);
    const auto aimWith = [&](float x, float y) {
        Recorder()->SetJoystickAxis(2, x);
        Recorder()->SetJoystickAxis(3, y);
        Frame();
        InputDoor::SampleGamepad();
        return battle->GetHeroineControl().UpdateAimDirection(InputDoor::For(battle->GetHudLayer()->GetInputPass()),
                                                              *heroine);
    };
    const float half = std::sqrt(0.5f);
    struct Case {
        float x, y;
        RTS::Vector2 aim;
    };
    const Case cases[] = {
        {0.05f, 0.0f, {0, 0}},       {0.5f, 0.0f, {0, 0}},  // about 0.707 long: not far enough
        {1.0f, 0.0f, {half, -half}}, {0.0f, 1.0f, {half, half}}, {-0.7f, -0.7f, {-1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const RTS::Vector2 aim = aimWith(c.x, c.y);
        EXPECT_NEAR(aim.x, c.aim.x, 1e-5f) << c.x << ", " << c.y;
        EXPECT_NEAR(aim.y, c.aim.y, 1e-5f) << c.x << ", " << c.y;
    }

    // With the right button held the mouse decides, whatever the stick: here a point straight
    // down the screen from her, which is +x and +y on the field.
    const float lift = std::sqrt(3.0f) * 12.0f;
    const eng::core::RectI view = battle->GetCamera()->GetSrc();
    const eng::Vector2DF feet = Projection::Ground(heroine->x, heroine->z);
    Recorder()->SetMousePosition(
        {feet.X - static_cast<float>(view.X), feet.Y - static_cast<float>(view.Y) + 100.0f - lift});
    Recorder()->SetMouseButton(1, true);
    Frame();
    RTS::Vector2 aim = aimWith(1.0f, 0.0f);
    EXPECT_NEAR(aim.x, half, 1e-3f);
    EXPECT_NEAR(aim.y, half, 1e-3f);
    // The mouse right on her feet aims nowhere (no direction made of NaN).
    const RTS::Vector2 under = battle->GetHeroineControl().ScreenToField({480.0f, 270.0f + lift});
    KwM::Game::Testing::Placing::At(*heroine, under.x, heroine->y, under.y);
    Recorder()->SetMousePosition({480.0f, 270.0f});
    aim = aimWith(0.0f, 0.0f);
    EXPECT_EQ(aim.x, 0.0f);
    EXPECT_EQ(aim.y, 0.0f);
    Recorder()->SetMouseButton(1, false);
}

TEST_F(BattleFlowTest, ScreenToFieldUndoesTheFieldsProjection)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return battle->GetCamera()->GetTarget() != nullptr; }));
    const eng::core::RectI view = battle->GetCamera()->GetSrc();
    for (float x = -96.0f; x <= 2048.0f; x += 37.5f) {
        for (float y = -64.0f; y <= 2048.0f; y += 41.25f) {
            const eng::Vector2DF screen = Projection::Ground(x, y);
            const RTS::Vector2 field = battle->GetHeroineControl().ScreenToField(
                {screen.X - static_cast<float>(view.X), screen.Y - static_cast<float>(view.Y)});
            ASSERT_NEAR(field.x, x, 1e-3f * (1.0f + std::fabs(x)));
            ASSERT_NEAR(field.y, y, 1e-3f * (1.0f + std::fabs(y)));
        }
    }
}

TEST_F(BattleFlowTest, ALostConnectionIsNoticedOnlyFromThe122ndFrame)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    KwM::Scenes::GetOfflineSession()->DisconnectAndWait();
    while (battle->GetFrame() < Battle::kFirstConnectionCheckFrame) {
        Frame();
    }
    EXPECT_FALSE(battle->IsLeaving());
    EXPECT_TRUE(exits.empty());
    Frame();
    EXPECT_TRUE(battle->IsLeaving());
    EXPECT_TRUE(battle->IsDisconnected());
    EXPECT_EQ(exits, std::vector<std::string>{"disconnected"});
    Frames(10);
    EXPECT_EQ(exits.size(), 1u);
}

// The last chapter's clear: the result's stars and score at frames 20, 40 and 60 of the cleared
// phase and the prompt at 120, the clear recorded in the save file, the leave input ignored until
// the countdown has run out, then the staff roll; the battle's release closes the offline game.
TEST_F(BattleFlowTest, ClearingTheLastChapterRecordsItShowsTheResultAndLeadsToTheStaffRoll)
{
    ASSERT_TRUE(StartGame(u'F', Battle::kLastChapter, 0));
    ShowBattle();
    ArmDebugCommands();
    ASSERT_TRUE(battle->GetDebugCommands().IsArmed());
    ASSERT_TRUE(PlayToTheEnd());
    ASSERT_EQ(World().phase, kStateCleared);
    PressKey(Keys::Enter);
    EXPECT_TRUE(exits.empty());  // the countdown still runs
    ASSERT_TRUE(RunUntil([&] { return battle->hud->Showed("prompt"); }));
    const auto& shown = battle->hud->shown;
    const std::vector<std::string> result = {"star -1 lit", "score " + std::to_string(battle->GetStageResult().score),
                                             "star 0 lit", "star 1 lit", "prompt"};
    ASSERT_GE(shown.size(), result.size());
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<std::ptrdiff_t>(result.size()), shown.end()), result);
    EXPECT_TRUE(battle->hud->Showed("win"));
    EXPECT_EQ(battle->GetStageResult().rank, 3);
    SaveData reread;
    reread.SetPath(SaveData::Instance().Path());
    ASSERT_EQ(reread.Load(), SaveData::LoadResult::Loaded);
    EXPECT_TRUE(reread.stageRecords[StageKey::Make(u'F', Battle::kLastChapter, 0)].cleared);

    LeaveTheResult();
    EXPECT_EQ(exits, std::vector<std::string>{"credits"});
    // Once the staff roll has faded in, the battle is released: the world no longer calls it and the
    // offline game is over.
    ASSERT_TRUE(RunUntil([] { return KwM::Scenes::GetOfflineSession() == nullptr; }));
    EXPECT_EQ(battle->GetFieldWorld(), nullptr);
    EXPECT_EQ(eng::Engine::GetCurrentScene()->GetLayers().size(), 0u);
}

TEST_F(BattleFlowTest, FailingTheLastChapterLeadsToTheStageSelect)
{
    ASSERT_TRUE(StartGame(u'F', Battle::kLastChapter, 3));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return World().phase == kStatePreparation; }));
    PressKey(Keys::G);
    ASSERT_TRUE(RunUntil([&] { return World().phase == kStateFailed; }, 20.0));
    EXPECT_TRUE(RunUntil([&] { return battle->hud->Showed("life damage"); }));
    EXPECT_TRUE(battle->hud->Showed("lose"));
    ASSERT_TRUE(RunUntil([&] { return battle->hud->Showed("prompt"); }));
    LeaveTheResult();
    EXPECT_EQ(exits, std::vector<std::string>{"stage select"});
}

// On slow frames the steps of the result's countdown run out before its prompt shows; a push then
// does not leave the result unseen, nor does the aiming button held on from the fight once the
// prompt shows. A fresh push after the prompt leaves.
TEST_F(BattleFlowTest, TheResultIsLeftByAFreshPushOnceItsPromptShows)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ArmDebugCommands();
    auto now = std::make_shared<uint64_t>(0);
    battle->SetStepClock(StepClock([now] { return *now += 33'334; }));
    Recorder()->SetMouseButton(1, true);
    ASSERT_TRUE(PlayToTheEnd());
    ASSERT_EQ(World().phase, kStateCleared);
    ASSERT_TRUE(RunUntil([&] { return World().resultCountdown <= 0; }));
    ASSERT_FALSE(battle->hud->Showed("prompt"));
    PressKey(Keys::Enter);
    EXPECT_TRUE(exits.empty());
    ASSERT_TRUE(RunUntil([&] { return battle->hud->Showed("prompt"); }));
    Frames(2);
    EXPECT_TRUE(exits.empty());
    Recorder()->SetMouseButton(1, false);
    Frame();
    Recorder()->SetMouseButton(1, true);
    Frame();
    Recorder()->SetMouseButton(1, false);
    EXPECT_EQ(exits, std::vector<std::string>{"stage select"});
}

// The pause key does nothing over the result, pressed as the result opens (while the offline
// game's server still runs) or later: no menu opens to take the Enter that leaves it.
TEST_F(BattleFlowTest, ThePauseKeyOpensNoMenuOverTheResult)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ArmDebugCommands();
    ASSERT_TRUE(PlayToTheEnd());
    PressKey(Keys::Escape);
    Frames(30);
    ASSERT_TRUE(RunUntil([&] { return battle->hud->Showed("prompt"); }));
    PressKey(Keys::Escape);
    Frames(10);
    EXPECT_EQ(battle->hud->pauseLayersMade, 0);
    EXPECT_FALSE(World().paused);
    LeaveTheResult();
    EXPECT_EQ(exits, std::vector<std::string>{"stage select"});
}

// A menu closed while a boss's cut-in runs still resumes the game: nothing else would.
TEST_F(BattleFlowTest, ClosingThePauseMenuOverACutInResumesTheGame)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ASSERT_TRUE(RunUntil([&] { return World().phase == kStatePreparation; }));
    PressKey(Keys::Escape);
    ASSERT_TRUE(RunUntil([&] { return battle->GetPauseLayer() != nullptr; }));
    World().bossCutin = true;  // as the cut-in's start reaches the client
    PressKey(Keys::Escape);
    EXPECT_EQ(battle->GetPauseLayer(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return !World().paused; }));
}

// A conversation that opens as a wave ends, while the player still clicks at the last enemies four
// times a second and goes on clicking: every line stands whole, its next marker turning, for half a
// second before a click takes it away, and the clicks still carry the conversation to its end.
TEST_F(BattleFlowTest, ClicksFourTimesASecondThroughAWavesEndShowEveryLineWhole)
{
    auto files = KwM::Scenes::Testing::StageFilesUnder(KW_DEMO_DATA_DIR);
    files->loadConversation = LoadConversationData;
    KwM::Game::Common::StageCallback::SetCurrent(files);
    ASSERT_TRUE(StartGame(u'F', 1, 2));  // two lines after the first wave, and no tutorial
    ShowBattle();
    ArmDebugCommands();
    ASSERT_TRUE(RunUntil([&] {
        PressKey(Keys::S);
        return World().phase == kStatePreparation;
    }));
    PressKey(Keys::G);
    ASSERT_TRUE(RunUntil([&] { return World().phase == kStateWave; }));
    PressKey(Keys::N);
    // Each line by its text, and the frames it was shown whole and waiting; the button goes down
    // every fifteenth frame for one frame.
    std::vector<std::pair<std::u16string, int>> lines;
    int frame = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const KwM::Game::ConversationView& view = battle->GetConversationView();
            if (!view.text.empty()) {
                if (lines.empty() || !view.text.starts_with(lines.back().first)) {
                    lines.emplace_back();
                }
                lines.back().first = view.text;
                lines.back().second += view.waiting ? 1 : 0;
            }
            Recorder()->SetMouseButton(0, frame++ % 15 == 0);
            return !lines.empty() && World().phase == kStatePreparation;
        },
        20.0));
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& [text, wholeFrames] : lines) {
        EXPECT_GE(wholeFrames, 30) << RTS::Utf16ToUtf8String(text);
    }
}

// An online game has no pause and no prompt to leave the result, and takes no debug commands.
TEST_F(BattleFlowTest, AnOnlineGameNeitherPausesNorPromptsToLeave)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    ArmDebugCommands();
    ASSERT_TRUE(PlayToTheEnd());
    World().online = true;
    PressKey(Keys::Escape);
    World().callbacks.pause();  // as a host that pauses anyway would
    Frames(150);
    EXPECT_FALSE(battle->hud->Showed("prompt"));
    EXPECT_TRUE(battle->hud->Showed("star 1 lit"));
    EXPECT_FALSE(World().paused);
    EXPECT_EQ(battle->hud->pauseLayersMade, 0);
}

// Each boss's cut-in as its start reaches this peer: one is laid over the battle, a new boss's takes
// the place of one still running here (the server holds the game for the new one), the same told
// again changes nothing, and one that is not shown (kinds 22 and 23, a boss never seen) is ended at
// once, by its name.
TEST_F(BattleFlowTest, EachBossCutinTakesThePlaceOfTheOneBefore)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    struct Step {
        int32_t kind;  // -1: a boss this peer never saw
        int32_t bossId;
        bool laid;
        const char* shown;  // what the HUD shows, empty for nothing
    };
    const Step steps[] = {
        {21, 7, true, "cut-in 21"}, {21, 7, false, ""},  {24, 8, true, "cut-in 24"},
        {22, 9, false, ""},         {23, 10, false, ""}, {-1, 11, false, ""},
    };
    std::vector<std::shared_ptr<eng::Layer2D>> laid;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "boss " << step.bossId << " of kind " << step.kind);
        auto boss = KwM::MakeReference<KindEnemy>();
        boss->kind = static_cast<uint8_t>(std::max(step.kind, 0));
        const auto before = battle->GetCutinLayer();
        const size_t shownBefore = battle->hud->shown.size();
        World().outgoingCommands.clear();
        World().bossCutin = true;  // as the start reaches the client world
        World().cutinBossId = step.bossId;
        World().callbacks.bossCutin(step.kind < 0 ? nullptr : boss.get());
        const auto now = battle->GetCutinLayer();
        if (step.laid) {
            ASSERT_NE(now, nullptr);
            EXPECT_NE(now, before);
            laid.push_back(now);
        } else if (step.bossId == 7) {
            EXPECT_EQ(now, before);
        } else {
            EXPECT_EQ(now, nullptr);
        }
        ASSERT_EQ(battle->hud->shown.size(), shownBefore + (step.laid ? 1u : 0u));
        if (step.laid) {
            EXPECT_EQ(battle->hud->shown.back(), step.shown);
        }
        const auto ends = std::ranges::count_if(World().GetOutgoingCommands(), [&](const auto& command) {
            const auto* end = KwM::Game::CommandCast<KwM::Game::Command_C2S_FinishBossCutin>(command.get());
            return end != nullptr && end->bossId == step.bossId;
        });
        EXPECT_EQ(ends, step.laid || step.bossId == 7 ? 0 : 1);
    }
    Frames(2);
    ASSERT_EQ(laid.size(), 2u);
    for (const auto& layer : laid) {
        EXPECT_EQ(std::ranges::count(battle->GetLayers(), layer), 0) << "each is taken away by the next";
    }
    World().bossCutin = false;
}

TEST_F(BattleFlowTest, WorldEventsReachTheHudOnceEach)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    ShowBattle();
    World().callbacks.pause();
    World().callbacks.pause();
    EXPECT_EQ(battle->hud->pauseLayersMade, 1);
    ASSERT_NE(battle->GetPauseLayer(), nullptr);
    battle->ClosePause();
    EXPECT_EQ(battle->GetPauseLayer(), nullptr);
    World().callbacks.pause();
    EXPECT_EQ(battle->hud->pauseLayersMade, 2);
}

TEST_F(BattleFlowTest, TheTutorialsStatesPlaceAndRemoveTheirMarkers)
{
    ASSERT_TRUE(StartGame(u'F', 2, 1));
    ShowBattle();
    ASSERT_NE(World().tutorial, nullptr);
    World().tutorial->onStateChanged(KwM::Game::Tutorial::kGoals);
    EXPECT_EQ(battle->hud->shown, (std::vector<std::string>{"markers cleared", "marker 875 307 120"}));
    World().tutorial->onStateChanged(KwM::Game::Tutorial::kFirstWave);
    EXPECT_EQ(battle->hud->shown.back(), "markers cleared");
}

}  // namespace
}  // namespace Kw::Game::test
