/*
 * Feeds hand-built batches of server commands to a client world and checks what that world makes
 * of them. A test sends creation records for the objects it needs, adds states, damage, items or
 * cut-ins, mostly through Deliver, and reads the result from the mirrored objects, the field or
 * the callbacks it has filled. The states of a batch act as a snapshot: an enemy that has no state
 * in it is taken out of the world. Later batches therefore repeat the states of the objects that
 * must stay. Two tests change the phase directly instead, to watch how a conversation is loaded.
 */
#include <gtest/gtest.h>

#include "ClientSyncFixtures.h"
#include "StderrCapture.h"
#include "data/SaveData.h"

namespace KwM::Game {
namespace {

using namespace Testing;

TEST_F(ClientSyncTest, CreationAndStateInOneBatchMakeTheMirrorAndApplyTheState)
{
    // Created gives the enemy 100 hp at x 80 and this state says 55 hp at x 90, so a state that
    // was skipped would show in the checks below.
    auto state = State(7, 90.0f, 40.0f, 55);
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), state}));
    auto* enemy = Find<Enemy>(7);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->hp, 55.0f);
    EXPECT_TRUE(enemy->hostile == false);  // the state record's side byte is 0
    // The move from 80 to 90 may show in two ways: a target still pending, or a smoothing step
    // back at 0. Either one proves that the position was taken.
    EXPECT_TRUE(enemy->HasPendingTarget() || enemy->GetSmoothingStep() == 0);
}

TEST_F(ClientSyncTest, TheLaterOfTwoStatesOfOneIdWins)
{
    // Both states hold the same position, so hp alone tells them apart: 30 comes first, 20 second,
    // and 20 must remain.
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), State(7, 80.0f, 40.0f, 30),
                         State(7, 80.0f, 40.0f, 20)}));
    EXPECT_EQ(Find<Enemy>(7)->hp, 20.0f);
}

TEST_F(ClientSyncTest, TheLocalHeroineKeepsItsPoseButTakesHpAndMp)
{
    // The fixture's peer is player 0, which makes id 1 the local heroine and id 2 the partner's.
    // The first batch puts both at rest where they were created.
    ASSERT_TRUE(Deliver({Created(kObjectHeroine, 1, kStandInHeroineKind, 40.0f, 40.0f, 0), Created(kObjectHeroine, 2, kStandInHeroineKind, 60.0f, 40.0f, 1),
                         State(1, 40.0f, 40.0f), State(2, 60.0f, 40.0f)}));
    // Both heroines get the same new position and hp, so a difference in the outcome can come only
    // from who controls them. The local one must stay at x 40, since her own input leads there and
    // the server's older position would pull her back.
    auto mine = State(1, 150.0f, 80.0f, 42);
    mine->mp = 9;
    auto theirs = State(2, 150.0f, 80.0f, 42);
    ASSERT_TRUE(Deliver({mine, theirs}));
    auto* local = Find<ClientTestPlayer>(1);
    auto* remote = Find<ClientTestPlayer>(2);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(local->x, 40.0f);
    EXPECT_EQ(local->hp, 42.0f);
    EXPECT_EQ(local->mp, 9.0f);
    // This is the exact opposite of the check on the partner: no target is pending and the
    // smoothing step has not been reset, so the state started no movement.
    EXPECT_FALSE(local->HasPendingTarget() || local->GetSmoothingStep() == 0);
    EXPECT_TRUE(remote->HasPendingTarget() || remote->GetSmoothingStep() == 0);
}

TEST_F(ClientSyncTest, StaleObjectsGoExceptThisPeersOwnShots)
{
    // This shot enters the world directly, without a creation record, and no state below names it.
    // It must outlive the clean-up that removes the server's bullet 8.
    auto ownShot = MakeReference<ClientTestBullet>();
    world.AddObject(ownShot.get(), 0);
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), Created(kObjectBullet, 8, 200, 80.0f, 40.0f),
                         Created(kObjectTrap, 9, 2, 112.0f, 48.0f), State(7, 80.0f, 40.0f), State(8, 80.0f, 40.0f),
                         State(9, 112.0f, 48.0f)}));
    // The shared reference keeps the enemy alive after the world drops it; without it the hp check
    // below would read a freed object.
    ReferencePtr<Enemy> enemy = ReferencePtr<Enemy>::Share(Find<Enemy>(7));
    // One bullet is the peer's own shot, the other is the server's bullet 8.
    ASSERT_EQ(holder.field().Group(kObjectBullet).size(), 2u);
    ASSERT_TRUE(Deliver({State(9, 112.0f, 48.0f)}));  // the enemy and the server's bullet are gone
    world.Step();
    EXPECT_EQ(enemy->hp, 0.0f);
    EXPECT_EQ(world.FindCharactorById(7), nullptr);
    EXPECT_NE(ownShot->GetWorld(), nullptr);
    size_t bullets = 0;
    // A group can hold empty references, so the occupied entries are counted instead of taking the
    // size. The same holds for the traps below.
    for (const auto& bullet : holder.field().Group(kObjectBullet)) bullets += bullet ? 1 : 0;
    EXPECT_EQ(bullets, 1u);
    size_t traps = 0;
    for (const auto& trap : holder.field().Group(kObjectTrap)) traps += trap ? 1 : 0;
    EXPECT_EQ(traps, 1u);
}

// The host sends an escape in the tick it removes the enemy, so the batch holds the escape and no
// state of it: the enemy leaves as escaped, not as defeated.
TEST_F(ClientSyncTest, AnEnemyRemovedInTheBatchOfItsEscapeIsReportedEscaped)
{
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), State(7, 80.0f, 40.0f)}));
    int escapes = 0, deaths = 0;
    // The handlers go in after the first batch because onDeath belongs to the enemy, which does
    // not exist before it.
    Testing::Fill(world.callbacks.enemyEscaped, [&](Enemy&) { ++escapes; });
    Testing::Fill(Find<Enemy>(7)->onDeath, [&](Charactor&, const VanishingProperty&) { ++deaths; });
    auto escape = MakeReference<Command_S2C_Escape>();
    escape->objectId = 7;
    ASSERT_TRUE(Deliver({escape}));
    // No Step is needed here: the enemy must be gone as soon as the batch is applied.
    EXPECT_EQ(world.FindCharactorById(7), nullptr);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(deaths, 0);
}

TEST_F(ClientSyncTest, TeamStateCopiesTruncatedGaugeAndSwitchesPhase)
{
    int32_t phaseCalls = 0;
    Testing::Fill(world.callbacks.phaseChanged, [&](World&) { ++phaseCalls; });
    auto state = MakeReference<Command_S2C_State>();
    state->gameState = kStatePreparation;
    state->money = 500;
    // The fraction is cut off, not rounded: 250.75 becomes 250, where rounding would give 251.
    state->spellGauge = 250.75f;
    state->respawnCountdowns = {5, 6, 7};  // one more than the room has players
    state->startFlags = {true, false, true};
    ASSERT_TRUE(Deliver({state}));
    // The phase is compared as a plain number, so this also fixes the value of kStatePreparation
    // at 2.
    EXPECT_EQ(world.phase, 2);
    EXPECT_EQ(phaseCalls, 1);
    EXPECT_EQ(holder.field().money, 500);
    // The record has one gauge for the whole team, and it must read the same for both indices.
    EXPECT_EQ(world.GetSpellGauge(0, 0), 250);
    EXPECT_EQ(world.GetSpellGauge(1, 0), 250);
    // The lists are cut to the two players of the room: {5, 6, 7} loses its 7, and the three start
    // flags become two.
    EXPECT_EQ(holder.field().respawnCountdowns, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(holder.field().startFlags.size(), 2u);
}

TEST_F(ClientSyncTest, HardHitsAndLongCombosAreCounted)
{
    // The save data is one shared instance that outlives the test, so a counter is set to 0 before
    // it is checked.
    SaveData& save = SaveData::Instance();
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), State(7, 80.0f, 40.0f)}));
    struct Case {
        int32_t damage;
        int32_t counted;
    };
    // The cases sit on both edges of the counted range: 350 to 4999 counts as a hard hit, while
    // 349 and 5000 do not.
    for (const Case& c : {Case{349, 0}, Case{350, 1}, Case{4999, 1}, Case{5000, 0}}) {
        save.eventCounters[7] = 0;
        auto hit = MakeReference<Command_S2C_Damage>();
        hit->objectId = 7;
        hit->damage = c.damage;
        // The state is repeated with each hit; without it enemy 7 would be removed as stale by the
        // same batch.
        ASSERT_TRUE(Deliver({State(7, 80.0f, 40.0f), hit}));
        EXPECT_EQ(save.eventCounters[7], c.counted) << c.damage;
    }
    save.eventCounters[8] = 0;
    auto die = MakeReference<Command_S2C_Die>();
    die->objectId = 12345;  // already gone
    // The combo is counted from the command alone, so a death still counts when its object can no
    // longer be found.
    die->comboCount = 30;
    ASSERT_TRUE(Deliver({State(7, 80.0f, 40.0f), die}));
    EXPECT_EQ(save.eventCounters[8], 1);
}

TEST_F(ClientSyncTest, CommandedFacingTurnsByAtMostTheTurnSpeed)
{
    ASSERT_TRUE(Deliver({Created(kObjectHeroine, 2, kStandInHeroineKind, 60.0f, 40.0f, 1), State(2, 60.0f, 40.0f)}));
    auto move = MakeReference<Command_C2A_Player>();
    move->objectId = 2;
    move->x = 64.0f;
    move->y = 40.0f;
    // atan2(0.001, -1) is about 3.1406, just above 3.14. With 0.002 the angle would be about
    // 3.1396 and the heroine would turn the other way.
    move->facingX = -1.0f;
    move->facingY = 0.001f;
    // Applied directly: the wire keeps a facing as an angle, and this case is about the turn.
    CommandList batch{State(2, 60.0f, 40.0f), move};
    world.ApplyServerCommands(batch);
    auto* heroine = Find<Player>(2);
    // The target lies just past 3.14 from the current angle, so it is taken the other way round:
    // one turn step, not the whole half turn.
    EXPECT_NEAR(std::atan2(heroine->facingZ, heroine->facingX), -0.314f, 1e-4f);
    // Only the turn is limited: the position jumps to the commanded 64 at once.
    EXPECT_EQ(heroine->x, 64.0f);
}

// Where a heroine's own client reports she walked, passed on by the host: this world takes it as
// the server does, for a heroine only. One naming an enemy moves and turns nothing.
TEST_F(ClientSyncTest, AReportOfWhereAHeroineWalkedMovesOnlyAHeroine)
{
    ASSERT_TRUE(
        Deliver({Created(kObjectHeroine, 2, kStandInHeroineKind, 60.0f, 40.0f, 1),
                 Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), State(2, 60.0f, 40.0f), State(7, 80.0f, 40.0f)}));
    const struct {
        int32_t objectId;
        bool moves;
    } cases[] = {{2, true}, {7, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.objectId);
        const Charactor* character = world.FindCharactorById(each.objectId);
        ASSERT_NE(character, nullptr);
        // The y of a command is the z of the world, so the pair to compare is x and z.
        const std::pair<float, float> before{character->x, character->z};
        auto report = MakeReference<Command_C2A_Player>();
        report->objectId = each.objectId;
        report->x = 200.0f;
        report->y = 120.0f;
        report->facingX = 1.0f;
        // The report stands after the states, so it has the last word on the heroine's position:
        // the state says 60, 40 and she must end at 200, 120. The enemy's state repeats the place
        // it already has, so a change there could come only from the report.
        ASSERT_TRUE(Deliver({State(2, 60.0f, 40.0f), State(7, 80.0f, 40.0f), report}));
        const std::pair<float, float> after{character->x, character->z};
        EXPECT_EQ(after, each.moves ? std::pair(200.0f, 120.0f) : before);
    }
}

// The host's batch is outside input: what names nothing here does nothing.
TEST_F(ClientSyncTest, BatchesNamingWhatTheWorldLacksChangeNothing)
{
    // The capture has to exist before the batch is delivered, as the warning is written while the
    // commands are applied.
    StderrCapture warnings;
    auto item = MakeReference<Command_S2C_GetItem>();
    item->playerNumber = 0;
    // The counters hold four stats per player, eight for this room. Stat 9 lies beyond all of
    // them, and so does player 5, whose stats would begin at 20.
    item->statIndex = 9;
    auto otherItem = MakeReference<Command_S2C_GetItem>();
    otherItem->playerNumber = 5;
    auto achievement = MakeReference<Command_S2C_Achievement>();
    achievement->achievementNumber = 4000;
    auto trap = Created(kObjectTrap, 9, 2, 112.0f, 48.0f, 7);
    // The trap names an owner and a parameter index that do not exist here, yet it must still be
    // created, as the group size below shows.
    trap->parameterIndex = 200;
    auto damage = MakeReference<Command_S2C_Damage>();
    damage->objectId = 99;
    auto cutin = MakeReference<Command_S2C_BossCutin>();
    cutin->bossId = 99;
    // Only the first heroine and the trap can be made from this batch. Heroine kind 255, item kind
    // 250, object type 77 and the negative enemy id must each be passed over without stopping the
    // commands after them.
    ASSERT_TRUE(Deliver({Created(kObjectHeroine, 1, kStandInHeroineKind, 40.0f, 40.0f, 0), State(1, 40.0f, 40.0f), State(9, 112.0f, 48.0f),
                         Created(kObjectHeroine, 2, 255, 40.0f, 40.0f, 0),
                         Created(kObjectEnemy, -1, 0, 40.0f, 40.0f, -1), Created(kObjectItem, 4, 250, 1.0f, 1.0f),
                         Created(ObjectType(77), 5, 0, 1.0f, 1.0f), trap, item, otherItem, achievement, damage, cutin}));
    EXPECT_EQ(holder.field().powerUpCounters, std::vector<int32_t>(8, 0));
    EXPECT_EQ(world.FindCharactorById(-1), nullptr);
    EXPECT_EQ(holder.field().Group(kObjectHeroine).size(), 1u);
    EXPECT_EQ(holder.field().Group(kObjectItem).size(), 0u);
    EXPECT_EQ(holder.field().Group(kObjectTrap).size(), 1u);
    // The cut-in still starts when its boss is unknown; only the boss itself is absent.
    EXPECT_TRUE(world.bossCutin);
    EXPECT_TRUE(warnings.Told("there is no event counter")) << warnings.Said();
}

TEST_F(ClientSyncTest, ItemsRaiseTheirPlayersPowerUpCounter)
{
    ASSERT_TRUE(Deliver({Created(kObjectHeroine, 2, kStandInHeroineKind, 60.0f, 40.0f, 1), State(2, 60.0f, 40.0f)}));
    std::vector<int32_t> reported;
    Testing::Fill(Find<Player>(2)->onItem, [&](uint8_t, int32_t stat) { reported.push_back(stat); });
    auto item = MakeReference<Command_S2C_GetItem>();
    item->playerNumber = 1;
    item->statIndex = 2;
    ASSERT_TRUE(Deliver({State(2, 60.0f, 40.0f), item}));
    // Player 1 and stat 2 give index 1 * 4 + 2 = 6.
    EXPECT_EQ(holder.field().powerUpCounters[6], 1);
    EXPECT_EQ(reported, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace KwM::Game

#include "model/stage/StageCallback.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;

TEST_F(ClientSyncTest, ConversationPhaseAsksForTheWavesScriptOfflineOnly)
{
    stage->conversations[0] = u"Talk_A01";
    std::vector<std::u16string> asked;
    auto loader = std::make_shared<Common::StageCallback>();
    loader->loadConversation = [&](std::vector<uint8_t>&, std::u16string_view name) {
        asked.emplace_back(name);
        return false;
    };
    // The current callback is shared beyond this test, and the loader refers to a local list. It
    // must be replaced before the test ends, or a later conversation would write to a list that is
    // gone.
    const auto previous = Common::StageCallback::Current();
    Common::StageCallback::SetCurrent(loader);
    world.SetPhase(kStateConversation);
    world.SetPhase(kStatePreparation);
    // The step back to preparation makes the second conversation a real change of phase, so only
    // the online flag can explain why nothing is asked for.
    world.online = true;
    world.SetPhase(kStateConversation);
    Common::StageCallback::SetCurrent(previous);
    EXPECT_EQ(asked, std::vector<std::u16string>{u"Talk_A01"});
}

TEST_F(ClientSyncTest, DamagedConversationIsReportedAndTheWaveGoesOn)
{
    stage->conversations[0] = u"Talk_A01";
    auto loader = std::make_shared<Common::StageCallback>();
    loader->loadConversation = [](std::vector<uint8_t>& bytes, std::u16string_view) {
        bytes = {0xff, 0xff, 0xff, 0x7f, 1};  // a command count far beyond the bytes
        return true;
    };
    const auto previous = Common::StageCallback::Current();
    Common::StageCallback::SetCurrent(loader);
    // The report is written inside SetPhase, so the capture has to surround that call.
    testing::internal::CaptureStderr();
    world.SetPhase(kStateConversation);
    const std::string said = testing::internal::GetCapturedStderr();
    Common::StageCallback::SetCurrent(previous);
    EXPECT_NE(said.find("\"Talk_A01\" is damaged"), std::string::npos) << said;
    // A conversation that waited here would hold up the wave with no text for the player to click
    // through.
    EXPECT_FALSE(world.conversation->IsWaiting());
}

// Reports the same kind as the slot it is registered under, so an enemy created as kind 24 also
// answers as kind 24 when its voice line is chosen.
class BossOfKind24 : public Enemy {
public:
    uint8_t GetEnemyKind() const override { return 24; }
};

TEST_F(ClientSyncTest, BossCutinNamesTheBossesLine)
{
    // The id packs a letter and two numbers into one value, here 0x460601.
    stage->stageId = ('F' << 16) | (6 << 8) | 1;
    world.GetGenerator()->clientEnemies.SetCreator(24, &Construct<BossOfKind24, Enemy>);
    std::vector<std::u16string> voices;
    std::vector<Enemy*> bosses;
    Testing::Fill(world.callbacks.voiceName, [&](std::u16string name) { voices.push_back(std::move(name)); });
    Testing::Fill(world.callbacks.bossCutin, [&](Enemy* boss) { bosses.push_back(boss); });
    auto start = MakeReference<Command_S2C_BossCutin>();
    start->bossId = 7;
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 24, 80.0f, 40.0f, -1), State(7, 80.0f, 40.0f), start}));
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(bosses[0], Find<Enemy>(7));
    EXPECT_TRUE(world.bossCutin);
    EXPECT_EQ(voices, std::vector<std::u16string>{u"SoundEffect/GameVoice/BB_fenlo_0502"});
    auto end = MakeReference<Command_S2C_BossCutin>();
    // The ending names no boss: the finished flag alone closes the cut-in.
    end->finished = 1;
    ASSERT_TRUE(Deliver({State(7, 80.0f, 40.0f), end}));
    EXPECT_FALSE(world.bossCutin);
}

}  // namespace
}  // namespace KwM::Game

namespace KwM::Game {
namespace {

using namespace Testing;

TEST_F(ClientSyncTest, AStateWithoutHpRemovesTheCharacterSafely)
{
    ASSERT_TRUE(Deliver({Created(kObjectEnemy, 7, 0, 80.0f, 40.0f, -1), Created(kObjectEnemy, 8, 0, 90.0f, 40.0f, -1),
                         State(7, 80.0f, 40.0f), State(8, 90.0f, 40.0f)}));
    // Enemy 7 is named by a state and still goes, because its hp is 0. The state of enemy 8
    // follows in the same batch, so removing one character must not disturb the records after it.
    ASSERT_TRUE(Deliver({State(7, 80.0f, 40.0f, 0), State(8, 90.0f, 40.0f, 5)}));
    EXPECT_EQ(world.FindCharactorById(7), nullptr);
    ASSERT_NE(Find<Enemy>(8), nullptr);
    EXPECT_EQ(Find<Enemy>(8)->hp, 5.0f);
}

}  // namespace
}  // namespace KwM::Game
