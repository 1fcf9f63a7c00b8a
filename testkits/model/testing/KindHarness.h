#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/client/ClientBaseBullet.h"
#include "model/client/Player.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/ServerBullet.h"
#include "model/stage/EnemyParameter.h"
#include "model/stage/Stage.h"
#include "model/testing/LocalGame.h"

namespace KwM::Game::Testing {

// A still enemy for a kind to act on: it stays where it is put, never attacks, leaves only by
// death, and pays and drops nothing. Its values (HP, efficacies, knock-back) are the test's to set.
class DummyEnemy : public SEnemy {
public:
    DummyEnemy();
    uint8_t GetEnemyKind() const override { return kind; }

    uint8_t kind = 0;  // mirrored on the clients by that enemy kind's class
};

// One heroine, trap or enemy kind in both worlds: a small walled field, the server world and one
// client world per player in lockstep over the wire (LocalGame), scripted input to the players'
// own clients, and read-outs of both sides. A kind is tested like this:
//
//     KindHarness game({.heroines = {PlayerTavel::kKind},           // player 0 plays the kind
//                       .dataDirectory = KW_DEMO_DATA_DIR,             // with the demo values,
//                       .parameters = {{u"PlayerTavel_Bullet_Sub1_Attack", 12.0f}}});  // and its own
//     game.PlaceHeroine(0, 160.0f, 160.0f, 1.0f, 0.0f);       // in every world
//     DummyEnemy& target = game.AddEnemy(224.0f, 160.0f);    // on the server ...
//     game.Sync();                                            // ... and mirrored on every client
//     game.Fire(0, 1);                                        // Sub1, as a player pushes it
//     game.Step(10);
//     EXPECT_EQ(DamageTaken(target), 12.0f);                 // the server's HP
//     EXPECT_EQ(game.ClientHeroine(0).coolDowns[1], ...);     // the client's cool-down
//
// Traps are bought with BuyTrap (SetTrapSlot first) or put down with PlaceTrap, enemy kinds with
// SpawnEnemy; the heroines of the players are made by the server as in a game. The server's phase
// is the preparation, so no wave comes.
class KindHarness {
public:
    struct Setup {
        std::vector<uint8_t> heroines{0};  // heroine kind by player; one client world per player
        int32_t width = 20;                 // the walled field, in tiles
        int32_t height = 12;
        bool openEdges = false;  // the border tiles are ground, as where a stage's edge is open
        // Tiles drawn over the field before the worlds are built, so that both make their bodies:
        // the tile's x, its z and its type (Common::StageCell::Type).
        std::vector<std::array<int32_t, 3>> tiles{};
        uint32_t seed = 5489;
        std::string dataDirectory{};  // a data tree whose number files are loaded first; none when empty
        std::vector<std::pair<std::u16string, float>> parameters{};  // values loaded after those
        std::vector<Common::EnemyParameter> enemyParameters{};  // the stage's per-enemy records, in every world
        // The stage's entrances and goals in place of the field's one of each, when given.
        std::optional<std::vector<Common::StageRect>> entrances = std::nullopt;
        std::optional<std::vector<Common::StagePoint>> goals = std::nullopt;
    };

    // Builds the worlds and steps until every client mirrors every player's heroine and each
    // heroine may start any of her attacks.
    explicit KindHarness(const Setup& setup);

    void Step(int32_t steps = 1);
    template <class Condition>
    bool StepUntil(Condition condition, int32_t limit)
    {
        return Testing::StepUntil(*this, condition, limit);
    }
    // Steps until every client mirrors every live heroine, enemy and trap of the server; whether
    // that happened within the limit.
    bool Sync(int32_t limit = 3 * Demo::StageScene::kStateInterval);

    // Setting the scene.
    // The player's heroine at (x, z) facing (facingX, facingZ), in the server and every client.
    void PlaceHeroine(int32_t player, float x, float z, float facingX, float facingZ);
    // A still enemy on the server at exactly (x, z); Sync mirrors it.
    DummyEnemy& AddEnemy(float x, float z, float hp = 1000.0f);
    // Still enemies 16 apart over a square round (x, z), so that a unit of the usual size finds no
    // free point within `reach` of it: a crowd held there. Held by the references given back.
    std::vector<ReferencePtr<DummyEnemy>> AddCrowd(float x, float z, float reach);
    // An enemy of the kind's own class at exactly (x, z); null when the kind has no server class.
    SEnemy* SpawnEnemy(uint8_t kind, float x, float z);
    // An enemy of the kind's own class spawned as a stage's enemy event spawns one: at level 1, with
    // the stage's record of the index (-1 none), near (x, z), heading for the goal on the right.
    // Null when the kind has no server class or no place near the point is free.
    SEnemy* SpawnEnemyNear(uint8_t kind, float x, float z, int32_t parameterIndex = -1);
    // A trap of the kind's own class placed and paid for the player at (x, z), unreinforced and of
    // no slot (so no world reinforces it); null when the kind has no class or the place refuses it.
    STrap* PlaceTrap(uint8_t kind, float x, float z, float facingX = 1.0f, float facingZ = 0.0f, int32_t owner = 0);
    // The shared spell gauge on the server; the clients see it with the next state.
    void SetSpellGauge(float gauge);
    // The level of one of the player's attacks (0 normal, 1 Sub1, 2 Sub2, 3 Spell) in every world.
    void SetAttackLevel(int32_t player, int32_t type, int32_t level);

    // Traps as the players buy and sell them.
    // The kind and levels of one of the player's trap slots, in the server's setup and every client's.
    void SetTrapSlot(int32_t player, int32_t slot, uint8_t kind, const Common::TrapLevels& levels = {});
    // One of the player's common upgrades (TrapResetSpeedUp is 8, TrapDurationUp 10) everywhere.
    void SetUpgrade(int32_t player, size_t id, int32_t level);
    // The players' money on the server and every client.
    void SetMoney(int32_t money);
    // Buys the trap of the player's slot at (x, z) as the player does: the player's client tests
    // the place and the cost, sends Command_C2S_AddTrap, and the server handles it in the step that
    // follows. The server's new trap, or null when the client or the server refused it.
    STrap* BuyTrap(int32_t player, int32_t slot, float x, float z, float facingX = 1.0f, float facingZ = 0.0f);
    // Sends the sale of the trap from the player's client and steps once: the server refunds it
    // then, and the trap leaves the worlds with its next tick and state.
    void SellTrap(int32_t player, const STrap& trap);
    // The mirror of a server trap in a client world, or null.
    Trap* TrapMirror(int32_t world, const STrap& trap) const;

    // Scripted input, to the player's own client before the next step.
    // One push of a skill button (0 the attack, 1 Sub1, 2 Sub2, 3 the Spell).
    void Push(int32_t player, int32_t type);
    // Pushes as a player fires: an aimed skill twice, a step apart; the attack once its last burst's
    // time is over, so that it starts a whole burst. Whether the attack started.
    bool Fire(int32_t player, int32_t type);
    // Holds the pad the way (wayX, wayZ) on the ground for `steps` steps; how far her own client
    // moved her that way.
    float Walk(int32_t player, float wayX, float wayZ, int32_t steps);

    // Read-outs.
    SWorld& Server() const { return game_.Server(); }
    World& Client(int32_t player) const { return game_.Client(player); }
    int32_t Steps() const { return steps_; }
    SPlayer& ServerHeroine(int32_t player) const;
    // The player's heroine in the client world of `world` (her own client when -1).
    Player& ClientHeroine(int32_t player, int32_t world = -1) const;
    // The mirror of a server character in a client world, or null.
    Charactor* Mirror(int32_t world, const SCharactor& character) const;
    std::vector<ServerBullet*> ServerBullets() const;
    std::vector<ClientBaseBullet*> ClientBullets(int32_t world) const;
    // The damage a client world showed, (object id, amount) in order: its own hits as it reported
    // them, and the server's reports.
    const std::vector<std::pair<int32_t, int32_t>>& ShownDamage(int32_t world) const
    {
        return shown_[static_cast<size_t>(world)];
    }
    // The steps in which the player's client sent a command of class T, and the commands.
    template <class T>
    std::vector<int32_t> SentSteps(int32_t player) const
    {
        std::vector<int32_t> steps;
        for (const Sent& sent : sent_[static_cast<size_t>(player)]) {
            if (CommandCast<T>(sent.command.get()) != nullptr) steps.push_back(sent.step);
        }
        return steps;
    }
    template <class T>
    std::vector<const T*> SentBy(int32_t player) const
    {
        return OfClass<T>(sent_[static_cast<size_t>(player)]);
    }
    // The commands of class T the server sent the clients so far.
    template <class T>
    std::vector<const T*> ServerSent() const
    {
        return OfClass<T>(served_);
    }

private:
    struct Sent {
        int32_t step;
        ReferencePtr<Command> command;
    };

    template <class T>
    static std::vector<const T*> OfClass(const std::vector<Sent>& list)
    {
        std::vector<const T*> found;
        for (const Sent& sent : list) {
            if (const T* typed = CommandCast<T>(sent.command.get())) found.push_back(typed);
        }
        return found;
    }

    bool Mirrors(int32_t world, const SObject& object) const;
    // The room's setups as the server and each client world hold them.
    std::vector<Common::StageUserParameter*> AllSetups() const;

    LocalGame game_;
    std::vector<std::vector<Sent>> sent_;
    std::vector<Sent> served_;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> shown_;
    int32_t steps_ = 0;
};

// The HP the server took from a character.
inline float DamageTaken(const SCharactor& character) { return character.maxHp - character.hp; }

// Adds float values to the process's parameter table as a number file does, replacing those of
// the same keys: the values a kind reads when a test wants its own.
void LoadParameters(const std::vector<std::pair<std::u16string, float>>& entries);

}  // namespace KwM::Game::Testing
