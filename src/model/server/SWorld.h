#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/command/Command.h"
#include "model/common/FieldStore.h"
#include "model/common/GameState.h"
#include "model/common/ObjectGroups.h"
#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"
#include "model/server/PutPoints.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "rts/RTSObject.h"
#include "rts/World.h"

namespace KwM::Game {

class Generator;
class SCharactor;
class SEnemy;
class SObject;
class SPlayer;
class STrap;
struct DamageInfo;
class Command_C2A_Player;
class Command_C2S_Damage;
class Command_C2S_Starting;
class Command_C2S_Attack;
class Command_C2S_AddTrap;
class Command_C2S_SellTrap;
class Command_C2S_ChangeTrapSlots;
class Command_C2S_FinishBossCutin;

// The authoritative world of one game, on the hosting peer only: built from a stage and the room's
// player setups, stepped on the server thread, its results sent to the clients as game commands.
// Every object of the game lives here; objects enter and leave only through AddObject and
// RemoveObject.
class SWorld : public ReferenceObject {
public:
    static constexpr float kTileSize = 32.0f;
    static constexpr int32_t kPlayerUpgradeLifeBonus = 0;
    static constexpr int32_t kPlayerUpgradeShield = 2;
    static constexpr int32_t kPlayerUpgradeMoneyBonus = 7;
    static constexpr int32_t kPowerUpSlots = 4;
    static constexpr int32_t kPlayerUpgradeMagicCircle = 1;
    static constexpr int32_t kPlayerUpgradeRespawn = 6;
    static constexpr const char* kStateFileName = "State_Server.dat";

    // The object store of one field, with the field's money, life and per-player counters.
    class Field : public FieldStore<Field, SWorld, SObject> {
    public:
        explicit Field(SWorld& world);
        virtual ~Field();

        // Runs f on every object of the group in index order, as one pass.
        template <class F>
        void ForEach(ObjectType type, F&& f);
        // Runs f on every object of every group, in type order, as one pass.
        template <class F>
        void ForEachObject(F&& f);

        int32_t index = -1;
        int32_t money = 0;
        int32_t life = 0;
        std::vector<int32_t> respawnCountdowns;
        std::vector<int32_t> powerUpCounters;  // player number * 4 + slot
        std::vector<bool> startFlags;

    private:
        friend class SWorld;
        friend class FieldStore<Field, SWorld, SObject>;

        // Objects take the field's number and, when new, the world's next id.
        void Admit(SObject& object);
        void Added(SObject&) {}
        void Removed(SObject&) {}
    };

    SWorld();

    // Builds the world from the stage and the room's setups; holds a reference on both until
    // ResetStageEvents.
    bool Initialize(Common::Stage* stage, Common::StageUserParameter* parameter);
    // The tear-down at the end of a game: the stage's events go back to waiting, and from now on no
    // object enters or leaves.
    void ResetStageEvents();

    // One tick of 1/60 s with the commands received since the last one, in arrival order. The
    // commands come from peers: one naming a player, slot, kind or object that does not exist does
    // nothing, and the debug commands act only in an offline game.
    void Update(const CommandList& received);
    // Whether a peer's command is granted in the modal state the world is in (ModalState.h).
    bool Grants(const Command& command) const;
    // The phase change with everything it brings: refills, the stage result, the clean-up.
    void SetState(GameState state);
    // Changes the shared life during a wave; a loss goes to the shield first.
    void AddLife(int32_t amount);
    // The state of the game for the clients: the shared values, a creation record for each object
    // they have not seen, a state record for each live one, then the events queued since the last
    // call. Values beyond their field's range travel saturated.
    void CollectStateCommands(CommandList& commands);
    // The debug snapshot: wave, money, player 0's power-ups and field 0's traps. False when the
    // file cannot be written, or cannot be read or is not valid (the world then stays as it was).
    bool SaveState(const std::string& path = kStateFileName);
    bool LoadState(const std::string& path = kStateFileName);
    // The snapshot's bytes, checked whole before anything changes.
    bool LoadStateBytes(std::vector<uint8_t> bytes);
    // The rank of a cleared stage from the remaining and the stage's maximum life: 3 from 90
    // percent, 2 from 60 percent, else 1.
    static int32_t RateStage(int32_t life, int32_t maxLife);

    std::shared_ptr<Generator> GetGenerator() const { return generator; }
    // A factory with extra kinds registered, given before Initialize (which otherwise makes its
    // own): the stage's traps are made while the world is built.
    void UseGenerator(std::shared_ptr<Generator> factory) { generator = std::move(factory); }
    bool AddObject(SObject* object, int32_t fieldNumber);
    void RemoveObject(SObject* object, int32_t fieldNumber);
    Field* GetField(int32_t number) const;
    Common::Stage* GetStage() const { return stage.get(); }
    Common::StageUserParameter* GetStageUserParameter() const { return stageUserParameter.get(); }
    bool IsFinalized() const { return finalized; }

    // Lookups.
    SCharactor* FindCharacterById(int32_t objectId) const;
    STrap* FindTrapById(int32_t objectId) const;
    // The player's own heroine (not a copy or companion) in the field, or null.
    SPlayer* FindObjectByOwner(int32_t playerNumber, int32_t fieldNumber) const;
    // The level of one of the player's attacks (0-3), raised by power-up items; 0 for a player or
    // attack the world does not have.
    int32_t AttackLevel(int32_t playerNumber, int32_t type) const;
    Common::StageRect GetEntrance(int32_t index) const;
    Common::StagePoint GetGoal(int32_t index) const;
    size_t GetEntranceCount() const { return entrances.size(); }
    size_t GetGoalCount() const { return goals.size(); }

    // Queries of field 0's collision world. The results (the bodies' owners; null for the stage's
    // own bodies) are one list that the next query overwrites: read them before querying again.
    // The excluded object, when given, is left out of the results (an asker looking around itself).
    const std::vector<SObject*>& QueryObjects(int32_t category, int32_t mask, float x, float y, float radius,
                                              const SObject* excluded = nullptr);
    const std::vector<SObject*>& QueryArea(int32_t category, int32_t mask, float x, float y, float width,
                                           float height, float angleDegrees);
    bool IsFreeFor(float x, float y, const SCharactor* character);
    // The first free point for a body of placement radius `radius` at (x, y) or on rings around it
    // closer than maxRadius, where CanStandAt puts a walker (or, when `flying`, a flyer) and no
    // body filed or put down this tick stands; false when there is none.
    bool FindFreePoint(float x, float y, float radius, float maxRadius, float& foundX, float& foundY,
                       bool flying = false, const SObject* excluded = nullptr);

    // The door: everything the world puts down other than by its own step comes through one of
    // these (SWorldPlacement.cpp), so that no path can go around the ground rule.
    //
    // A unit (a spawn, a summon, a warp, a throw, a rewind, a return to its spawn, an ally, a dash's
    // landing): the first point at (x, z), or on rings around it closer than `reach` (0: that
    // point alone), where CanStandAt holds and that is clear of the bodies filed at the last update
    // and of the units this tick has put down already. A unit in the world moves there and the
    // clients are told; one not yet in it takes the point into its creation record. False, and
    // nothing moved, when there is no such point.
    bool PutUnit(SCharactor& unit, float x, float z, float reach);
    // A heroine's copy where her own client moves her by the same rule (through a gate): that
    // point alone, by the same test; the clients are not told, for hers has moved her already.
    bool PutHeroineCopy(SCharactor& heroine, float x, float z);
    // A heroine carried (a warp floor): the first of the points that the same rule admits. Only
    // the clients are told: her own client moves her, and her next report says where she stands.
    bool CarryHeroine(SCharactor& heroine, const std::vector<Common::StagePoint>& points);
    // What stands still where it was cast (a gate, a shell, a blast dropped ahead, a mark): onto the
    // grid, for whatever stood beyond its border could never be reached.
    void PutStill(SObject& thing, float x, float y, float z);
    // A shot where it is fired from (it flies on by its own step), or a trap or item whose place its
    // own rule has judged (PlacementRule.h, the stage, a saved game). Never a unit.
    void PutAt(SObject& thing, float x, float y, float z);
    // A wall (Dunwick's barricade) on the tile under the point, kept on the grid, whoever's body is
    // on it: false, and nothing put, when the tile is a wall or obstacle or the builder (when
    // given) stands on it.
    bool PutWall(STrap& wall, float x, float z, const SObject* builder);
    // A heroine where her own client reports she walked: her own step, taken over the wire.
    void FollowClient(SCharactor& heroine, float x, float z);
    // A knock-back, a push, a pull or a charge: the unit's body moves by the offset unless a body
    // stands at its end, and the unit follows it at its next step. Its ground is its own to meet
    // there (a pit it is pushed over takes it).
    void Shove(SCharactor& unit, float dx, float dz);

    // Placement.
    bool PlaceNear(SCharactor* character, float x, float y, float maxRadius);
    bool SpawnEnemyNear(SEnemy* enemy, float x, float y, int32_t parameterIndex, float maxRadius);
    // Whether the trap may stand at the point, by the rule the client world previews with.
    bool CanPlaceTrap(const STrap& trap, float x, float y);
    // Buys and places the trap when CanPlaceTrap allows it, so callers need not ask first.
    bool PlaceTrap(STrap* trap, float x, float y, float directionX, float directionY);

    // The boss's cut-in holds the game until a peer ends it, in place of one that held it already.
    void StartBossCutin(SEnemy& enemy);

    void InvalidateEnemyPaths();
    // Changes the shared money; a gain with the bonus grows by 2 percent per money-bonus level of
    // the best player.
    void AddPoints(int32_t amount, bool withBonus);
    // Counts one enemy defeat, with the achievements for the 500th defeat and 12 in one tick.
    void CountDefeat();

    // The stage cell under a ground point, or nullptr outside the field.
    const Common::StageCell* GetCellAt(float x, float z) const;
    // The ground rule of every point the world gives what it puts down itself (Rules/GroundRule.h):
    // a gate or a shot that stands still goes onto the grid, and a character only where it can
    // stand. Without a stage nothing is moved and nowhere can be stood on.
    void KeepOnGrid(float& x, float& z) const;
    bool CanStandAt(float x, float z, bool flying) const;
    // The height of the tile under a ground point: a barricade's tile holds 32; 0 outside the field.
    float GetTileHeight(float x, float z) const;
    void SetTileHeight(int32_t tileX, int32_t tileY, float height);

    // A uniform number in [0, 1) from the world's random engine.
    float Random();
    // Tests replace the nondeterministic seed by a fixed one.
    void SeedRandom(uint32_t seed) { random.seed(seed); }

    // Appends a new command to the outgoing events and returns it for the caller to fill.
    template <class T>
    T& Queue();
    const CommandList& GetOutgoingEvents() const { return outgoingEvents; }
    CommandList TakeOutgoingEvents() { return std::exchange(outgoingEvents, {}); }

    int32_t score = 0;
    int32_t rank = 0;
    bool cleared = false;
    static constexpr float kSpellGaugeMax = 400.0f;
    float spellGauge = 0.0f;
    int32_t shield = 0;
    int32_t shieldPerWave = 0;
    GameState gameState = kStateNotStarted;
    std::vector<bool> entranceOpen;
    int32_t magicCircleCooldown = 0;
    int32_t waveIndex = 0;
    int32_t respawnBaseDelay = 300;
    int32_t lifePerEscape = 1;
    int32_t tickCount = 0;
    int32_t waveTickCount = 0;
    int32_t powerUpsDropped = 0;
    int32_t powerUpBudget = 0;
    bool paused = false;
    bool bossCutin = false;
    int32_t cutinBossId = -1;  // the boss whose cut-in holds the game
    bool bossWatch = false;
    int32_t bossCountdown = -1;
    bool powerUpDropsEnabled = true;
    int32_t comboTimer = 0;
    int32_t comboChain = 0;
    int32_t comboCount = 0;
    bool comboVoiceSent = false;
    bool returned = false;
    int32_t totalDefeats = 0;
    int32_t defeatsThisTick = 0;
    bool noTrapPlaced = true;
    bool noDamage = true;
    int32_t stageLevel = 0;  // raised by the stage's add-level events
    // Set by the session for a game without remote peers: only then do the debug commands act.
    bool offline = false;

private:
    friend class SPlacementKey;  // names the doors that make it, Put among them

    ~SWorld() override;

    void BuildField(Field& field);
    void BuildTile(Field& field, int32_t tileX, int32_t tileY, const Common::StageCell& cell);
    void StartLifeAndMoney(Field& field);
    void PlaceStageTraps();
    void PlaceWarpFloors();
    int32_t BestUpgrade(int32_t value) const;
    const std::vector<SObject*>& GatherResults(const SObject* excluded);
    // Whether a body of placement radius `radius` at the point meets nothing filed (but the one
    // excluded) nor put down this tick.
    bool IsClear(float x, float y, float radius, const SObject* excluded);
    // PutUnit, telling the clients or not.
    bool Put(SCharactor& unit, float x, float z, float reach, bool tell);

    // The tick's steps and the handlers of the received commands.
    void HandleCommand(Command& command);
    void HandlePlayer(const Command_C2A_Player& command);
    void HandleDamage(const Command_C2S_Damage& command);
    void HandleStarting(const Command_C2S_Starting& command);
    void HandleAttack(const Command_C2S_Attack& command);
    void HandleAddTrap(const Command_C2S_AddTrap& command);
    void HandleSellTrap(const Command_C2S_SellTrap& command);
    void HandleChangeTrapSlots(const Command_C2S_ChangeTrapSlots& command);
    void HandleFinishBossCutin(const Command_C2S_FinishBossCutin& command);
    void HandleUFOEnabled();
    void FireMagicCircle();
    void HandleCheat(uint8_t id);
    void KillAllEnemies();
    void RespawnHeroines(Field& field);
    void RunStageEvents();
    void WatchBoss(Field& field);
    void CatchEscapes(Field& field);
    // Runs the path searches the enemies' updates are likely to ask for this tick side by side
    // beforehand; the updates then find them done.
    void PreparePathSearches(Field& field);
    void AdvanceCounters();
    bool IsPlayerNumber(int32_t playerNumber) const;
    void EnterPreparation();
    void EnterEnd(GameState state);
    void PackShared(CommandList& commands);
    void PackObject(SObject& object, CommandList& commands, bool creation);

    ReferencePtr<Common::Stage> stage;
    ReferencePtr<Common::StageUserParameter> stageUserParameter;
    std::shared_ptr<Generator> generator;
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<float> tileHeights;
    std::vector<Common::StageRect> entrances;
    std::vector<Common::StagePoint> goals;
    bool finalized = false;
    int32_t nextObjectId = 0;
    CommandList outgoingEvents;
    std::vector<SObject*> queryResults;
    // Where this tick has put units down: their bodies are filed only at the next update. One that
    // has left the world since, or is put down again, holds its point no more.
    PutPoints putThisTick;
    std::mt19937 random;
};

template <class F>
void SWorld::Field::ForEach(ObjectType type, F&& f)
{
    BeginPass();
    for (const ReferencePtr<SObject>& object : groups[type]) {
        if (object) f(*object);
    }
    EndPass();
}

template <class F>
void SWorld::Field::ForEachObject(F&& f)
{
    BeginPass();
    for (const auto& group : groups) {
        for (const ReferencePtr<SObject>& object : group) {
            if (object) f(*object);
        }
    }
    EndPass();
}

template <class T>
T& SWorld::Queue()
{
    auto command = MakeReference<T>();
    T& held = *command;
    outgoingEvents.emplace_back(std::move(command));
    return held;
}

}  // namespace KwM::Game
