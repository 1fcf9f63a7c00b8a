/*
 * Checks the client's own side of an online game: what the world sends, what it shows before the
 * server answers, and which actions it refuses. Commands pile up in the world's outgoing queue,
 * and the tests take them from there through the link to see which were sent and in what order.
 * The heroine fixture first creates one local and one remote heroine and keeps them in the world
 * with Heartbeat. The remaining tests set phase, pause, cut-in or money directly and ask the world
 * for its decision, such as whether a trap may be placed or what the start button shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ClientSyncFixtures.h"
#include "data/SaveData.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;

ReferencePtr<Command_C2S_Attack> Attack(int32_t objectId, int32_t skill)
{
    auto attack = MakeReference<Command_C2S_Attack>();
    attack->objectId = objectId;
    attack->skillNumber = skill;
    return attack;
}

// Carries the same two fields as Attack but comes from the server, which answers the attacks of
// both heroines this way.
ReferencePtr<Command_S2C_Attack> Answer(int32_t objectId, int32_t skill)
{
    auto attack = MakeReference<Command_S2C_Attack>();
    attack->objectId = objectId;
    attack->skillNumber = skill;
    return attack;
}

// Starts with both heroines in the world: id 1 belongs to this peer, id 2 to the partner. The two
// pointers do not own them and stay usable only while the heroines remain in the world, so batches
// should go through Heartbeat, which names both.
struct ClientSyncHeroinesTest : ClientSyncTest {
    ClientSyncHeroinesTest()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(Deliver({Created(kObjectHeroine, 1, kStandInHeroineKind, 40.0f, 40.0f, 0), Created(kObjectHeroine, 2, kStandInHeroineKind, 60.0f, 40.0f, 1),
                             State(1, 40.0f, 40.0f), State(2, 60.0f, 40.0f)}));
        local = Find<ClientTestPlayer>(1);
        remote = Find<ClientTestPlayer>(2);
    }
    bool Heartbeat(std::initializer_list<ReferencePtr<Command>> more = {})
    {
        CommandList batch{State(1, 40.0f, 40.0f), State(2, 60.0f, 40.0f)};
        // The extra commands come after the two states, so they act on a world that is already up
        // to date.
        batch.insert(batch.end(), more.begin(), more.end());
        return link.Deliver(batch);
    }

    ClientTestPlayer* local = nullptr;
    ClientTestPlayer* remote = nullptr;
};

TEST_F(ClientSyncHeroinesTest, EachLocalAttackShowsOnceAndOnlyOnce)
{
    world.SendCommand(Attack(1, 2));
    // The pause is queued as well but leaves no echo, so the single entry below must come from the
    // attack.
    world.SendCommand(MakeReference<Command_C2S_Pause>());
    ASSERT_EQ(world.localEcho.size(), 1u);
    // The echo has the type of a server command, so it can later be applied like the server's own
    // answer.
    const auto* echo = CommandCast<Command_S2C_Attack>(world.localEcho[0].get());
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->objectId, 1);
    EXPECT_EQ(echo->skillNumber, 2);

    ASSERT_TRUE(Heartbeat());  // the echo shows at the end of the next batch
    EXPECT_EQ(local->shots, std::vector<int32_t>{2});
    EXPECT_TRUE(world.localEcho.empty());
    // The server's answers: the local heroine's is already shown, the partner's shows now.
    ASSERT_TRUE(Heartbeat({Answer(1, 2), Answer(2, 1)}));
    // The list still has one entry: showing the server's answer too would fire the local heroine's
    // shot twice.
    EXPECT_EQ(local->shots, std::vector<int32_t>{2});
    EXPECT_EQ(remote->shots, std::vector<int32_t>{1});
}

TEST_F(ClientSyncHeroinesTest, InputGoesOutEveryThirdStepBeforeTheQueuedCommands)
{
    world.GetGenerator();
    for (int32_t step = 1; step <= 6; ++step) {
        // The pause is queued before the step, yet on steps 3 and 6 the input must stand ahead of
        // it. The server then knows where the heroine is before it handles what she asked for.
        world.SendCommand(MakeReference<Command_C2S_Pause>());
        const CommandList sent = link.StepAndCollect();
        ASSERT_FALSE(sent.empty());
        const auto players = CommandsOf<Command_C2A_Player>(sent);
        if (step % 3 == 0) {
            ASSERT_EQ(players.size(), 1u) << step;
            // Only the local heroine is reported; the partner's movement comes from her own
            // client.
            EXPECT_EQ(players[0]->objectId, 1);
            EXPECT_EQ(sent.front()->GetId(), Command_C2A_Player::kId);
        } else {
            EXPECT_TRUE(players.empty()) << step;
        }
        EXPECT_EQ(sent.back()->GetId(), Command_C2S_Pause::kId);
        EXPECT_TRUE(world.outgoingCommands.empty());
    }
}

TEST_F(ClientSyncHeroinesTest, VoicesOfThePhasesComboAndBoss)
{
    // The voices follow the heroine of the setup, 3, and not kind 10, with which the mirrored
    // heroines were created.
    parameter->setups[0].heroine = 3;
    std::vector<std::u16string> voices;
    std::vector<int32_t> indices;
    // Kind and index are folded into one number, so kind 3 with index 2 is recorded as 302.
    Testing::Fill(world.callbacks.heroineVoice,
                  [&](uint8_t kind, int32_t index) { indices.push_back(kind * 100 + index); });
    Testing::Fill(world.callbacks.voiceName, [&](std::u16string name) { voices.push_back(std::move(name)); });
    auto phase = [](GameState value, int32_t wave) {
        auto state = MakeReference<Command_S2C_State>();
        state->gameState = value;
        state->waveIndex = wave;
        return state;
    };
    ASSERT_TRUE(Heartbeat({phase(kStatePreparation, 0)}));  // the first preparation is silent
    ASSERT_TRUE(Heartbeat({phase(kStateWave, 0)}));
    ASSERT_TRUE(Heartbeat({phase(kStatePreparation, 1)}));
    ASSERT_TRUE(Heartbeat({phase(kStateCleared, 1)}));
    ASSERT_TRUE(Heartbeat({MakeReference<Command_S2C_ComboVoice>()}));  // two players: no combo voice
    // With a single setup left the world counts as a one-player game, and the same command now
    // gives a voice.
    world.GetStageUserParameter()->setups.resize(1);
    ASSERT_TRUE(Heartbeat({MakeReference<Command_S2C_ComboVoice>()}));
    const std::u16string prefix = u"SoundEffect/GameVoice/BB_pemmel_";
    // Four events speak, in this order: the wave, the preparation after it, the cleared stage and
    // the combo of the lone player. The silent ones, the first preparation and the combo with two
    // players, leave no gap.
    EXPECT_EQ(voices, (std::vector<std::u16string>{prefix + u"0100", prefix + u"0200", prefix + u"0300", prefix + u"0600"}));
    EXPECT_EQ(indices, (std::vector<int32_t>{300, 301, 302, 303}));
}

TEST_F(ClientSyncHeroinesTest, StageResultCarriesTheStagesUnlocks)
{
    stage->stageId = ('F' << 16) | (3 << 8) | 1;
    stage->currentDifficulty = 1;
    // The two lists share heroine 2, and the result must hold her once: {4, 2} and {2, 9} become
    // {2, 4, 9}.
    stage->heroineUnlocks1 = {4, 2};
    stage->heroineUnlocks2 = {2, 9};
    stage->trapUnlocks2 = {5};
    // With difficulty 1 the entries that begin with 1 are passed on in their order, 0x460401 and
    // then 0x470101. The one that begins with 2 is left out.
    stage->followUps = {{1, 0x460401, 7}, {2, 0x460402, 3}, {1, 0x470101, 5}};
    parameter->setups[0].heroine = 6;
    std::vector<Common::StageResult> results;
    Testing::Fill(world.callbacks.stageResult, [&](Common::StageResult result) { results.push_back(result); });
    auto determined = MakeReference<Command_S2C_DetermineStageResult>();
    determined->cleared = true;
    determined->score = 1234;
    determined->rank = 3;
    determined->elapsedTicks = 5000;
    ASSERT_TRUE(Heartbeat({determined}));
    ASSERT_EQ(results.size(), 1u);
    const Common::StageResult& result = results[0];
    EXPECT_TRUE(result.cleared);
    EXPECT_EQ(result.stageKey, stage->stageId);
    EXPECT_EQ(result.score, 1234);
    EXPECT_EQ(result.rank, 3);
    EXPECT_EQ(result.elapsedTicks, 5000);
    EXPECT_EQ(result.heroineKind, 6);
    EXPECT_EQ(result.difficultyClass, 0);
    EXPECT_EQ(result.unlockedHeroines, (std::set<uint8_t>{2, 4, 9}));
    EXPECT_EQ(result.unlockedTraps, (std::set<uint8_t>{5}));
    ASSERT_EQ(result.unlockedStages.size(), 2u);
    EXPECT_EQ(result.unlockedStages[0].stageKey, 0x460401);
    EXPECT_EQ(result.unlockedStages[0].mask, 7);
    EXPECT_EQ(result.unlockedStages[1].stageKey, 0x470101);
}

// While the game stands still (the pause menu open, a boss cut-in running) a click places and
// sells nothing, as it starts no skill; once the game moves on the same clicks do.
TEST_F(ClientSyncHeroinesTest, NoPurchaseNorSaleWhileTheGameStandsStill)
{
    // The money covers the cost of 100 many times over, so a refusal below can come only from the
    // pause or the cut-in.
    holder.field().money = 1000;
    auto prototype = MakeReference<ClientTestTrap>();
    prototype->cost = 100;
    local->pointedTrap = ReferencePtr<Trap>::Share(AddTo<ClientTestTrap>(world, 48.0f, 80.0f, 40));
    // Tries a purchase and a sale at once and returns the number of purchases sent with the id of
    // the trap sold, or -1 if no sale went out.
    const auto click = [&] {
        const bool placed = world.AddTrap(*prototype, 0, 0, 144.0f, 48.0f, 1.0f, 0.0f);
        local->SellTrap();
        const CommandList sent = link.Collect();
        const auto purchases = CommandsOf<Command_C2S_AddTrap>(sent);
        const auto sales = CommandsOf<Command_C2S_SellTrap>(sent);
        // The return value of AddTrap has to agree with what was really queued, so a refused trap
        // must not be sent.
        EXPECT_EQ(purchases.size(), placed ? 1u : 0u);
        return std::pair{purchases.size(), sales.empty() ? -1 : sales[0]->trapId};
    };
    // Pause and cut-in are tried alone and together, as each must be enough to block the click.
    for (const auto& [paused, cutin] : {std::pair{true, false}, {false, true}, {true, true}}) {
        world.paused = paused;
        world.bossCutin = cutin;
        EXPECT_EQ(click(), (std::pair<size_t, int32_t>{0, -1})) << paused << cutin;
    }
    world.paused = world.bossCutin = false;
    EXPECT_EQ(click(), (std::pair<size_t, int32_t>{1, 40}));
}

// Field 0 is 6 x 3 tiles of ground; the entrance is the top-left tile, the goal at (48, 48).
TEST_F(ClientSyncTest, PlacementTestsMoneyTilesDistancesAndNeighbours)
{
    auto floorTrap = MakeReference<ClientTestTrap>();
    floorTrap->cost = 100;
    holder.field().money = 100;
    // Money equal to the cost is enough; one less is refused below. The spot is 96 from the goal
    // and about 132 from the entrance's centre, so neither distance stands in the way.
    EXPECT_TRUE(world.CanPlaceTrap(*floorTrap, 144.0f, 48.0f));
    holder.field().money = 99;
    EXPECT_FALSE(world.CanPlaceTrap(*floorTrap, 144.0f, 48.0f));
    holder.field().money = 1000;
    // 16, 16 is the entrance's centre: 63.9 away is refused, 64 accepted (clear of the goal).
    EXPECT_FALSE(world.CanPlaceTrap(*floorTrap, 16.0f + 63.9f, 16.0f));
    // Confirms the limit by its number: a spot 64 to the right of the centre measures exactly 64.
    EXPECT_FLOAT_EQ(world.DistanceToNearestEntrance(16.0f + 64.0f, 16.0f), 64.0f);
    EXPECT_FALSE(world.CanPlaceTrap(*floorTrap, 48.0f, 80.0f));  // by the goal
    EXPECT_FALSE(world.CanPlaceTrap(*floorTrap, 5000.0f, 48.0f));  // off the field

    auto tower = MakeReference<ClientTestTrap>();
    tower->tower = true;
    EXPECT_FALSE(world.CanPlaceTrap(*tower, 144.0f, 48.0f));  // no wall under it
    // The field's right border is a wall without an object of its own: it holds towers up and
    // keeps floor traps off.
    EXPECT_TRUE(world.CanPlaceTrap(*tower, 180.0f, 48.0f));
    EXPECT_FALSE(world.CanPlaceTrap(*floorTrap, 180.0f, 48.0f));
    auto summoner = MakeReference<ClientTestTrap>();
    summoner->summoner = true;
    // The spot that was free until now gets a trap. A summoner may share it, while a floor trap
    // that was accepted there before is refused.
    AddTo<ClientTestTrap>(world, 144.0f, 48.0f, 40);
    EXPECT_TRUE(world.CanPlaceTrap(*summoner, 144.0f, 48.0f));
    EXPECT_FALSE(world.CanPlaceTrap(*floorTrap, 144.0f, 48.0f));
}

TEST_F(ClientSyncTest, StartButtonStates)
{
    struct Case {
        GameState phase;
        std::vector<bool> flags;
        uint8_t state;
    };
    // Flag 0 is this peer's. In a preparation 0 means nobody is ready, 1 only the partner, 2 only
    // this peer and 3 everyone; outside a preparation it is 3 whatever the flags say. A list with
    // one flag is a lone player, who goes straight from 0 to 3.
    const Case cases[] = {
        {kStateWave, {false, false}, 3},        {kStatePreparation, {true, true}, 3},
        {kStatePreparation, {false, true}, 1},  {kStatePreparation, {true, false}, 2},
        {kStatePreparation, {false, false}, 0}, {kStatePreparation, {false}, 0},
        {kStatePreparation, {true}, 3},
    };
    for (const Case& c : cases) {
        world.phase = c.phase;
        holder.field().startFlags = c.flags;
        EXPECT_EQ(world.GetStartButtonState(), c.state);
    }
}

// Each is sent only where the server grants it: the start in a preparation, the end of a
// conversation in a conversation, neither under a cut-in or the pause.
TEST_F(ClientSyncTest, StartingPauseAndEndOfConversationQueueTheirCommands)
{
    world.phase = kStatePreparation;
    world.bossCutin = true;
    world.SendStarting();
    world.SendPauseResume();
    EXPECT_TRUE(world.outgoingCommands.empty());
    world.bossCutin = false;
    // The pause blocks the start but not the resume, so this round queues the first of the three
    // commands.
    world.paused = true;
    world.SendPauseResume();
    world.SendStarting();
    world.paused = false;
    world.SendStarting();
    // Refused, because the phase is still the preparation; the start just before it was granted.
    world.SendEndConversation();
    world.phase = kStateConversation;
    // Now the roles are swapped: the start is refused and the end of the conversation goes out.
    world.SendStarting();
    world.SendEndConversation();
    const CommandList sent = link.Collect();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]->GetId(), Command_C2S_Resume::kId);
    EXPECT_EQ(CommandCast<Command_C2S_Starting>(sent[1].get())->playerNumber, 0);
    EXPECT_EQ(sent[2]->GetId(), Command_C2S_EndConversation::kId);
}

// The pause key asks for a pause only where the server grants one, and a paused game is always
// asked to resume, a cut-in running or not: a menu closed over a cut-in must not leave the game
// standing still with no menu.
TEST_F(ClientSyncTest, ThePauseKeyAsksOnlyWhatTheServerCanGrant)
{
    struct Case {
        bool paused;
        bool cutin;
        GameState phase;
        int32_t sent;  // the id sent, 0 for nothing
    };
    const Case cases[] = {
        {false, false, kStatePreparation, Command_C2S_Pause::kId},
        {false, false, kStateConversation, Command_C2S_Pause::kId},
        {false, false, kStateWave, Command_C2S_Pause::kId},
        {true, false, kStateWave, Command_C2S_Resume::kId},
        {false, true, kStateWave, 0},
        {true, true, kStateWave, Command_C2S_Resume::kId},
        {false, false, kStateCleared, 0},
        {false, false, kStateFailed, 0},
        {true, false, kStateCleared, Command_C2S_Resume::kId},
    };
    for (const Case& c : cases) {
        world.paused = c.paused;
        world.bossCutin = c.cutin;
        world.phase = c.phase;
        world.SendPauseResume();
        // The queue is taken after each case, so a command from one case cannot be counted in the
        // next.
        const CommandList sent = link.Collect();
        const size_t pauses = CommandsOf<Command_C2S_Pause>(sent).size();
        const size_t resumes = CommandsOf<Command_C2S_Resume>(sent).size();
        EXPECT_EQ(pauses, c.sent == Command_C2S_Pause::kId ? 1u : 0u) << c.paused << c.cutin << int(c.phase);
        EXPECT_EQ(resumes, c.sent == Command_C2S_Resume::kId ? 1u : 0u) << c.paused << c.cutin << int(c.phase);
    }
}

// The key help names the controls of the input the player uses, and the menu only where Escape
// opens one: an online game has no pause menu.
TEST_F(ClientSyncTest, KeyHelpFollowsThePromptAndOffersTheMenuOnlyOffline)
{
    struct Case {
        int32_t prompt;
        bool online;
        std::u16string_view first;
        std::u16string_view last;
    };
    const Case cases[] = {
        {0, false, u"WASD：移動\n", u"Esc：メニュー\n"},
        {1, false, u"左スティック：移動\n", u"Options：メニュー\n"},
        {0, true, u"WASD：移動\n", u"1, 2..：攻撃 / 設置切り替え\n"},
        {1, true, u"左スティック：移動\n", u"L2/R2：攻撃 / 設置切り替え\n"},
    };
    for (const Case& c : cases) {
        world.gamepadPrompt = c.prompt;
        world.online = c.online;
        const std::u16string text = world.GetKeyHelpText();
        const std::string label = "prompt " + std::to_string(c.prompt) + (c.online ? " online" : " offline");
        EXPECT_TRUE(text.starts_with(c.first)) << label;
        EXPECT_TRUE(text.ends_with(c.last)) << label;
        // The menu line is the one difference in length: nine lines offline, eight online, each
        // closed by its own line break.
        EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), c.online ? 8 : 9) << label;
        EXPECT_EQ(text.find(u"メニュー") == std::u16string::npos, c.online) << label;
    }
}

TEST_F(ClientSyncTest, SlotsNeedATrapKind)
{
    // An id of 0 means that no trap was chosen. Among the slots that depend on these ids, those of
    // 2 and 7 are enabled and those of the zeros are not.
    parameter->setups[0].trapIds = {2, 0, 7, 0};
    const bool expected[] = {true, true, false, true, false, true, false, false};
    for (int32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(world.IsSlotEnabled(slot), expected[slot]) << slot;
}

}  // namespace
}  // namespace KwM::Game
