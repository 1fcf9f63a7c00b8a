/*
 * Runs the client's copy of a trap: upgrades change its price and HP, Update steps its trigger
 * cycle, and executions and local hits go to the server as commands. The body copies the position
 * and shape flags when it is created, so these must be set first. When HP reaches zero the trap is
 * taken down once, and its body must be gone before the destructor runs.
 */
#include "model/client/Trap.h"

#include "base/Assert.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/rules/ReinforcementRule.h"

namespace KwM::Game {

Trap::~Trap()
{
    KW_ASSERT(body_ == nullptr);
}

void Trap::ApplyReinforcement(const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels)
{
    const uint8_t kind = GetTrapKind();
    // The results overwrite cost and maxHp, so a second call would start from the grown values.
    cost = Rules::TrapCost(kind, cost, levels);
    const float grownHp = Rules::TrapMaxHp(kind, maxHp, upgrades, levels);
    // Current HP is refilled only when the maximum changes; otherwise it keeps its value.
    if (grownHp != maxHp) hp = maxHp = grownHp;
}

void Trap::SetPosition(const PlacementKey& key, float newX, float newY, float newZ)
{
    StorePosition(key, newX, newY, newZ);
}

void Trap::CreateBody()
{
    World::Field* field = GetWorld()->GetField(fieldNumber);
    KW_ASSERT(field != nullptr);
    const BodyBits shape = TrapBody(tower, barricade, summoner);
    body_.reset(new RTS::RTSObject(field->GetRTSWorld(), x, z));
    body_->SetOwner(static_cast<Object*>(this));
    body_->SetCollisionRectangle(World::kTileSize);
    body_->SetCollisionCategory(shape.category);
    body_->SetCollisionMask(shape.mask);
    body_->SetFieldMask(shape.layerMask);
    body_->SetInWorld(true);
    body_->Activate();
}

void Trap::DestroyBody()
{
    if (body_ == nullptr) return;
    body_->SetInWorld(false);
    body_->Activate();
    body_.reset();
}

void Trap::Update()
{
    AdvanceCycle();
    if (highlight > 0) --highlight;
    ++age;
}

// Idle, triggered (the delay runs), executing (the cool time runs), idle again.
void Trap::AdvanceCycle()
{
    // These flags keep a timer from advancing in the step that starts it. With executingDelay 2,
    // the trigger is 0 after the first step, then 1, then 2, and the trap executes in the fourth;
    // with 0 it executes at once.
    bool triggerStarted = false;
    bool executionStarted = false;
    if (triggerTimer == kIdle && executionTimer == kIdle && CanFire()) {
        triggerTimer = 0;
        triggerStarted = true;
    }
    if (triggerTimer >= executingDelay && executionTimer == kIdle) {
        executionTimer = 0;
        executionStarted = true;
        World* world = GetWorld();
        if (reportsExecution && world != nullptr) {
            auto command = MakeReference<Command_C2S_Attack>();
            command->objectId = objectId;
            command->skillNumber = -1;
            world->SendCommand(std::move(command));
        }
        OnExecute();
    }
    // Both timers are idle before the notice goes out, and the return leaves the next trigger to a
    // later step.
    if (executionTimer != kIdle && executionTimer >= coolTime) {
        triggerTimer = kIdle;
        executionTimer = kIdle;
        if (onCycleEnded) onCycleEnded();
        return;
    }
    if (triggerTimer != kIdle && !triggerStarted) ++triggerTimer;
    if (executionTimer != kIdle && !executionStarted) ++executionTimer;
}

void Trap::SetHP(float value)
{
    hp = value;
    if (value > 0.0f || destroyed_) return;
    // Set before the notices, so a handler that calls SetHP again cannot start a second
    // destruction.
    destroyed_ = true;
    // Holds a reference to the end of the method: RemoveObject may drop the last other one, and
    // DestroyBody still uses the members.
    const auto keep = ReferencePtr<Trap>::Share(this);
    const VanishingProperty none;
    OnDestroyed(none);
    if (onDestroyed) onDestroyed(*this, none);
    if (World* world = GetWorld()) world->RemoveObject(this, 0);
    DestroyBody();
}

void Trap::OnLocalHit(int32_t playerNumber, const ClientDamageInfo& damage)
{
    World* world = GetWorld();
    // Only the peer of the player who hit reports it, so one hit is not sent by several. HP is
    // left alone here.
    if (world == nullptr || playerNumber != world->localPlayerNumber) return;
    auto command = MakeReference<Command_C2S_Damage>();
    command->targetId = objectId;
    command->damage = damage.attack;
    command->damageAttribute = damage.kind;
    command->attackerPlayerNumber = playerNumber;
    world->SendCommand(std::move(command));
}

}  // namespace KwM::Game
