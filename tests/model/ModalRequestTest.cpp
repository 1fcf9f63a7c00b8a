// The requests a player can send meet the server world in its modal states (a pause, a boss
// cut-in, a conversation, a result): each is either granted and answered within the state, or
// refused there and left for the player to send again. Every command says where it is granted, and
// both worlds read that one column.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "SWorldTickFixtures.h"
#include "model/command/CommandTable.h"
#include "model/server/SEnemy.h"
#include "model/testing/LocalGame.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

struct WorldState {
    const char* name;
    std::function<void(TickWorld&)> enter;
};

struct Request {
    const char* name;
    std::function<ReferencePtr<Command>(const TickWorld&)> make;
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

const WorldState kPreparation{"preparation", [](TickWorld&) {}};
const WorldState kWave{"wave", [](TickWorld& w) { Phase(w, kStateWave); }};
const WorldState kPausedPreparation{"paused preparation", Pause};
const WorldState kConversation{"conversation", [](TickWorld& w) { Phase(w, kStateConversation); }};
const WorldState kPausedConversation{"paused conversation", [](TickWorld& w) {
                                         Phase(w, kStateConversation);
                                         Pause(w);
                                     }};
const WorldState kCutInPreparation{"cut-in in preparation", CutIn};
const WorldState kCutInWave{"cut-in in a wave", [](TickWorld& w) {
                                Phase(w, kStateWave);
                                CutIn(w);
                            }};
const WorldState kCleared{"cleared", [](TickWorld& w) { Phase(w, kStateCleared); }};
const WorldState kFailed{"failed", [](TickWorld& w) { Phase(w, kStateFailed); }};

const Request kPauseRequest{"pause", [](const TickWorld&) { return Demo::MakeCommand<Command_C2S_Pause>(); }};
const Request kResumeRequest{"resume", [](const TickWorld&) { return Demo::MakeCommand<Command_C2S_Resume>(); }};
const Request kEndConversation{"end of conversation",
                               [](const TickWorld&) { return Demo::MakeCommand<Command_C2S_EndConversation>(); }};
// The second player's press: the first has not pressed, so a granted press only raises its flag.
const Request kStartPress{"start press", [](const TickWorld&) {
                              auto starting = Demo::MakeCommand<Command_C2S_Starting>();
                              starting->playerNumber = 1;
                              return starting;
                          }};
const Request kKillAll{"debug kill", [](const TickWorld&) { return Demo::MakeCommand<Command_C2S_Cheat_KillAll>(); }};
const Request kEndOfCutin{"end of the cut-in", [](const TickWorld& w) { return Demo::EndOfCutin(w.world); }};

size_t LivingEnemies(const TickWorld& w)
{
    return std::ranges::count_if(w.field.Group(kObjectEnemy), [](const auto& enemy) {
        return enemy && static_cast<const SEnemy&>(*enemy).hp > 0.0f;
    });
}

// What a granted request changes: the pause, the cut-in, the phase, the start flags and the living
// enemies, and the cut-in's end told to the clients (the requests come before the sixth tick, which
// would collect the events).
auto Signature(const TickWorld& w)
{
    const auto ids = w.EventIds();
    return std::make_tuple(w.world.paused, w.world.bossCutin, w.world.gameState, w.field.startFlags, LivingEnemies(w),
                           std::ranges::count(ids, Command_S2C_BossCutin::kId));
}

TEST(ModalRequestTest, EachRequestIsGrantedOnlyWhereItsStateCanAnswerIt)
{
    struct Case {
        const WorldState& state;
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
        // The debug keys reach no game that a cut-in or its result holds.
        {kWave, kKillAll, true},
        {kPausedPreparation, kKillAll, true},
        {kCutInPreparation, kKillAll, false},
        {kCutInWave, kKillAll, false},
        {kCleared, kKillAll, false},
        {kFailed, kKillAll, false},
        // A cut-in's end ends only a cut-in.
        {kCutInWave, kEndOfCutin, true},
        {kWave, kEndOfCutin, false},
        {kPausedPreparation, kEndOfCutin, false},
        {kCleared, kEndOfCutin, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request.name) + " in " + c.state.name);
        TickWorld w(MakeOpenStage(), 2);
        w.Tick();
        ASSERT_EQ(w.world.gameState, kStatePreparation);
        c.state.enter(w);
        if (LivingEnemies(w) == 0) w.AddEnemy(300.0f, 100.0f);
        const auto before = Signature(w);
        w.Tick(TickWorld::One(c.request.make(w)));
        EXPECT_EQ(Signature(w) != before, c.granted);
    }
}

// Every command, in every modal state, is granted where its own column says, by both worlds: the
// server before it acts on a peer's command, the client before it sends one. The columns, in the
// order of ModalState: not started, conversation, preparation, waves, paused, boss cut-in, result.
TEST(ModalRequestTest, EveryCommandIsGrantedWhereItsColumnSaysOnBothSides)
{
    struct Flags {
        bool paused;
        bool cutin;
        GameState phase;
    };
    constexpr Flags kStates[kModalStateCount] = {
        {false, false, kStateNotStarted}, {false, false, kStateConversation}, {false, false, kStatePreparation},
        {false, false, kStateWave},       {true, false, kStateWave},          {false, true, kStateWave},
        {false, false, kStateCleared},
    };
    // clang-format off
    const std::map<uint8_t, std::string> kColumns = {
        {Command_C2A_Player::kId,            "xxxxxxx"},
        {Command_C2S_EndConversation::kId,   "-x-----"},
        {Command_C2S_Starting::kId,          "--x----"},
        {Command_C2S_Attack::kId,            "xxxxxxx"},
        {Command_C2S_Damage::kId,            "xxxxxxx"},
        {Command_C2S_AddTrap::kId,           "xxxxxxx"},
        {Command_C2S_SellTrap::kId,          "xxxxxxx"},
        {Command_C2S_ChangeTrapSlots::kId,   "xxxxxxx"},
        {Command_C2S_Pause::kId,             "xxxx---"},
        {Command_C2S_Resume::kId,            "----x--"},
        {Command_C2S_FinishBossCutin::kId,   "-----x-"},
        {Command_C2S_Return::kId,            "xxxxxxx"},
        {Command_C2S_UFOEnabled::kId,        "xxxxxxx"},
        {Command_C2S_Cheat_KillAll::kId,     "xxxxx--"},
        {Command_C2S_Cheat_Full::kId,        "xxxxx--"},
        {Command_C2S_Cheat_EndWave::kId,     "xxxxx--"},
        {Command_C2S_Cheat_SaveState::kId,   "xxxxx--"},
        {Command_C2S_Cheat_LoadState::kId,   "xxxxx--"},
    };
    // clang-format on
    const std::string kServersWord = "xxxxxxx";  // every command the server sends

    TickWorld server(MakeOpenStage());
    const auto client = MakeReference<World>();
    int32_t seen = 0;
    CommandTypes::ForEach([&]<class T>() {
        const auto column = kColumns.contains(T::kId) ? kColumns.at(T::kId) : kServersWord;
        const auto command = MakeReference<T>();
        for (int32_t state = 0; state < kModalStateCount; ++state) {
            SCOPED_TRACE(testing::Message() << "command " << int{T::kId} << " in state " << state);
            const Flags& flags = kStates[state];
            ASSERT_EQ(static_cast<int32_t>(ModalStateOf(flags.paused, flags.cutin, flags.phase)), state);
            server.world.paused = client->paused = flags.paused;
            server.world.bossCutin = client->bossCutin = flags.cutin;
            server.world.gameState = client->phase = flags.phase;
            const bool granted = column[static_cast<size_t>(state)] == 'x';
            EXPECT_EQ(server.world.Grants(*command), granted) << "server";
            EXPECT_EQ(client->Grants(*command), granted) << "client";
            client->outgoingCommands.clear();
            client->SendCommand(command);
            EXPECT_EQ(client->outgoingCommands.size(), granted ? 1u : 0u) << "client sends";
        }
        ++seen;
    });
    EXPECT_EQ(seen, 40);
    client->outgoingCommands.clear();
    client->localEcho.clear();

    // One state at a time: the pause stands over a cut-in, and every end of a stage is its result.
    EXPECT_EQ(ModalStateOf(true, true, kStateWave), ModalState::kPaused);
    EXPECT_EQ(ModalStateOf(false, true, kStateCleared), ModalState::kBossCutin);
    for (const GameState end : {kStateCleared, kStateFailed, kStateReturned}) {
        EXPECT_EQ(ModalStateOf(false, false, end), ModalState::kResult);
    }
}

// A partner whose banner of the first boss ends late, after the second boss has come, does not end
// the second boss's cut-in: the game stands until its own end comes, and what the players can ask
// for goes on as in any cut-in and after it.
TEST(ModalRequestTest, ALateEndOfOneCutinLeavesTheNextToItsOwnEnd)
{
    TickWorld w(MakeOpenStage(), 2);
    w.Tick();
    Phase(w, kStateWave);
    const auto first = w.AddEnemy(200.0f, 100.0f);
    const auto second = w.AddEnemy(260.0f, 100.0f);
    const auto endOf = [](const Demo::DemoEnemy& boss) {
        auto end = Demo::MakeCommand<Command_C2S_FinishBossCutin>();
        end->bossId = boss.objectId;
        return end;
    };
    // Stepped without collecting the events, so that the clients' view of them stays readable.
    w.world.StartBossCutin(*first);
    w.world.Update(TickWorld::One(endOf(*first)));
    ASSERT_FALSE(w.world.bossCutin);
    w.world.StartBossCutin(*second);

    struct Step {
        const char* what;
        ReferencePtr<Command> request;
        bool cutin;
        bool paused;
    };
    const Step steps[] = {
        {"the partner's late end of the first", endOf(*first), true, false},
        {"a pause under the second", Demo::MakeCommand<Command_C2S_Pause>(), true, false},
        {"the end of the second", endOf(*second), false, false},
        {"the partner's end of the second, after it", endOf(*second), false, false},
        {"a pause once it is over", Demo::MakeCommand<Command_C2S_Pause>(), false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        w.world.Update(TickWorld::One(step.request));
        EXPECT_EQ(w.world.bossCutin, step.cutin);
        EXPECT_EQ(w.world.paused, step.paused);
    }
    // The clients heard the start and the end of each cut-in once.
    const auto ids = w.EventIds();
    EXPECT_EQ(std::ranges::count(ids, Command_S2C_BossCutin::kId), 4);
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
    Placing::At(*boss, 200.0f, 0.0f, 100.0f);
    game.Server().AddObject(boss.get(), 0);
    game.Server().StartBossCutin(*boss);
    client.SendPauseResume();
    ASSERT_TRUE(game.StepUntil([&] { return client.bossCutin; }, 30));
    game.Step();
    EXPECT_FALSE(game.Server().paused);

    client.SendFinishBossCutin(client.cutinBossId);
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
