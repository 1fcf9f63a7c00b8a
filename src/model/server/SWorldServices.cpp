/*
 * Answers lookups, collision queries and placement requests for the server world, and keeps its
 * money and defeat count. Queries run against the collision world of field 0 and end in
 * GatherResults, which fills one list that the next query overwrites. CanPlaceTrap feeds such
 * queries to the placement rules; PlaceTrap relies on its answer and, for a summoner, hands over
 * to SpawnEnemyNear, which finds a spot, sets the enemy up and then adds it to field 0. The price
 * is taken through AddPoints after the object has been added, so a failed placement costs nothing.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Assert.h"
#include "model/command/ServerCommands.h"
#include "model/common/Angles.h"
#include "model/common/CollisionGroups.h"
#include "model/rules/PlacementRule.h"
#include "model/server/SCharactor.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr float kSummonRadius = 64.0f;
constexpr float kPathSearchSpread = 120.0f;
constexpr int32_t kDefeatsAchievementCount = 500;
constexpr int32_t kDefeatsAchievement = 11;
constexpr int32_t kDefeatsInOneTickCount = 12;
constexpr int32_t kDefeatsInOneTickAchievement = 12;

}  // namespace

// Searches the heroines and enemies of every field and does not look at their HP, so a character
// at 0 HP is still found while its field holds it.
SCharactor* SWorld::FindCharacterById(int32_t objectId) const
{
    for (const auto& field : fields) {
        for (const ObjectType type : {kObjectHeroine, kObjectEnemy}) {
            for (const auto& object : field->Group(type)) {
                if (object && object->objectId == objectId) return static_cast<SCharactor*>(object.get());
            }
        }
    }
    return nullptr;
}

// Unlike the character lookup this passes over traps without HP, so a trap whose HP LoadStateBytes
// has just zeroed can no longer be found.
STrap* SWorld::FindTrapById(int32_t objectId) const
{
    for (const auto& field : fields) {
        for (const auto& object : field->Group(kObjectTrap)) {
            auto* trap = static_cast<STrap*>(object.get());
            if (trap != nullptr && trap->objectId == objectId && trap->hp > 0.0f) return trap;
        }
    }
    return nullptr;
}

SPlayer* SWorld::FindObjectByOwner(int32_t playerNumber, int32_t fieldNumber) const
{
    const Field* field = GetField(fieldNumber);
    if (field == nullptr) return nullptr;
    for (const auto& object : field->Group(kObjectHeroine)) {
        auto* heroine = static_cast<SPlayer*>(object.get());
        // The player number alone is not enough: the object must also have its heroine flag set.
        if (heroine != nullptr && heroine->playerNumber == playerNumber && heroine->heroine) return heroine;
    }
    return nullptr;
}

int32_t SWorld::AttackLevel(int32_t playerNumber, int32_t type) const
{
    const Field* field = GetField(0);
    // The counters lie in one flat table with kPowerUpSlots entries per player, so type 2 of
    // player 1 is entry kPowerUpSlots + 2. The index is worked out in 64 bits, so a huge player
    // number fails the range check instead of wrapping into the table.
    const int64_t entry = static_cast<int64_t>(playerNumber) * kPowerUpSlots + type;
    if (field == nullptr || playerNumber < 0 || type < 0 || type >= kPowerUpSlots ||
        entry >= static_cast<int64_t>(field->powerUpCounters.size())) {
        return 0;
    }
    return field->powerUpCounters[static_cast<size_t>(entry)];
}

Common::StageRect SWorld::GetEntrance(int32_t index) const
{
    KW_ASSERT(index < static_cast<int32_t>(entrances.size()));
    KW_ASSERT(index >= 0);
    return entrances[static_cast<size_t>(index)];
}

Common::StagePoint SWorld::GetGoal(int32_t index) const
{
    KW_ASSERT(index < static_cast<int32_t>(goals.size()));
    KW_ASSERT(index >= 0);
    return goals[static_cast<size_t>(index)];
}

// Turns the hits of the collision world into their owners. The returned reference is to the shared
// queryResults, so use or copy it before the next query. It reads fields[0] unchecked: callers
// must make sure that there is a field.
const std::vector<SObject*>& SWorld::GatherResults(const SObject* excluded)
{
    RTS::World& rts = fields[0]->GetRTSWorld();
    rts.GatherCollisions();
    queryResults.clear();
    for (void* owner : rts.CollidedOwners()) {
        auto* object = static_cast<SObject*>(owner);
        if (excluded == nullptr || object != excluded) queryResults.push_back(object);
    }
    return queryResults;
}

const std::vector<SObject*>& SWorld::QueryObjects(int32_t category, int32_t mask, float x, float y, float radius,
                                                  const SObject* excluded)
{
    queryResults.clear();
    if (fields.empty()) return queryResults;
    RTS::CollisionWorld& collision = fields[0]->GetRTSWorld().GetCollisionWorld();
    // Hits of an earlier query must go first, since GatherResults works on whatever this list
    // holds.
    collision.Results().clear();
    collision.QueryCircle(x, y, radius, RTS::CollisionFilter{category, mask}, collision.Results());
    return GatherResults(excluded);
}

const std::vector<SObject*>& SWorld::QueryArea(int32_t category, int32_t mask, float x, float y, float width,
                                               float height, float angleDegrees)
{
    queryResults.clear();
    if (fields.empty()) return queryResults;
    RTS::CollisionWorld& collision = fields[0]->GetRTSWorld().GetCollisionWorld();
    collision.Results().clear();
    collision.QueryBox(x, y, width, height, angleDegrees / 180.0f * 3.1415f, RTS::CollisionFilter{category, mask},
                       collision.Results());
    return GatherResults(nullptr);
}

bool SWorld::IsFreeFor(float x, float y, const SCharactor* character)
{
    if (character == nullptr || character->GetBody() == nullptr) return false;
    // Tests with the character's own group and mask, so only what it would collide with counts.
    // Nobody is excluded from the query.
    return QueryObjects(character->GetCollisionGroup(), character->GetCollisionMask(), x, y, character->placementRadius)
        .empty();
}

bool SWorld::PlaceNear(SCharactor* character, float x, float y, float maxRadius)
{
    // The position is settled before the character joins the field; if no free point lies within
    // maxRadius, it is not added at all.
    if (character == nullptr || !PutUnit(*character, x, y, maxRadius)) return false;
    return AddObject(character, 0);
}

bool SWorld::SpawnEnemyNear(SEnemy* enemy, float x, float y, int32_t parameterIndex, float maxRadius)
{
    if (enemy == nullptr || !PutUnit(*enemy, x, y, maxRadius)) return false;
    enemy->SetLevel(1);
    // A negative index, as PlaceTrap passes for a summon, leaves the enemy at plain level 1
    // without stage parameters.
    if (parameterIndex >= 0 && stage && parameterIndex < static_cast<int32_t>(stage->enemyParameters.size())) {
        enemy->ApplyStageParameters(stage->enemyParameters[static_cast<size_t>(parameterIndex)], parameterIndex);
    }
    if (!AddObject(enemy, 0)) return false;
    if (enemy->cutinBoss || enemy->companionBoss) bossWatch = true;
    // This has to follow AddObject: the cut-in is tied to the enemy by its object id, and an enemy
    // without one gets it on being admitted to the field.
    if (enemy->cutinBoss) StartBossCutin(*enemy);
    enemy->stageArgument = parameterIndex;
    return true;
}

bool SWorld::CanPlaceTrap(const STrap& trap, float x, float y)
{
    Field* field = GetField(0);
    if (field == nullptr || !stage) return false;
    const auto anything = [this](int32_t bits, float px, float py) {
        // The box is one tile wide and high and asks for a single kind of body. The list is tested
        // at once, so the next query may reuse it.
        return !QueryArea(bits, bits, px, py, kTileSize, kTileSize, 0.0f).empty();
    };
    const Rules::PlacementQueries queries{
        .money = field->money,
        .ground = *stage,
        .entrances = entrances,
        .goals = goals,
        .trapStandsAt = [&anything](float px, float py) { return anything(kTrapBit, px, py); },
        .wallAt = [&anything](float px, float py) { return anything(kWallBit, px, py); },
    };
    return Rules::JudgePlacement(queries, {trap.GetCost(), trap.tower, trap.summoner}, x, y) ==
           Rules::Placement::kAllowed;
}

bool SWorld::PlaceTrap(STrap* trap, float x, float y, float directionX, float directionY)
{
    if (trap == nullptr) return false;
    // Snap the direction to the nearer axis (a tie keeps y); a zero direction faces +x.
    if (std::fabs(directionX) > std::fabs(directionY)) {
        directionY = 0.0f;
    } else {
        directionX = 0.0f;
    }
    // At most one component is left here: (3, -4) became (0, -4), has length 4 and ends as (0,
    // -1).
    const float length = std::hypot(directionX, directionY);
    if (length > 0.0f) {
        directionX /= length;
        directionY /= length;
    } else {
        directionX = 1.0f;
    }
    if (!CanPlaceTrap(*trap, x, y)) return false;
    const int32_t cost = trap->GetCost();
    // A summoner never enters the field itself: it makes an enemy, which may stand up to
    // kSummonRadius away from the chosen point.
    if (trap->summoner) {
        ReferencePtr<SEnemy> enemy = trap->MakeSummonedEnemy();
        if (!enemy) return false;
        // Paid only once the summon has found its place.
        if (!SpawnEnemyNear(enemy.get(), x, y, -1, kSummonRadius)) return false;
        AddPoints(-cost, true);
        return true;
    }
    // A trap goes exactly where CanPlaceTrap judged it, with no search for a free point nearby.
    PutAt(*trap, x, 0.0f, y);
    trap->facingX = directionX;
    trap->facingZ = directionY;
    if (!AddObject(trap, 0)) return false;
    // A negative amount takes the branch of AddPoints that ignores the bonus, so the full price is
    // paid whatever the flag says.
    AddPoints(-cost, true);
    return true;
}

void SWorld::StartBossCutin(SEnemy& enemy)
{
    bossCutin = true;
    cutinBossId = enemy.objectId;
    auto& command = Queue<Command_S2C_BossCutin>();
    command.bossId = enemy.objectId;
    command.finished = 0;
}

void SWorld::InvalidateEnemyPaths()
{
    Field* field = GetField(0);
    if (field == nullptr) return;
    field->ForEach(kObjectEnemy, [this](SObject& object) {
        auto& enemy = static_cast<SEnemy&>(object);
        enemy.pathRequest = true;
        // Each enemy draws its own delay, which spreads the path searches over time instead of
        // having them all run at once.
        enemy.pathSearchDelay = static_cast<int32_t>(Random() * kPathSearchSpread);
    });
}

void SWorld::AddPoints(int32_t amount, bool withBonus)
{
    Field* field = GetField(0);
    if (field == nullptr) return;
    // The money saturates: a long stage must not wrap it round.
    const auto saturate = [](double value) {
        return static_cast<int32_t>(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                                               double(std::numeric_limits<int32_t>::max())));
    };
    if (amount < 0) {
        field->money = saturate(static_cast<double>(field->money) + amount);
        return;
    }
    const int32_t bonus = withBonus ? BestUpgrade(kPlayerUpgradeMoneyBonus) : 0;
    // Each bonus level adds 2 percent to a gain, and the new total is cut to a whole number: level
    // 3, a gain of 55 and 100 money give 58.3 + 100, stored as 158.
    field->money = saturate(std::trunc((bonus * 0.02 + 1.0) * amount + field->money));
}

void SWorld::CountDefeat()
{
    ++totalDefeats;
    ++defeatsThisTick;
    // Both tests ask for equality, so going past a threshold does not queue the achievement again.
    if (totalDefeats == kDefeatsAchievementCount) Queue<Command_S2C_Achievement>().achievementNumber = kDefeatsAchievement;
    if (defeatsThisTick == kDefeatsInOneTickCount) {
        Queue<Command_S2C_Achievement>().achievementNumber = kDefeatsInOneTickAchievement;
    }
}

}  // namespace KwM::Game
