#include "model/server/SEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Assert.h"
#include "base/DebugTrace.h"
#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/server/SItemPowerUp.h"
#include "model/server/SWorld.h"
#include "rts/CellMath.h"
#include "rts/PathRequest.h"
#include "rts/World.h"

namespace KwM::Game {
namespace {

constexpr int32_t kMiddleBossAge = 15;
constexpr int32_t kWalkPeriod = 60;
constexpr int32_t kRandomPhases = 50;
constexpr float kHuntStartDistance = 1000000.0f;
constexpr int32_t kPathExpansionLimit = 1000;
constexpr float kGoalRing = 96.0f;
constexpr float kEnemyKnockBackDecay = 0.8f;
constexpr float kKnockBackEnd = 0.01f;
constexpr float kHeldBackSpeed = 0.1f;
constexpr float kTrapReachBonus = 16.0f;
constexpr int32_t kComboTicks = 120;
constexpr int32_t kBetrayAchievement = 17;
constexpr uint8_t kStateCodeWalking = 1;
constexpr uint8_t kStateCodeAttacking = 3;

// Query filters of the target search.
constexpr int32_t kWithTrapsCategory = kQueryBit | kTrapBit;
constexpr int32_t kWithTrapsMask = kBarricadeBit | kHeroineSideBit;

constexpr const char16_t* kBulletSets[SEnemy::kSlotCount] = {u"_Bullet", u"_Bullet_Sub1", u"_Bullet_Sub2",
                                                            u"_Bullet_Spell"};

float HpOf(const SObject& object)
{
    const ObjectType type = object.GetObjectType();
    if (type == kObjectHeroine || type == kObjectEnemy || type == kObjectTrap) {
        return static_cast<const SHPObject&>(object).hp;
    }
    return 1.0f;
}

float GroundDistance(const SObject& a, const SObject& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

float Distance3(const SObject& a, const SObject& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool IsDecoy(const SObject* object)
{
    return object != nullptr && object->GetObjectType() == kObjectEnemy &&
           static_cast<const SEnemy*>(object)->GetEnemyKind() == SEnemy::kDecoyKind;
}

bool IsTrap(const SObject* object)
{
    return object != nullptr && object->GetObjectType() == kObjectTrap;
}

// Saturated, so that a long battle of large enemies cannot overflow the score.
int32_t SaturatedScore(double value)
{
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace

SEnemy::SEnemy() = default;

float SEnemy::GetSpeed() const
{
    if (state == kChasing || state == kAttacking) return std::max(baseSpeed, chaseSpeed);
    return baseSpeed;
}

void SEnemy::CreateBody()
{
    spawnX = x;
    spawnZ = z;
    SCharactor::CreateBody();
}

void SEnemy::LoadParameter(std::string_view prefix, int32_t bulletSlots)
{
    hp = maxHp = ReadParameter(prefix, u"_HP");
    baseSpeed = ReadParameter(prefix, u"_Speed");
    money = TruncateToInt32(ReadParameter(prefix, u"_Money"));
    spellPoints = ReadParameter(prefix, u"_SpellPoint");
    searchRadius = ReadParameter(prefix, u"_SearchingRadius");
    attackRadius = ReadParameter(prefix, u"_AttackingRadius");
    for (int32_t slot = 0; slot < std::min(bulletSlots, kSlotCount); ++slot) {
        std::string set(prefix);
        for (const char16_t* c = kBulletSets[slot]; *c != 0; ++c) set += static_cast<char>(*c);
        bullets[static_cast<size_t>(slot)].Load(set);
    }
}

void SEnemy::ApplyStageParameters(const Common::EnemyParameter& parameters, int32_t index)
{
    stageParameterIndex = index;
    const bool full = hp == maxHp;
    maxHp = std::trunc(parameters.hp * maxHp);
    if (full) hp = maxHp;
    baseSpeed *= parameters.speed;
    chaseSpeed *= parameters.speed;
    baseAttackFactor *= parameters.attack;
    BulletParameter& first = bullets[0];
    first.coolTime += parameters.coolTime;
    first.rigorTime += parameters.rigorTime;
    first.delayTime += parameters.delayTime;
    first.attackSpeed = static_cast<float>(TruncateToInt32(parameters.attackSpeed * first.attackSpeed));
    heroineAttackFactor = parameters.playerDamageEfficacy;
    trapAttackFactor = parameters.trapDamageEfficacy;
    slowEfficacy = parameters.slowEfficacy;
    stunEfficacy = parameters.stunEfficacy;
    mode = parameters.mode;
    isBoss = parameters.isBoss;
    isLarge = parameters.isLarge;
    canRestart = parameters.canRestart;
}

void SEnemy::OnDetached(SWorld& formerWorld)
{
    target = nullptr;
}

void SEnemy::SetTarget(SObject* object, int32_t slot)
{
    // The target it already holds starts the chase again too, as a new one would.
    target = object != nullptr ? ReferencePtr<SObject>::Share(object) : nullptr;
    const int32_t wanted = object != nullptr ? kChasing : kWalking;
    if (wanted != state) repathCountdown = repathPeriod;
    state = wanted;
    skillSlot = object != nullptr ? slot : -1;
    stateTicks = 0;
}

bool SEnemy::HasSlot(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount && bullets[static_cast<size_t>(slot)].loaded;
}

void SEnemy::SetState(int32_t value)
{
    stateTicks = 0;
    if (value != state) repathCountdown = repathPeriod;
    state = value;
}

void SEnemy::DropTarget()
{
    SetState(kWalking);
    SetTarget(nullptr, -1);
    skillSlot = -1;
}

void SEnemy::MoveTo(float toX, float toZ)
{
    if (body != nullptr) body->MoveTo(toX, toZ);
}

void SEnemy::StopBody()
{
    if (body != nullptr && body->GetPathState() == RTS::PathState::Following) body->StopMove();
}

bool SEnemy::Warp(float toX, float toZ)
{
    if (!SCharactor::Warp(toX, toZ)) return false;
    SetTarget(nullptr, -1);
    return true;
}

void SEnemy::ToggleBetray()
{
    if (!canBeTurned) return;
    // The clients count a turn once, when the enemy changes sides, not in every tick it stays turned.
    const bool turnsNow = hostileSeen == homeSide && hostile == homeSide;
    hostile = !homeSide;
    if (turnsNow && GetWorld() != nullptr) GetWorld()->Queue<Command_S2C_Achievement>().achievementNumber = kBetrayAchievement;
}

void SEnemy::Update()
{
    KW_ASSERT(body != nullptr);
    if (age == kMiddleBossAge && isBoss && isLarge) {
        const auto effect = MakeReference<SCharacterMiddleBossAffecter>();
        AddAffecter(SCharacterMiddleBossAffecter::kName, effect.get());
    }
    SearchPath();
    ApplySideChanges();
    ResetTickValues();
    UpdateState();
    SCharactor::Update();
    // A death in the character update has removed the body.
    if (body == nullptr) return;
    ShowAction();
    ApplyKnockBack();
}

void SEnemy::SearchPath()
{
    if (!pathRequest) return;
    if (pathSearchDelay > 0) --pathSearchDelay;
    if (pathSearchDelay > 0) return;
    SWorld& world = *GetWorld();
    if (homeSide && !flying && !passesTraps) {
        hasPath = false;
        if (routeIndex >= 0 && routeIndex < static_cast<int32_t>(world.GetGoalCount()))
            hasPath = FindsWay(world.GetGoal(routeIndex));
        if (Kw::DebugTrace::enabled) std::fputs(hasPath ? "HasPath\n" : "Has not Path\n", stdout);
    } else {
        hasPath = true;
    }
    // Only a walk is planned on the field as it was. A chase or an attack goes on: its walks are
    // ordered again as it goes, and the has-path flag itself decides what becomes of a trap held as
    // a target and of the next blow's kind.
    if (state == kWalking) WalkAfresh();
    pathRequest = false;
}

bool SEnemy::FindsWay(const Common::StagePoint& goal) const
{
    RTS::PathResult result;
    GetWorld()->GetField(fieldNumber)->GetRTSWorld().FindPath(0, WayCheckRequest(goal), result);
    return result.status == RTS::kPathFound;
}

// Whether the goal can be reached at all from where the enemy stands, on the ground layer.
RTS::PathRequest SEnemy::WayCheckRequest(const Common::StagePoint& goal) const
{
    RTS::PathRequest request;
    request.expansionLimit = kPathExpansionLimit;
    request.startX = x;
    request.startY = z;
    request.searcherKey = body->routeKey;
    request.goalX = goal.x;
    request.goalY = goal.y;
    request.goalMinRadius = 0.0f;
    request.goalMaxRadius = kGoalRing;
    return request;
}

bool SEnemy::ChecksWayNow() const
{
    return pathRequest && pathSearchDelay <= 1 && homeSide && !flying && !passesTraps;
}

std::optional<Common::StagePoint> SEnemy::RouteGoal() const
{
    const SWorld& world = *GetWorld();
    if (body == nullptr || routeIndex < 0 || routeIndex >= static_cast<int32_t>(world.GetGoalCount())) return std::nullopt;
    return world.GetGoal(routeIndex);
}

void SEnemy::GuessWayCheck(std::vector<RTS::PathRequest>& checks) const
{
    const std::optional<Common::StagePoint> goal = RouteGoal();
    if (goal && ChecksWayNow()) checks.push_back(WayCheckRequest(*goal));
}

void SEnemy::GuessWalk(std::array<std::vector<RTS::PathRequest>, kPathLayers>& byLayer) const
{
    const std::optional<Common::StagePoint> goal = RouteGoal();
    if (!goal) return;
    const bool searchesNow = pathRequest && pathSearchDelay <= 1;
    // A new walk, or a walk that heads for the goal again this tick; an enemy engaged with a target
    // walks neither.
    const bool walksAgain = searchesNow || repathCountdown >= repathPeriod || stateTicks % kWalkPeriod == 0;
    if (state != kWalking || !walksAgain || !hostileSeen) return;
    // The way check picks the layer the body walks on (ResetTickValues).
    const int32_t layer = !ChecksWayNow() ? body->GetFieldIndex() : FindsWay(*goal) ? 0 : 1;
    if (layer < 0 || layer >= kPathLayers) return;
    const RTS::World& rts = body->GetWorld();
    RTS::PathRequest& walk = byLayer[layer].emplace_back();
    walk.startX = body->GetX();
    walk.startY = body->GetY();
    walk.searcherKey = body->routeKey;
    walk.goalX = RTS::ClampedCoordinate(goal->x, rts.MinCoordinate(), rts.MaxCoordinate());
    walk.goalY = RTS::ClampedCoordinate(goal->y, rts.MinCoordinate(), rts.MaxCoordinate());
}

void SEnemy::ApplySideChanges()
{
    const bool sideChanged = hostile != hostileSeen;
    if (retreat == retreatSeen && !sideChanged) return;
    retreatSeen = retreat;
    hostileSeen = hostile;
    WalkAfresh();
    if (sideChanged && body != nullptr) body->SetCollisionCategory(GetCollisionGroup());
}

// A walking enemy holds no target: one kept from before would stay in reach of nothing that
// checks it (an ally waiting on it would never walk out), and the next search finds it again
// when it is still there. An enemy already walking keeps counting its state ticks, so that the
// search the walk was due to make is not put off; its next move order follows at once.
void SEnemy::WalkAfresh()
{
    StopBody();
    if (state == kWalking) {
        repathCountdown = repathPeriod;
    } else {
        SetState(kWalking);
    }
    target = nullptr;
    skillSlot = -1;
}

void SEnemy::ResetTickValues()
{
    currentSpeed = GetSpeed();
    attackFactor = baseAttackFactor;
    damageTakenFactor = 1.0f;
    retreat = false;
    mayAct = true;
    hostile = homeSide;
    if ((knockBackX != 0.0f || knockBackZ != 0.0f) && !canBeKnockedBack) currentSpeed *= kHeldBackSpeed;
    UpdateAffecters();
    for (int32_t& coolDown : coolDowns) {
        if (coolDown > 0) --coolDown;
    }
    // Barricades mark only layer 0: an enemy without a way round them walks on layer 1 to reach one.
    if (!flying && !passesTraps) body->SetFieldIndex(hasPath ? 0 : 1);
}

void SEnemy::UpdateState()
{
    // A state entered here runs at once: a target found while walking is chased, and attacked
    // when it is in reach, in the same tick.
    if (state == kWalking) Walk();
    if (state == kChasing) Chase();
    if (state == kAttacking) Attack();
    // In every state, walking too: an attack broken off (a stun, a side change) leaves the timer
    // running, and an enemy that leaves its target after an attack searches only once it is 0.
    if (attackTimer > 0) --attackTimer;
    ++stateTicks;
}

template <class Accept>
SObject* SEnemy::Nearest(ObjectType type, Accept&& accept) const
{
    SObject* best = nullptr;
    float bestDistance = kHuntStartDistance;
    for (const ReferencePtr<SObject>& object : GetWorld()->GetField(0)->Group(type)) {
        if (!object || !accept(*object)) continue;
        const float distance = Distance3(*this, *object);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = object.get();
        }
    }
    return best;
}

void SEnemy::Walk()
{
    if (hostileSeen) {
        WalkHostile();
    } else {
        WalkTurned();
    }
    if (body->GetPathState() != RTS::PathState::Following) ++repathCountdown;
    const bool mayLookNow = !leavesTargetAfterAttack || attackTimer == 0;
    if (IsPeriodTick(stateTicks, targetSearchPeriod) && searchRadius > 0.0f && mayAct && mayLookNow) SearchTarget();
}

void SEnemy::WalkHostile()
{
    SWorld& world = *GetWorld();
    const bool due = repathCountdown >= repathPeriod || stateTicks % kWalkPeriod == 0;
    if (!due || routeIndex < 0 || routeIndex >= static_cast<int32_t>(world.GetGoalCount())) return;
    const SObject* heroine = huntsHeroines ? Nearest(kObjectHeroine, [](const SObject&) { return true; }) : nullptr;
    if (retreatSeen) {
        MoveTo(spawnX, spawnZ);
    } else if (heroine != nullptr) {
        MoveTo(heroine->x, heroine->z);
    } else {
        const Common::StagePoint goal = world.GetGoal(routeIndex);
        MoveTo(goal.x, goal.y);
    }
    repathCountdown = 0;
}

void SEnemy::WalkTurned()
{
    const bool due = repathCountdown >= repathPeriod || stateTicks % kWalkPeriod == randomPhase;
    if (!due || !huntsHeroines) return;
    const SObject* enemy = Nearest(kObjectEnemy, [](const SObject& object) {
        return static_cast<const SEnemy&>(object).hostile;
    });
    if (enemy != nullptr) MoveTo(enemy->x, enemy->z);
    randomPhase = static_cast<int32_t>(GetWorld()->Random() * kRandomPhases);
    repathCountdown = 0;
}

void SEnemy::SearchTarget()
{
    for (int32_t slot = kSlotCount - 1; slot >= 0; --slot) {
        if (TrySlot(slot)) return;
    }
}

bool SEnemy::TrySlot(int32_t slot)
{
    const BulletParameter& parameters = bullets[static_cast<size_t>(slot)];
    if (!parameters.loaded || coolDowns[static_cast<size_t>(slot)] != 0) return false;
    if (parameters.isRangeInfinity) {
        skillSlot = slot;
        SetState(kAttacking);
        return true;
    }
    SWorld& world = *GetWorld();
    const bool lookForTraps = hostileSeen && !hasPath;
    const int32_t category = lookForTraps ? kWithTrapsCategory : kQueryBit;
    const int32_t mask = !hostileSeen ? kHostileEnemyBit : lookForTraps ? kWithTrapsMask : kHeroineSideBit;
    const std::vector<SObject*>& found = world.QueryObjects(category, mask, x, z, searchRadius, this);
    SObject* chosen = nullptr;
    if (lookForTraps) {
        const auto trap = std::find_if(found.begin(), found.end(), [](SObject* o) { return IsTrap(o); });
        if (trap != found.end()) chosen = *trap;
    }
    if (chosen == nullptr) {
        const auto any = std::find_if(found.begin(), found.end(), [](SObject* o) {
            return o != nullptr &&
                   (o->GetObjectType() != kObjectEnemy || static_cast<const SEnemy*>(o)->canBeTargeted);
        });
        if (any != found.end()) chosen = *any;
    }
    if (chosen == nullptr) return false;
    SetTarget(chosen, slot);
    return true;
}

void SEnemy::Chase()
{
    SObject* chased = target.get();
    const bool decoy = IsDecoy(chased);
    const bool trap = IsTrap(chased);
    const bool lost = chased == nullptr || chased->GetWorld() == nullptr || HpOf(*chased) <= 0.0f;
    if (lost || !HasSlot(skillSlot)) {
        DropTarget();
        return;
    }
    // A decoy or a trap in the way is held on to while the first slot cools down.
    const bool holdsThroughCoolDown = skillSlot == 0 && (decoy || (trap && !hasPath));
    const bool coolingDown = coolDowns[static_cast<size_t>(skillSlot)] > 0 && !holdsThroughCoolDown;
    const float reach = decoy ? static_cast<const SEnemy*>(chased)->attackRadius : searchRadius;
    // Along the ground, as the search found it: a flyer above a heroine within its search radius
    // holds on to her.
    const float distance = GroundDistance(*this, *chased);
    if (coolingDown || !mayAct || distance > reach || (trap && hasPath)) {
        DropTarget();
        return;
    }
    const bool walkNow = decoy ? stateTicks == 0 : stateTicks % kWalkPeriod == 0;
    // A target already in reach is waited for where the enemy stands: a walk ordered before the
    // chase began (in the tick its search found the target) would carry it away from the target
    // while an attack broken off counts down.
    if (walkNow && distance >= attackRadius) {
        MoveTo(chased->x, chased->z);
    } else if (walkNow) {
        StopBody();
    }
    if (attackTimer == 0 && distance < attackRadius + (trap ? kTrapReachBonus : 0.0f)) SetState(kAttacking);
}

void SEnemy::Attack()
{
    if (!mayAct || !HasSlot(skillSlot)) {
        DropTarget();
        return;
    }
    const BulletParameter& parameters = bullets[static_cast<size_t>(skillSlot)];
    // The timer counts whole ticks from the whole part of delay and rigor together; the attack
    // moment is the tick at which it equals the rigor, so a rigor with a fraction has none. Negative
    // times from the stage's additions would never meet the timer and count as 0.
    const float rigor = std::max(parameters.rigorTime, 0.0f);
    const float delay = std::max(parameters.delayTime, 0.0f);
    if (stateTicks == 0) {
        attackTimer = TruncateToInt32(delay + rigor);
        StopBody();
    }
    const auto timer = static_cast<float>(attackTimer);
    if (timer > rigor && target && !holdsFacingWhileAttacking) TurnTowards(target->x, target->z);
    if (timer == rigor) {
        const int32_t skill = hasPath ? skillSlot : kSkillWithoutPath;
        if (reportsAttacks) {
            auto& command = GetWorld()->Queue<Command_S2C_Attack>();
            command.objectId = objectId;
            command.skillNumber = skill;
        }
        coolDowns[static_cast<size_t>(skillSlot)] = std::max(TruncateToInt32(parameters.coolTime), 0);
        UseSkill(skill);
    }
    if (attackTimer == 0) {
        if (leavesTargetAfterAttack) {
            DropTarget();
        } else {
            SetState(kChasing);
        }
    }
}

void SEnemy::ShowAction()
{
    if (state == kAttacking) {
        SetActionState(kStateCodeAttacking);
    } else if (x != previousX || z != previousZ) {
        SetActionState(kStateCodeWalking);
        TurnTowards(x + (x - previousX), z + (z - previousZ));
    } else {
        SetActionState(0);
    }
}

void SEnemy::ApplyKnockBack()
{
    if (knockBackX == 0.0f && knockBackZ == 0.0f) return;
    if (canBeKnockedBack) GetWorld()->Shove(*this, knockBackX, knockBackZ);
    knockBackX *= kEnemyKnockBackDecay;
    knockBackZ *= kEnemyKnockBackDecay;
    if (std::hypot(knockBackX, knockBackZ) < kKnockBackEnd) knockBackX = knockBackZ = 0.0f;
}

void SEnemy::OnDeath()
{
    SWorld* world = GetWorld();
    if (world == nullptr) return;
    world->AddPoints(money, true);
    PayRewards();
    DropItem();
    if (hostile) ReportDefeat();
}

void SEnemy::PayRewards()
{
    SWorld& world = *GetWorld();
    const size_t players = world.GetStageUserParameter() != nullptr ? world.GetStageUserParameter()->setups.size() : 0;
    const float points = std::trunc(spellPoints);
    for (size_t i = 0; i < players; ++i)
        world.spellGauge = std::clamp(world.spellGauge + points, 0.0f, SWorld::kSpellGaugeMax);
}

void SEnemy::DropItem()
{
    SWorld& world = *GetWorld();
    const Common::StageCell* cell = world.GetCellAt(x, z);
    if (cell == nullptr || cell->type != Common::StageCell::kGround || world.GetTileHeight(x, z) > 0.0f) return;
    if (!dropsItems || !world.powerUpDropsEnabled || world.powerUpsDropped >= world.powerUpBudget) return;
    ++world.powerUpsDropped;
    const auto item = MakeReference<SItemPowerUp>();
    world.PutAt(*item, x, y, z);
    world.AddObject(item.get(), 0);
}

void SEnemy::ReportDefeat()
{
    SWorld& world = *GetWorld();
    world.CountDefeat();
    const int32_t kinds = static_cast<int32_t>(GetDamageKinds().size());
    const double weight = std::max(kinds, 1);
    ++world.comboCount;
    world.comboTimer = kComboTicks;
    world.score = SaturatedScore(world.score + std::trunc(std::trunc(weight * maxHp) * (world.comboChain * 0.1 + 1.0)));
    ++world.comboChain;
    auto& command = world.Queue<Command_S2C_Die>();
    command.objectId = objectId;
    command.money = money;
    command.scoreWeight = kinds;
    command.comboCount = world.comboCount;
}

}  // namespace KwM::Game
