/*
 * Runs a server world and one client world per player in lockstep and logs the commands they
 * exchange. The constructor builds the stage, hooks the clients' damage callbacks and steps until
 * the heroines are ready. Scene setters then write straight into the worlds, while scripted input
 * goes through a player's own client and reaches the server in the steps that follow. Step fills
 * the logs and keeps the counter that stamps them. What is put on the server alone shows on the
 * clients only after a state has travelled, so Sync belongs between adding an object and reading
 * its mirror.
 */
#include "model/testing/KindHarness.h"

#include <cmath>
#include <set>

#include "base/Assert.h"
#include "base/BinaryWriter.h"
#include "data/ParameterTable.h"
#include "model/client/Charactor.h"
#include "model/client/Trap.h"
#include "model/command/ClientCommands.h"
#include "model/factory/Generator.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game::Testing {
namespace {

// Steps a new harness may take until the heroines are mirrored everywhere and may attack.
constexpr int32_t kReadyLimit = 600;
// How far from its point a stage's enemy event lets an enemy scatter.
constexpr float kEventScatter = 30.0f;

Demo::SceneSetup SceneOf(const KindHarness::Setup& setup)
{
    Demo::SceneSetup scene;
    // The player count comes from the heroine list, which also sizes the per-player logs, so the
    // two agree.
    scene.players = static_cast<int32_t>(setup.heroines.size());
    scene.heroines = setup.heroines;
    scene.seed = setup.seed;
    return scene;
}

// The values first, so that the heroines the worlds make read them.
LocalGame::StageMaker FieldMaker(const KindHarness::Setup& setup)
{
    if (!setup.dataDirectory.empty()) Demo::LoadDemoParameters(setup.dataDirectory);
    // Loaded second, so that the test's own values replace those of the data tree under the same
    // keys.
    LoadParameters(setup.parameters);
    // The setup is captured by value, so the maker does not depend on the caller's setup staying
    // alive.
    return [setup](std::string*) {
        ReferencePtr<Common::Stage> stage = Demo::MakeWalledField(setup.width, setup.height);
        // This overwrites every cell and not only the border, so it has to come before the extra
        // tiles, which it would erase.
        if (setup.openEdges) {
            for (Common::StageCell& cell : stage->cells) cell.type = Common::StageCell::kGround;
        }
        for (const auto& [x, z, type] : setup.tiles) {
            // Cells are stored row by row: in a grid 20 wide, tile (3, 2) is index 43. An x must
            // stay below the width, as (20, 2) would be index 60, which is tile (0, 3).
            stage->cells.at(static_cast<size_t>(z * stage->gridWidth + x)).type = static_cast<uint8_t>(type);
        }
        stage->storyHeroine = Common::Stage::kKeepChosenHeroine;
        stage->enemyParameters = setup.enemyParameters;
        // A list that is given replaces the field's own altogether, so an empty one leaves no
        // entrances; only an absent one keeps the default. The goals follow the same rule.
        if (setup.entrances) stage->entrances = *setup.entrances;
        if (setup.goals) stage->goals = *setup.goals;
        return stage;
    };
}

}  // namespace

DummyEnemy::DummyEnemy()
{
    hp = maxHp = 1000.0f;
    // The harness runs in the preparation phase, so a target that vanished then would be gone
    // before a test could use it.
    vanishesAtPreparation = false;
    countsForWave = false;
    dropsItems = false;
    canBeTurned = false;
}

KindHarness::KindHarness(const Setup& setup)
    : game_(FieldMaker(setup), SceneOf(setup)), sent_(setup.heroines.size()), shown_(setup.heroines.size())
{
    for (int32_t world = 0; world < game_.ClientCount(); ++world) {
        // The callback keeps this harness's address, so the harness must stay where it was built.
        // It is hooked before the constructor's first step, so the damage shown while the worlds
        // settle is logged too.
        Fill(Client(world).callbacks.damage, [this, world](Charactor& character, int32_t amount) {
            shown_[static_cast<size_t>(world)].emplace_back(character.objectId, amount);
        });
    }
    const auto players = static_cast<int32_t>(setup.heroines.size());
    const auto ready = [&] {
        for (int32_t world = 0; world < players; ++world) {
            for (int32_t player = 0; player < players; ++player) {
                const Player* heroine = Client(world).FindPlayer(player);
                if (heroine == nullptr) return false;
                // A heroine attacks only once the attack speed of the attack has passed.
                for (const Player::SkillTiming& skill : heroine->skills) {
                    // Timers count only in the heroine's own client, the one Push acts on. The
                    // timer must pass the largest attackSpeed of her skills: with speeds 10 and 25
                    // she is ready at 26.
                    if (world == player && static_cast<float>(heroine->attackTimer) <= skill.attackSpeed) return false;
                }
            }
        }
        return true;
    };
    StepUntil(ready, kReadyLimit);
}

void KindHarness::Step(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i) {
        game_.Step();
        // A batch is made every few ticks and stays the last one until the next.
        if (game_.Scene().Ticks() % Demo::StageScene::kStateInterval == 0) {
            // Read on every tick, one batch would be logged six times.
            for (const ReferencePtr<Command>& command : game_.Scene().LastBatch()) served_.push_back({steps_, command});
        }
        for (size_t player = 0; player < sent_.size(); ++player) {
            // The log holds a reference to each command, so the pointers SentBy gives out stay
            // valid as long as the harness lives.
            for (const ReferencePtr<Command>& command : game_.LastSent(static_cast<int32_t>(player))) {
                sent_[player].push_back({steps_, command});
            }
        }
        // Counted last, so a record carries the number of steps completed before its own: what the
        // first step sends is stamped 0.
        ++steps_;
    }
}

bool KindHarness::Mirrors(int32_t world, const SObject& object) const
{
    for (const ReferencePtr<Object>& mirror : Client(world).GetField(0)->Group(object.GetObjectType())) {
        if (!mirror) continue;
        // The id is read through the mirror's own class, and anything but a trap is taken for a
        // Charactor. Pass only heroines, enemies and traps, as Sync does.
        const int32_t id = object.GetObjectType() == kObjectTrap ? static_cast<const Trap&>(*mirror).objectId
                                                                 : static_cast<const Charactor&>(*mirror).objectId;
        if (id == object.objectId) return true;
    }
    return false;
}

bool KindHarness::Sync(int32_t limit)
{
    // Only the way from server to clients is checked: a client may still hold a mirror of
    // something the server has removed. Objects without HP are not waited for.
    return StepUntil([&] {
        for (const ObjectType type : {kObjectHeroine, kObjectEnemy, kObjectTrap}) {
            for (const ReferencePtr<SObject>& object : Server().GetField(0)->Group(type)) {
                if (!object || static_cast<const SHPObject&>(*object).hp <= 0.0f) continue;
                for (int32_t world = 0; world < game_.ClientCount(); ++world) {
                    if (!Mirrors(world, *object)) return false;
                }
            }
        }
        return true;
    }, limit);
}

void KindHarness::PlaceHeroine(int32_t player, float x, float z, float facingX, float facingZ)
{
    SPlayer& server = ServerHeroine(player);
    Placing::At(server, x, 0.0f, z);
    server.facingX = facingX;
    server.facingZ = facingZ;
    for (int32_t world = 0; world < game_.ClientCount(); ++world) {
        // The facing is stored as given, without being normalized.
        Player& mirror = ClientHeroine(player, world);
        Placing::At(mirror, x, 0.0f, z);
        mirror.facingX = facingX;
        mirror.facingZ = facingZ;
    }
}

DummyEnemy& KindHarness::AddEnemy(float x, float z, float hp)
{
    const auto enemy = MakeReference<DummyEnemy>();
    // Both are set, so that DamageTaken, which is maxHp less hp, starts at 0.
    enemy->hp = enemy->maxHp = hp;
    Placing::At(*enemy, x, 0.0f, z);
    Server().AddObject(enemy.get(), 0);
    return *enemy;  // the world holds it
}

std::vector<ReferencePtr<DummyEnemy>> KindHarness::AddCrowd(float x, float z, float reach)
{
    // A point between four of them lies 16 / sqrt(2) from each, closer than a body and a unit's
    // placement radius together.
    constexpr float kSpacing = 16.0f;
    // The reach is rounded up to whole spacings and one more is added: a reach of 40 gives 48 + 16
    // = 64, so offsets run from -64 to 64, nine a side and 81 enemies. Multiples of 16 are exact
    // in a float, so the loops do meet the far edge.
    const float half = std::ceil(reach / kSpacing) * kSpacing + kSpacing;
    std::vector<ReferencePtr<DummyEnemy>> crowd;
    for (float dx = -half; dx <= half; dx += kSpacing) {
        for (float dz = -half; dz <= half; dz += kSpacing) {
            // Each entry is a reference of its own, so an enemy killed in the crowd can still be
            // read after the world lets it go.
            crowd.push_back(ReferencePtr<DummyEnemy>::Share(&AddEnemy(x + dx, z + dz)));
        }
    }
    return crowd;
}

SEnemy* KindHarness::SpawnEnemy(uint8_t kind, float x, float z)
{
    const ReferencePtr<SEnemy> enemy = Server().GetGenerator()->serverEnemies.Create(kind);
    if (!enemy) return nullptr;
    enemy->SetLevel(1);
    Placing::At(*enemy, x, 0.0f, z);
    // The local reference ends here, so the pointer given back relies on the one the world holds.
    // An enemy the world refuses also gives null.
    return Server().AddObject(enemy.get(), 0) ? enemy.get() : nullptr;
}

SEnemy* KindHarness::SpawnEnemyNear(uint8_t kind, float x, float z, int32_t parameterIndex)
{
    const ReferencePtr<SEnemy> enemy = Server().GetGenerator()->serverEnemies.Create(kind);
    // Unlike in SpawnEnemy the exact place is the world's choice, so a test should read the
    // enemy's position and not assume (x, z).
    if (!enemy || !Server().SpawnEnemyNear(enemy.get(), x, z, parameterIndex, kEventScatter)) return nullptr;
    enemy->routeIndex = 0;
    return enemy.get();
}

STrap* KindHarness::PlaceTrap(uint8_t kind, float x, float z, float facingX, float facingZ, int32_t owner)
{
    const ReferencePtr<STrap> trap = Server().GetGenerator()->serverTraps.Create(kind);
    if (!trap) return nullptr;
    trap->ownerPlayerNumber = owner;
    trap->trapSlot = -1;
    // Done before the place is tested and the trap is put down, so that both see its unreinforced
    // values.
    trap->ApplyReinforcement({}, {});
    if (!Server().CanPlaceTrap(*trap, x, z) || !Server().PlaceTrap(trap.get(), x, z, facingX, facingZ)) return nullptr;
    return trap.get();
}

void KindHarness::SetTrapSlot(int32_t player, int32_t slot, uint8_t kind, const Common::TrapLevels& levels)
{
    // A negative slot becomes a huge index here, so at() throws for it as it does for one past the
    // end.
    const auto entry = static_cast<size_t>(slot);
    for (Common::StageUserParameter* setups : AllSetups()) {
        Common::PlayerSetup& setup = setups->setups.at(static_cast<size_t>(player));
        setup.trapIds.at(entry) = kind;
        setup.trapLevels.at(entry) = levels;
    }
}

void KindHarness::SetUpgrade(int32_t player, size_t id, int32_t level)
{
    for (Common::StageUserParameter* setups : AllSetups()) setups->setups.at(static_cast<size_t>(player)).upgrades.at(id) = level;
}

void KindHarness::SetMoney(int32_t money)
{
    Server().GetField(0)->money = money;
    // A client tests the cost against its own copy before it sends a purchase, so money on the
    // server alone could leave BuyTrap refused at the client.
    for (int32_t world = 0; world < game_.ClientCount(); ++world) Client(world).GetField(0)->money = money;
}

STrap* KindHarness::BuyTrap(int32_t player, int32_t slot, float x, float z, float facingX, float facingZ)
{
    // The new trap is recognised as the one whose id was not there before the step. No other trap
    // purchase should be pending, or that one could be returned instead.
    std::set<int32_t> before;
    for (const ReferencePtr<SObject>& object : Server().GetField(0)->Group(kObjectTrap)) {
        if (object) before.insert(object->objectId);
    }
    if (!Client(player).AddTrap(player, slot, x, z, facingX, facingZ)) return nullptr;
    Step();
    for (const ReferencePtr<SObject>& object : Server().GetField(0)->Group(kObjectTrap)) {
        if (object && !before.contains(object->objectId)) return static_cast<STrap*>(object.get());
    }
    return nullptr;
}

void KindHarness::SellTrap(int32_t player, const STrap& trap)
{
    auto command = MakeReference<Command_C2S_SellTrap>();
    command->trapId = trap.objectId;
    Client(player).SendCommand(std::move(command));
    // The trap is on its way out after this, so a caller that reads it in later steps must hold a
    // reference of its own.
    Step();
}

// A trap just placed has no mirror until a state has brought it, so call Sync first.
Trap* KindHarness::TrapMirror(int32_t world, const STrap& trap) const
{
    for (const ReferencePtr<Object>& mirror : Client(world).GetField(0)->Group(kObjectTrap)) {
        auto* clientTrap = static_cast<Trap*>(mirror.get());
        if (clientTrap != nullptr && clientTrap->objectId == trap.objectId) return clientTrap;
    }
    return nullptr;
}

std::vector<Common::StageUserParameter*> KindHarness::AllSetups() const
{
    // These point at the copies the worlds themselves use, the server's first, so writing through
    // them changes the running game.
    std::vector<Common::StageUserParameter*> setups{&game_.Scene().Setups()};
    for (int32_t world = 0; world < game_.ClientCount(); ++world) setups.push_back(Client(world).GetStageUserParameter());
    return setups;
}

void KindHarness::SetSpellGauge(float gauge)
{
    Server().spellGauge = gauge;
}

void KindHarness::SetAttackLevel(int32_t player, int32_t type, int32_t level)
{
    // Each player has a run of kPowerUpSlots entries: player 1's Sub2 is entry kPowerUpSlots + 2.
    // A type past the run would land in the next player's.
    const auto entry = static_cast<size_t>(player * SWorld::kPowerUpSlots + type);
    Server().GetField(0)->powerUpCounters.at(entry) = level;
    for (int32_t world = 0; world < game_.ClientCount(); ++world) Client(world).GetField(0)->powerUpCounters.at(entry) = level;
}

void KindHarness::Push(int32_t player, int32_t type)
{
    ClientHeroine(player).OnSkillInput(type, true);
}

float KindHarness::Walk(int32_t player, float wayX, float wayZ, int32_t steps)
{
    Player& heroine = ClientHeroine(player);
    const float before = wayX * heroine.x + wayZ * heroine.z;
    // The pad's directions lie diagonally on the ground.
    const float inputX = (wayX - wayZ) / std::sqrt(2.0f);
    // The way is turned by 45 degrees and keeps its length: (1, 0) becomes about (0.71, 0.71) and
    // (0, 1) about (-0.71, 0.71).
    const float inputY = (wayX + wayZ) / std::sqrt(2.0f);
    for (int32_t step = 0; step < steps; ++step) {
        heroine.MoveByInput(inputX, inputY);
        Step();
    }
    // The difference of two projections onto the way, so sideways sliding does not count. It is a
    // true distance only for a way of length 1; (2, 0) would double it.
    return wayX * heroine.x + wayZ * heroine.z - before;
}

// For the normal attack this may first run many steps: with a burst of 3 at attackSpeed 12 it
// steps until the timer reaches 36. Effects a test has set up go on running meanwhile.
bool KindHarness::Fire(int32_t player, int32_t type)
{
    Player& heroine = ClientHeroine(player);
    // A normal attack within a burst's time of the last attack (or of her arrival) goes on with
    // that burst's rhythm; the harness fires a whole burst.
    const Player::SkillTiming& normal = heroine.skills[0];
    while (type == 0 && static_cast<float>(heroine.attackTimer) < normal.count * normal.attackSpeed) Step();
    Push(player, type);
    // A skill still selected after the first push is only being aimed; the second push, one step
    // later, fires it.
    if (heroine.selectedSkill == type) {
        Step();
        Push(player, type);
    }
    // No step follows the last push, so an attack it started still has its timer at 0, which tells
    // it from one already under way.
    return heroine.attackState == type && heroine.attackTimer == 0;
}

// The heroine must exist, which the constructor waits for; a missing one is asserted and not
// reported as null, unlike in Mirror and TrapMirror.
SPlayer& KindHarness::ServerHeroine(int32_t player) const
{
    SPlayer* heroine = Server().FindObjectByOwner(player, 0);
    KW_ASSERT(heroine != nullptr);
    return *heroine;
}

Player& KindHarness::ClientHeroine(int32_t player, int32_t world) const
{
    Player* heroine = Client(world < 0 ? player : world).FindPlayer(player);
    KW_ASSERT(heroine != nullptr);
    return *heroine;
}

Charactor* KindHarness::Mirror(int32_t world, const SCharactor& character) const
{
    return Client(world).FindCharactorById(character.objectId);
}

// A snapshot of plain pointers that hold no reference: ask again after each Step, as bullets may
// have left the world.
std::vector<ServerBullet*> KindHarness::ServerBullets() const
{
    std::vector<ServerBullet*> bullets;
    for (const ReferencePtr<SObject>& object : Server().GetField(0)->Group(kObjectBullet)) {
        if (object) bullets.push_back(static_cast<ServerBullet*>(object.get()));
    }
    return bullets;
}

std::vector<ClientBaseBullet*> KindHarness::ClientBullets(int32_t world) const
{
    std::vector<ClientBaseBullet*> bullets;
    for (const ReferencePtr<Object>& object : Client(world).GetField(0)->Group(kObjectBullet)) {
        if (object) bullets.push_back(static_cast<ClientBaseBullet*>(object.get()));
    }
    return bullets;
}

void LoadParameters(const std::vector<std::pair<std::u16string, float>>& entries)
{
    // Without entries the table is left untouched.
    if (entries.empty()) return;
    // Builds a number file in memory, so that the values take the same Load as a real one: a
    // leading 0, the entry count, then key, type and value for each entry.
    RTS::BinaryWriter file;
    file.WriteInt32(0);
    file.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        file.WriteString(key);
        file.WriteInt32(1);  // a float
        file.WriteFloat(value);
    }
    // The table belongs to the process, so these values outlast the harness and are seen by later
    // ones until something replaces them.
    ParameterTable::Instance().Load(file.Data());
}

}  // namespace KwM::Game::Testing
