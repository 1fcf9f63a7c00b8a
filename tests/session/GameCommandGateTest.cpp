#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "Settings.h"
#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"
#include "session/GameCommandGate.h"
#include "session/SceneGameServer.h"

namespace KwM::Scenes {
namespace {

using namespace Game;

// Player 0 owns heroine 10 and trap 20, player 1 heroine 11 and trap 21; 30 is an enemy.
struct OwnedObjects : ServerGame {
    void Update(const CommandList&) override {}
    void CollectStateCommands(CommandList&) override {}
    // The phase never changes, so the verdicts below hold for a running wave and say nothing about
    // other phases.
    Game::GameState GetPhase() const override { return Game::kStateWave; }
    void Finalize() override {}
    std::optional<Owner> FindOwner(int32_t objectId) const override
    {
        // An id missing from the map, such as enemy 30, gives an empty result instead of an owner.
        // The "moves an enemy" case depends on that.
        const auto found = owners.find(objectId);
        return found == owners.end() ? std::nullopt : std::optional(found->second);
    }

    std::map<int32_t, Owner> owners{
        {10, {kObjectHeroine, 0}}, {11, {kObjectHeroine, 1}}, {20, {kObjectTrap, 0}}, {21, {kObjectTrap, 1}}};
};

// T has to be named by the caller, since it can't be deduced from a lambda taking auto&. Without a
// filler the command keeps its default fields; the check is needed because calling an empty
// std::function throws.
template <class T>
ReferencePtr<Command> Make(std::function<void(T&)> fill = {})
{
    auto command = MakeReference<T>();
    if (fill) fill(*command);
    return command;
}

TEST(GameCommandGate, CommandsActOnlyForTheSendersOwnPlayer)
{
    const OwnedObjects game;
    Common::StageUserParameter setups;
    setups.setups.resize(2);
    // The slot cases compare against these kinds: {0, 3, 2, 0} only rearranges 2 and 3 and passes,
    // while {2, 21, 0, 0} brings in kind 21 and is refused, although player 1 does own the trap
    // object with id 21.
    setups.setups[1].trapIds = {2, 3, 0, 0};
    const struct {
        const char* what;
        ReferencePtr<Command> command;
        // Expected verdicts when player 1 is the sender. They differ for commands that affect the
        // whole game, such as pausing or cheats, which pass offline only; acting for another
        // player fails in both.
        bool online, offline;
    } cases[] = {
        {"moves its own heroine", Make<Command_C2A_Player>([](auto& c) { c.objectId = 11; }), true, true},
        {"moves another's heroine", Make<Command_C2A_Player>([](auto& c) { c.objectId = 10; }), false, false},
        {"moves an enemy", Make<Command_C2A_Player>([](auto& c) { c.objectId = 30; }), false, false},
        {"attacks with its heroine", Make<Command_C2S_Attack>([](auto& c) { c.objectId = 11; }), true, true},
        {"attacks with its trap", Make<Command_C2S_Attack>([](auto& c) { c.objectId = 21; }), true, true},
        {"attacks with another's heroine", Make<Command_C2S_Attack>([](auto& c) { c.objectId = 10; }), false, false},
        {"starts for itself", Make<Command_C2S_Starting>([](auto& c) { c.playerNumber = 1; }), true, true},
        {"starts for another", Make<Command_C2S_Starting>([](auto& c) { c.playerNumber = 0; }), false, false},
        {"places its trap", Make<Command_C2S_AddTrap>([](auto& c) { c.playerNumber = 1; }), true, true},
        {"places another's trap", Make<Command_C2S_AddTrap>([](auto& c) { c.playerNumber = 0; }), false, false},
        {"sells its trap", Make<Command_C2S_SellTrap>([](auto& c) { c.trapId = 21; }), true, true},
        {"sells another's trap", Make<Command_C2S_SellTrap>([](auto& c) { c.trapId = 20; }), false, false},
        {"swaps its slots", Make<Command_C2S_ChangeTrapSlots>([](auto& c) { c.playerNumber = 1, c.trapKinds = {0, 3, 2, 0}; }), true, true},
        {"brings a trap it has not", Make<Command_C2S_ChangeTrapSlots>([](auto& c) { c.playerNumber = 1, c.trapKinds = {2, 21, 0, 0}; }), false, false},
        {"reports its own hit", Make<Command_C2S_Damage>([](auto& c) { c.attackerPlayerNumber = 1, c.damage = 40; }), true, true},
        {"reports another's hit", Make<Command_C2S_Damage>([](auto& c) { c.attackerPlayerNumber = 0, c.damage = 40; }), false, false},
        {"reports a healing hit", Make<Command_C2S_Damage>([](auto& c) { c.attackerPlayerNumber = 1, c.damage = -40; }), false, false},
        {"ends its conversation", Make<Command_C2S_EndConversation>(), true, true},
        {"ends its boss cut-in", Make<Command_C2S_FinishBossCutin>(), true, true},
        {"pauses the game", Make<Command_C2S_Pause>(), false, true},
        {"resumes the game", Make<Command_C2S_Resume>(), false, true},
        {"gives the stage up", Make<Command_C2S_Return>(), false, true},
        {"asks for the tutorial's drop", Make<Command_C2S_UFOEnabled>(), false, true},
        {"kills every enemy", Make<Command_C2S_Cheat_KillAll>(), false, true},
        {"fills the gauges", Make<Command_C2S_Cheat_Full>(), false, true},
        {"ends the wave", Make<Command_C2S_Cheat_EndWave>(), false, true},
        {"writes the host's state file", Make<Command_C2S_Cheat_SaveState>(), false, true},
        {"reads the host's state file", Make<Command_C2S_Cheat_LoadState>(), false, true},
        {"speaks for the server", Make<Command_S2C_Pause>(), false, false},
    };
    for (const auto& c : cases) {
        // Both gates receive the same command object, the second as the first left it. The third
        // constructor argument is false for online and true for offline.
        EXPECT_EQ(GameCommandGate(game, setups, false).Admit(*c.command, 1), c.online) << c.what << " online";
        EXPECT_EQ(GameCommandGate(game, setups, true).Admit(*c.command, 1), c.offline) << c.what << " offline";
    }
}

TEST(GameCommandGate, ReportedHitsAreBoundedToWhatAShotCanDo)
{
    const OwnedObjects game;
    const Common::StageUserParameter setups;
    const GameCommandGate gate(game, setups, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Knockback is bounded by its length, not per axis: (300, -400) has length 500 and is scaled
    // by 0.128 to (38.4, -51.2), length 64, keeping its direction. One NaN component zeroes both.
    const struct {
        int32_t damage;
        float knockBackX, knockBackY;
        int32_t boundedDamage;
        float boundedX, boundedY;
    } cases[] = {
        {120, 3.0f, 4.0f, 120, 3.0f, 4.0f},
        {2'000'000'000, 0.0f, 0.0f, Settings::kMaxReportedHit, 0.0f, 0.0f},
        {10, 300.0f, -400.0f, 10, 38.4f, -51.2f},
        {10, nan, 1.0f, 10, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // A fresh command for each case, because admitting one overwrites its fields.
        auto hit = MakeReference<Command_C2S_Damage>();
        hit->attackerPlayerNumber = 0;
        hit->damage = c.damage;
        hit->knockBackX = c.knockBackX;
        hit->knockBackY = c.knockBackY;
        // An excessive hit is still admitted, with its values reduced, rather than refused.
        ASSERT_TRUE(gate.Admit(*hit, 0));
        EXPECT_EQ(hit->damage, c.boundedDamage);
        EXPECT_NEAR(hit->knockBackX, c.boundedX, 1e-3f);
        EXPECT_NEAR(hit->knockBackY, c.boundedY, 1e-3f);
    }
}

}  // namespace
}  // namespace KwM::Scenes
