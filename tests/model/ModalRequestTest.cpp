// The requests a player can send meet the server world in its modal states (a pause, a boss
// cut-in, a conversation, a result): each is either granted and answered within the state, or
// refused there and left for the player to send again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "SWorldTickFixtures.h"
#include "model/testing/LocalGame.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;

struct ModalState {
    const char* name;
    std::function<void(TickWorld&)> enter;
};

struct Request {
    const char* name;
    std::function<ReferencePtr<Command>()> make;
};

void Pause(TickWorld& w)
{
    w.Tick(TickWorld::One(Demo::MakeCommand<Command_C2S_Pause>()));
    ASSERT_TRUE(w.world.paused);
}

void CutIn(TickWorld& w)
{
    w.world.StartBossCutin(*w.AddEnemy(200.0f, 100.0f));
    ASSERT_TRUE(w.world.bossCutin);
}

void Phase(TickWorld& w, GameState state)
{
    w.world.SetState(state);
    ASSERT_EQ(w.world.gameState, state);
}

const ModalState kPreparation{"preparation", [](TickWorld&) {}};
const ModalState kWave{"wave", [](TickWorld& w) { Phase(w, kStateWave); }};
const ModalState kPausedPreparation{"paused preparation", Pause};
const ModalState kConversation{"conversation", [](TickWorld& w) { Phase(w, kStateConversation); }};
const ModalState kPausedConversation{"paused conversation", [](TickWorld& w) {
                                         Phase(w, kStateConversation);
                                         Pause(w);
                                     }};
const ModalState kCutInPreparation{"cut-in in preparation", CutIn};
const ModalState kCutInWave{"cut-in in a wave", [](TickWorld& w) {
                                Phase(w, kStateWave);
                                CutIn(w);
                            }};
const ModalState kCleared{"cleared", [](TickWorld& w) { Phase(w, kStateCleared); }};
const ModalState kFailed{"failed", [](TickWorld& w) { Phase(w, kStateFailed); }};

const Request kPauseRequest{"pause", [] { return Demo::MakeCommand<Command_C2S_Pause>(); }};
const Request kResumeRequest{"resume", [] { return Demo::MakeCommand<Command_C2S_Resume>(); }};
const Request kEndConversation{"end of conversation", [] { return Demo::MakeCommand<Command_C2S_EndConversation>(); }};
// The second player's press: the first has not pressed, so a granted press only raises its flag.
const Request kStartPress{"start press", [] {
                              auto starting = Demo::MakeCommand<Command_C2S_Starting>();
                              starting->playerNumber = 1;
                              return starting;
                          }};

// What a granted request changes: the pause, the phase and the start flags.
auto Signature(const TickWorld& w)
{
    return std::make_tuple(w.world.paused, w.world.gameState, w.field.startFlags);
}

TEST(ModalRequestTest, EachRequestIsGrantedOnlyWhereItsStateCanAnswerIt)
{
    struct Case {
        const ModalState& state;
        const Request& request;
        bool granted;
    };
    const Case cases[] = {
        {kPreparation, kPauseRequest, true},
        {kPreparation, kStartPress, true},
        {kPreparation, kResumeRequest, false},
        {kPreparation, kEndConversation, false},
        {kWave, kPauseRequest, true},
        // A second press during a wave would count in the next preparation.
        {kWave, kStartPress, false},
        {kPausedPreparation, kPauseRequest, false},
        {kPausedPreparation, kResumeRequest, true},
        {kPausedPreparation, kStartPress, false},
        {kConversation, kPauseRequest, true},
        {kConversation, kEndConversation, true},
        {kConversation, kStartPress, false},
        {kPausedConversation, kEndConversation, false},
        {kPausedConversation, kResumeRequest, true},
        // The cut-in's client sends nothing until the cut-in is over: a pause granted now would
        // outlast it with nothing to lift it.
        {kCutInPreparation, kPauseRequest, false},
        {kCutInPreparation, kStartPress, false},
        {kCutInWave, kPauseRequest, false},
        {kCutInWave, kResumeRequest, false},
        // A finished stage has nothing to pause, and its result takes the keys the menu would.
        {kCleared, kPauseRequest, false},
        {kCleared, kStartPress, false},
        {kFailed, kPauseRequest, false},
        {kFailed, kEndConversation, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request.name) + " in " + c.state.name);
        TickWorld w(MakeOpenStage(), 2);
        w.Tick();
        ASSERT_EQ(w.world.gameState, kStatePreparation);
        c.state.enter(w);
        const auto before = Signature(w);
        w.Tick(TickWorld::One(c.request.make()));
        EXPECT_EQ(Signature(w) != before, c.granted);
    }
}

// Both sides of one game on the open stage, its preparation reached.
class ModalGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
        ASSERT_TRUE(game.StepUntil([&] { return game.Client().phase == kStatePreparation; }, 60));
    }

    LocalGame game{[](std::string*) {
                       Demo::LoadDemoParameters(KW_DEMO_DATA_DIR);
                       return MakeOpenStage();
                   },
                   {}};
};

// Both sides of one game: a pause the player asks for in the step in which a boss arrives is not
// granted, so once the cut-in has ended the game runs on; the same press after the cut-in pauses.
TEST_F(ModalGameTest, APauseSentAsABossArrivesLeavesTheGameRunningAfterTheCutIn)
{
    World& client = game.Client();
    int32_t pauseMenus = 0;
    Testing::Fill(client.callbacks.pause, [&] { ++pauseMenus; });
    Testing::Fill(client.callbacks.bossCutin, [](Enemy*) {});

    auto boss = MakeReference<Demo::DemoEnemy>();
    boss->SetPosition(200.0f, 0.0f, 100.0f);
    game.Server().AddObject(boss.get(), 0);
    game.Server().StartBossCutin(*boss);
    client.SendPauseResume();
    ASSERT_TRUE(game.StepUntil([&] { return client.bossCutin; }, 30));
    game.Step();
    EXPECT_FALSE(game.Server().paused);

    client.SendCommand(MakeReference<Command_C2S_FinishBossCutin>());
    ASSERT_TRUE(game.StepUntil([&] { return !client.bossCutin; }, 30));
    game.StepUntil([] { return false; }, 12);
    EXPECT_FALSE(client.paused);
    EXPECT_FALSE(client.IsFrozen());
    EXPECT_EQ(pauseMenus, 0);

    client.SendPauseResume();
    EXPECT_TRUE(game.StepUntil([&] { return client.paused; }, 30));
    EXPECT_EQ(pauseMenus, 1);
}

// Both sides: the client sends its conversation's end every frame until the phase moves on, as
// the battle does. The stage's last conversation ends in its result, which must not open under the
// pause menu: under the pause the server keeps the conversation, and once the pause is lifted the
// end is granted.
TEST_F(ModalGameTest, AConversationEndedUnderThePauseEndsOnceThePauseIsLifted)
{
    World& client = game.Client();
    game.Server().SetState(kStateConversation);
    ASSERT_TRUE(game.StepUntil([&] { return client.phase == kStateConversation; }, 30));
    client.SendPauseResume();
    ASSERT_TRUE(game.StepUntil([&] { return client.paused; }, 30));

    const auto endEachStep = [&](int32_t steps) {
        for (int32_t step = 0; step < steps && client.phase == kStateConversation; ++step) {
            client.SendEndConversation();
            game.Step();
        }
    };
    endEachStep(30);
    EXPECT_EQ(game.Server().gameState, kStateConversation);
    EXPECT_EQ(client.phase, kStateConversation);
    client.SendPauseResume();
    endEachStep(30);
    EXPECT_FALSE(client.paused);
    EXPECT_EQ(client.phase, kStateCleared);
}

}  // namespace
}  // namespace KwM::Game
