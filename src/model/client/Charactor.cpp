/*
 * Moves a client character towards the poses the server reports, keeps its timed effects and
 * handles its hits and death. Update has the world ease it, promotes a queued pose once the
 * current one is reached, then steps the body and copies its position back. The body is flat: its
 * y is the character's z. OnLocalHit leaves hp alone and only reports damage; SetHP stores hp, and
 * its first value at or below zero runs the death handlers and drops the body.
 */
#include "model/client/Charactor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Assert.h"
#include "model/client/Enemy.h"
#include "model/client/PlacementKey.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/Angles.h"
#include "model/factory/Generator.h"

namespace KwM::Game {
namespace {

// Bullet kinds form three ranges in ScaledAttack: below 89 the heroine factor applies, from 89 to
// 101 the trap factor, and from 102 neither.
constexpr uint8_t kFirstTrapBulletKind = 89;
constexpr uint8_t kFirstEnemyBulletKind = 102;
// Lethal amounts stay whole even on a character whose shown damage is capped low.
constexpr int32_t kLethalAmount = 10000;
constexpr int32_t kSmallestShownCap = 10;

// Truncation toward zero that saturates instead of overflowing; NaN counts as 0.
int32_t TruncateToInt(float value)
{
    // Casting NaN or a float outside the int32_t range is undefined, so those values are caught
    // first. The literal 2147483647.0f rounds up to 2147483648, hence the >= test.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

Charactor::~Charactor() = default;

void Charactor::SetPosition(const PlacementKey& key, float newX, float newY, float newZ)
{
    StorePosition(key, newX, newY, newZ);
    if (body_ != nullptr) {
        body_->SetX(key, newX);
        body_->SetY(key, newZ);
    }
}

// Needs a world whose field fieldNumber exists, because the body is built in that field's RTS
// world at the current x and z.
void Charactor::CreateBody()
{
    World::Field* field = GetWorld()->GetField(fieldNumber);
    KW_ASSERT(field != nullptr);
    body_.reset(new RTS::RTSObject(field->GetRTSWorld(), x, z));
    body_->SetOwner(static_cast<Object*>(this));
    body_->SetCollisionCircle(kBodyRadius);
    body_->SetCollisionCategory(GetCollisionGroup());
    body_->SetCollisionMask(GetCollisionMask());
    body_->SetInWorld(true);
    body_->Activate();
}

void Charactor::DestroyBody()
{
    if (body_ == nullptr) return;
    body_->SetInWorld(false);
    body_->Activate();
    body_.reset();
}

void Charactor::Update()
{
    // A character that died during a pass has dropped its body; its removal follows the pass.
    if (dead_) return;
    KW_ASSERT(body_ != nullptr);
    // Easing runs before the queue is checked, so the step that reaches the current target also
    // promotes the waiting one, and the next Update moves on without an idle step.
    GetWorld()->Ease(*this);
    if (pending_ && smoothingStep_ >= kSmoothingSteps) {
        target_.x = pendingTarget_.x;
        target_.y = pendingTarget_.y;
        target_.z = pendingTarget_.z;
        smoothingStep_ = 0;
        pending_ = false;
    }
    body_->Update();
    ++age;
    x = body_->GetX();
    z = body_->GetY();
}

// Covers the remaining distance to the target in equal parts over the steps left.
void Charactor::EaseTowardsTarget(const PlacementKey& key)
{
    if (smoothingStep_ >= kSmoothingSteps) return;
    // From x 0 towards 20, step 0 moves 20/10 = 2, step 1 moves 18/9 = 2, and step 9 divides by 1
    // and lands on the target. The check above keeps the divisor at 1 or more.
    const float parts = static_cast<float>(kSmoothingSteps - smoothingStep_);
    SetPosition(key, x + (target_.x - x) / parts, y + (target_.y - y) / parts, z + (target_.z - z) / parts);
    facingX += (target_.facingX - facingX) / parts;
    facingZ += (target_.facingZ - facingZ) / parts;
    // Blending two unit directions shortens the vector, so it is brought back to length 1.
    // Opposite directions can meet at zero length, which is left alone to avoid dividing by zero.
    const float lengthSquared = facingX * facingX + facingZ * facingZ;
    if (std::fabs(lengthSquared - 1.0f) > 0.001f && lengthSquared > 0.0f) {
        const float length = std::sqrt(lengthSquared);
        facingX /= length;
        facingZ /= length;
    }
    ++smoothingStep_;
}

void Charactor::MoveBy(const PlacementKey& key, float dx, float dz, bool separating)
{
    if (body_ == nullptr) return;
    body_->MoveBy(key, dx, dz, separating);
    // The body may refuse or shorten the move, so the position is read from it, not summed from dx
    // and dz.
    x = body_->GetX();
    z = body_->GetY();
}

void Charactor::TurnTowards(float directionX, float directionZ)
{
    const float current = std::atan2(facingZ, facingX);
    // From 3.0 towards -3.0 the difference is -6.0, so the target becomes about 3.28 and the turn
    // goes forward by 0.28, within the default turnSpeed of 0.314, instead of back through zero.
    float target = std::atan2(directionZ, directionX);
    while (target - current > kRoundedPi) target -= kRoundedTwoPi;
    while (target - current < -kRoundedPi) target += kRoundedTwoPi;
    float angle = current;
    if (target > current) angle = std::min(target, current + turnSpeed);
    if (target < current) angle = std::max(target, current - turnSpeed);
    const float length = std::hypot(facingX, facingZ);
    facingX = std::cos(angle) * length;
    facingZ = std::sin(angle) * length;
    const float newLength = std::hypot(facingX, facingZ);
    if (newLength > 0.0f) {
        facingX /= newLength;
        facingZ /= newLength;
    }
}

void Charactor::SetTarget(const PlacementKey& key, float targetX, float targetY, float targetZ, float newFacingX,
                          float newFacingZ)
{
    const Pose pose{targetX, targetY, targetZ, newFacingX, newFacingZ};
    // Past step 5 the rest of the current easing is given up and the new pose is approached from
    // wherever the character stands. The initial step of 100 sends the first state this way.
    if (smoothingStep_ > 5) {
        target_ = pose;
        smoothingStep_ = 0;
        pending_ = false;
        return;
    }
    // A further state while one waits makes the waiting pose the current target and restarts the
    // easing, so at most one pose is queued.
    if (pending_) {
        target_ = pendingTarget_;
        smoothingStep_ = 0;
    }
    pendingTarget_ = pose;
    pending_ = true;
}

void Charactor::SetHP(float value)
{
    hp = value;
    // A character dies once: later states of a removed mirror change nothing more.
    if (value > 0.0f || dead_) return;
    // Set before the handlers run, so that a SetHP call from one of them returns above instead of
    // repeating the death.
    dead_ = true;
    // Leaving the world may release the last reference other than the caller's.
    const auto keep = ReferencePtr<Charactor>::Share(this);
    OnDeath(lastHitDirection);
    World* world = GetWorld();
    if (escaped && GetObjectType() == kObjectEnemy) {
        if (world != nullptr && world->callbacks.enemyEscaped) world->callbacks.enemyEscaped(static_cast<Enemy&>(*this));
    } else if (onDeath) {
        onDeath(*this, lastHitDirection);
    }
    if (world != nullptr) world->RemoveObject(this, 0);
    DestroyBody();
}

bool Charactor::IncVisualAffecter(uint8_t type)
{
    HPObject::IncVisualAffecter(type);
    return false;
}

bool Charactor::DecVisualAffecter(uint8_t type)
{
    HPObject::DecVisualAffecter(type);
    return false;
}

bool Charactor::IncObjectAffecter(uint8_t type)
{
    if (!HPObject::IncObjectAffecter(type)) return false;
    if (ReferencePtr<CharactorAffecter> affecter = MakeAffecter(type)) {
        if (const char* name = affecter->GetName()) AddAffecter(name, affecter.get());
    }
    return false;
}

bool Charactor::DecObjectAffecter(uint8_t type)
{
    if (!HPObject::DecObjectAffecter(type)) return false;
    // A prototype of the type tells the name its stored effect goes by.
    if (ReferencePtr<CharactorAffecter> prototype = MakeAffecter(type)) {
        if (const char* name = prototype->GetName()) RemoveAffecter(name);
    }
    return false;
}

ReferencePtr<CharactorAffecter> Charactor::MakeAffecter(uint8_t type) const
{
    const World* world = GetWorld();
    if (world == nullptr) return nullptr;
    const std::shared_ptr<Generator> generator = world->GetGenerator();
    if (generator == nullptr || !generator->clientAffecters.Has(type)) return nullptr;
    return generator->clientAffecters.Create(type);
}

CharactorAffecter* Charactor::FindAffecter(const std::string& name) const
{
    const auto found = affecters_.find(name);
    return found == affecters_.end() ? nullptr : found->second.get();
}

bool Charactor::AddAffecter(const std::string& name, CharactorAffecter* affecter)
{
    if (affecter == nullptr || hp <= 0.0f || affecters_.contains(name)) return false;
    affecters_.emplace(name, ReferencePtr<CharactorAffecter>::Share(affecter));
    if (affecter->visualAffecterType != 0) IncVisualAffecter(affecter->visualAffecterType);
    return true;
}

void Charactor::RemoveAffecter(const std::string& name)
{
    affecters_.erase(name);
}

void Charactor::UpdateAffecters()
{
    // An effect may add or remove effects while it applies: walk a copy.
    std::vector<ReferencePtr<CharactorAffecter>> current;
    current.reserve(affecters_.size());
    for (const auto& [name, affecter] : affecters_) current.push_back(affecter);
    // The copied references keep an effect alive if another removes it, and it still applies in
    // this step. One added during the walk is not applied until the next call.
    for (const auto& affecter : current) {
        affecter->Apply(*this);
        affecter->AddFrames(-1);
    }
    for (auto entry = affecters_.begin(); entry != affecters_.end();) {
        CharactorAffecter& affecter = *entry->second;
        // Frames are counted down after Apply, so an effect with 1 frame left applies once more
        // and is dropped in the same call.
        if (affecter.GetRemainingFrames() >= 1) {
            ++entry;
            continue;
        }
        if (affecter.visualAffecterType != 0) DecVisualAffecter(affecter.visualAffecterType);
        entry = affecters_.erase(entry);
    }
}

void Charactor::OnLocalHit(int32_t hitPlayerNumber, const ClientDamageInfo& damage)
{
    if (hp <= 0.0f) return;
    World* world = GetWorld();
    int32_t amount = damage.attack;
    // Only the peer whose bullet hit reports it; the others show the raw attack.
    if (world != nullptr && hitPlayerNumber == world->localPlayerNumber) {
        // The server gets the scaled amount uncapped; damageCap limits only what ReportDamage
        // shows.
        amount = ScaledAttack(damage);
        auto command = MakeReference<Command_C2S_Damage>();
        command->targetId = objectId;
        command->damage = amount;
        command->attackerPlayerNumber = hitPlayerNumber;
        command->damageAttribute = damage.kind;
        command->knockBackX = damage.knockBackX;
        command->knockBackY = damage.knockBackZ;
        command->hitX = damage.directionX;
        command->hitHeight = damage.directionY;
        command->hitY = damage.directionZ;
        world->SendCommand(std::move(command));
    }
    ReportDamage(amount);
    lastHitDirection = {damage.directionX, damage.directionY, damage.directionZ};
}

int32_t Charactor::ScaledAttack(const ClientDamageInfo& damage) const
{
    float amount = damageTakenFactor * static_cast<float>(damage.attack);
    if (damage.kind < kFirstTrapBulletKind) {
        amount *= heroineAttackFactor;
    } else if (damage.kind < kFirstEnemyBulletKind) {
        amount *= trapAttackFactor;
    }
    // Matching bonuses are summed before they multiply. With the other factors at 1, attack 50 and
    // damageTakenFactor 1.3 give 65, and bonuses of 0.2 and 0.3 make it 65 * 1.5 = 97.5, returned
    // as 97.
    float bonus = 0.0f;
    for (const DamageInfo::Bonus& entry : damage.bonuses) {
        if ((entry.mask & weaknessMask) != 0) bonus += entry.bonus;
    }
    return TruncateToInt((bonus + 1.0f) * amount);
}

void Charactor::ReportDamage(int32_t amount)
{
    World* world = GetWorld();
    if (world == nullptr || !world->callbacks.damage) return;
    // With a cap of 10, 500 shows as 10 but 12000 stays 12000; with a cap of 300, 12000 shows as
    // 300.
    if (amount < kLethalAmount || damageCap > kSmallestShownCap) amount = std::min(amount, damageCap);
    world->callbacks.damage(*this, amount);
}

}  // namespace KwM::Game
