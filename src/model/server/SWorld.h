#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "model/common/Command.h"
#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"
#include "model/common/Stage.h"
#include "model/common/StageUserParameter.h"
#include "rts/RTSObject.h"
#include "rts/World.h"

namespace KwM::Game {

class Generator;
class SCharactor;
class SEnemy;
class SObject;
class SPlayer;
class STrap;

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

    // The object store of one field. While a pass over its objects runs (the iteration depth is
    // above 0), additions and removals are queued and applied after the pass in request order.
    class Field {
    public:
        explicit Field(SWorld& world);
        virtual ~Field();
        Field(const Field&) = delete;
        Field& operator=(const Field&) = delete;

        bool Add(SObject* object);
        void Remove(SObject* object);
        void FlushPending();

        // Runs f on every object of the group in index order, as one pass.
        template <class F>
        void ForEach(ObjectType type, F&& f);
        // Runs f on every object of every group, in type order, as one pass.
        template <class F>
        void ForEachObject(F&& f);
        void BeginPass() { ++depth; }
        void EndPass();

        const std::vector<ReferencePtr<SObject>>& Group(ObjectType type) const { return groups[type]; }
        RTS::World& GetRTSWorld() const { return *rts; }
        bool IsInPass() const { return depth > 0; }
        size_t PendingCount() const { return pending.size(); }

        SWorld& world;
        int32_t index = -1;
        int32_t money = 0;
        int32_t life = 0;
        std::vector<int32_t> respawnCountdowns;
        std::vector<int32_t> powerUpCounters;  // player number * 4 + slot
        std::vector<bool> startFlags;

    private:
        friend class SWorld;

        enum Operation : uint8_t { kAdd, kRemove };
        struct Change {
            ReferencePtr<SObject> object;
            Operation operation;
        };

        void Insert(SObject& object);
        void Erase(SObject& object);
        void RemoveAll();

        // Declared first so that it goes last: every body and object refers to it.
        RTS::WorldHandle rts;
        std::vector<RTS::BodyHandle> stageBodies;  // walls, obstacles and the border
        std::array<std::vector<ReferencePtr<SObject>>, kObjectTypeCount> groups;
        std::array<std::deque<int32_t>, kObjectTypeCount> freeSlots;
        int32_t depth = 0;
        bool flushing = false;
        std::vector<Change> pending;
    };

    SWorld();

    // Builds the world from the stage and the room's setups; holds a reference on both until
    // ResetStageEvents.
    bool Initialize(Common::Stage* stage, Common::StageUserParameter* parameter);
    // The tear-down at the end of a game: from now on no object enters or leaves.
    void ResetStageEvents();

    std::shared_ptr<Generator> GetGenerator() const { return generator; }
    bool AddObject(SObject* object, int32_t fieldNumber);
    void RemoveObject(SObject* object, int32_t fieldNumber);
    Field* GetField(int32_t number) const;
    Common::Stage* GetStage() const { return stage.get(); }
    Common::StageUserParameter* GetStageUserParameter() const { return stageUserParameter.get(); }
    bool IsFinalized() const { return finalized; }

    // Lookups.
    SCharactor* FindCharacterById(int32_t objectId) const;
    STrap* FindTrapById(int32_t objectId) const;
    SPlayer* FindObjectByOwner(int32_t playerNumber, int32_t fieldNumber) const;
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
    // closer than maxRadius; false when there is none.
    bool FindFreePoint(float x, float y, float radius, float maxRadius, float& foundX, float& foundY);

    // Placement.
    bool PlaceNear(SCharactor* character, float x, float y, float maxRadius);
    bool SpawnEnemyNear(SEnemy* enemy, float x, float y, int32_t parameterIndex, float maxRadius);
    bool CanPlaceTrap(const STrap& trap, float x, float y);
    bool PlaceTrap(STrap* trap, float x, float y, float directionX, float directionY);

    void StartBossCutin(SEnemy& enemy);
    void InvalidateEnemyPaths();
    // Changes the shared money; a gain with the bonus grows by 2 percent per money-bonus level of
    // the best player.
    void AddPoints(int32_t amount, bool withBonus);
    // Counts one enemy defeat, with the achievements for the 500th defeat and 12 in one tick.
    void CountDefeat();

    // The stage cell under a ground point, or nullptr outside the field.
    const Common::StageCell* GetCellAt(float x, float z) const;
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
    float spellGauge = 0.0f;
    int32_t shield = 0;
    int32_t shieldPerWave = 0;
    uint8_t gameState = 0;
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

private:
    ~SWorld() override;

    void BuildField(Field& field);
    void BuildTile(Field& field, int32_t tileX, int32_t tileY, const Common::StageCell& cell);
    void AddStageBody(Field& field, float x, float y, int32_t category, int32_t mask, int32_t layerMask);
    void StartLifeAndMoney(Field& field);
    void PlaceStageTraps();
    void PlaceWarpFloors();
    int32_t BestUpgrade(int32_t value) const;
    bool IsNearEntranceOrGoal(float x, float y) const;
    const std::vector<SObject*>& GatherResults(const SObject* excluded);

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
