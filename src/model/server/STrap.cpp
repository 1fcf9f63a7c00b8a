/*
 * Runs a trap from its loaded values to its removal. Each tick steps a firing cycle of two timers,
 * a delay after the trigger and then the execution, and afterwards lets the timed effects act on
 * the trap. cycleLength and armed link the two: the cycle reads them and sets them back to their
 * defaults, and an effect may then change them for the next tick. Damage only lowers the HP;
 * Update takes a spent trap out of the world.
 */
#include "model/server/STrap.h"

#include <algorithm>

#include "base/Assert.h"
#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/rules/ReinforcementRule.h"
#include "model/server/BulletParameter.h"
#include "model/server/SWorld.h"

namespace KwM::Game {

STrap::~STrap()
{
    KW_ASSERT(body == nullptr);
}

void STrap::ApplyReinforcement(const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels)
{
    const uint8_t kind = GetTrapKind();
    cost = Rules::TrapCost(kind, cost, levels);
    coolTime = Rules::TrapCoolTime(kind, coolTime, upgrades, levels);
    const float grownHp = Rules::TrapMaxHp(kind, maxHp, upgrades, levels);
    // HP is refilled only when the maximum changes; otherwise a damaged trap keeps its current HP.
    if (grownHp != maxHp) hp = maxHp = grownHp;
}

void STrap::SetPosition(const SPlacementKey& key, float x, float y, float z)
{
    StorePosition(key, x, y, z);
}

void STrap::CreateBody()
{
    // The body is built in the field's RTS world at the stored position, so both must be set
    // before this runs.
    SWorld::Field* field = GetWorld()->GetField(fieldNumber);
    KW_ASSERT(field != nullptr);
    const BodyBits shape = TrapBody(tower, barricade, summoner);
    body.reset(new RTS::RTSObject(field->GetRTSWorld(), x, z));
    body->SetOwner(static_cast<SObject*>(this));
    body->SetCollisionRectangle(SWorld::kTileSize);
    body->SetCollisionCategory(shape.category);
    body->SetCollisionMask(shape.mask);
    body->SetFieldMask(shape.layerMask);
    body->SetInWorld(true);
    body->Activate();
    cycleLength = coolTime;
    armed = true;
}

void STrap::DestroyBody()
{
    if (body == nullptr) return;
    body->SetInWorld(false);
    body->Activate();
    body.reset();
}

void STrap::LoadParameter(std::string_view prefix)
{
    cost = TruncateToInt32(ReadParameter(prefix, u"_Cost"));
    hp = maxHp = ReadParameter(prefix, u"_HP", 100.0f);
    coolTime = TruncateToInt32(ReadParameter(prefix, u"_CoolTime"));
    executingDelay = TruncateToInt32(ReadParameter(prefix, u"_ExecutingDelay"));
}

void STrap::Damage(bool report, int32_t, int32_t, const DamageInfo& info)
{
    // Several hits can land before Update removes the trap; those after the HP is spent are
    // neither counted nor reported.
    if (hp <= 0.0f) return;
    // A negative attack deals nothing rather than repairing the trap.
    const int32_t dealt = std::max(std::min(info.attack, damageCap), 0);
    hp -= static_cast<float>(dealt);
    if (report && GetWorld() != nullptr) {
        auto& command = GetWorld()->Queue<Command_S2C_Damage>();
        command.objectId = objectId;
        command.damage = dealt;
        command.hitX = info.directionX;
        command.hitHeight = info.directionY;
        command.hitY = info.directionZ;
    }
}

bool STrap::AddAffecter(const std::string& name, STrapAffecter* affecter)
{
    // A name already present is refused, and the running effect keeps its remaining frames.
    if (affecter == nullptr || affecters.contains(name)) return false;
    affecters.emplace(name, ReferencePtr<STrapAffecter>::Share(affecter));
    if (affecter->visualType != 0 && GetWorld() != nullptr) {
        auto& command = GetWorld()->Queue<Command_S2C_IncVisualAffecter>();
        command.objectId = objectId;
        command.type = affecter->visualType;
    }
    return true;
}

STrapAffecter* STrap::FindAffecter(const std::string& name) const
{
    const auto found = affecters.find(name);
    return found != affecters.end() ? found->second.get() : nullptr;
}

const std::vector<SObject*>& STrap::QueryAround(float offsetX, float offsetZ, float size)
{
    return GetWorld()->QueryArea(kQueryBit, kHostileEnemyBit, x + offsetX, z + offsetZ, size, size, 0.0f);
}

void STrap::Update()
{
    RunCycle();
    UpdateAffecters();
    if (hp <= 0.0f && GetWorld() != nullptr) {
        // Held so that the removal cannot free the trap inside its own update.
        const ReferencePtr<SObject> keep = ReferencePtr<SObject>::Share(this);
        GetWorld()->RemoveObject(this, 0);
    }
    SObject::Update();
}

void STrap::RunCycle()
{
    bool triggerStarted = false;
    bool executionStarted = false;
    // A timer at -1 is not running, and a trap triggers anew only when both are idle.
    if (triggerTimer == -1 && executionTimer == -1 && armed && CanFire()) {
        triggerTimer = 0;
        triggerStarted = true;
    }
    // A timer is not advanced in the tick that starts it. With a delay of 10 the execution begins
    // 11 ticks after the trigger; with 0 it begins in the same tick.
    if (triggerTimer != -1 && triggerTimer >= executingDelay && executionTimer == -1) {
        executionTimer = 0;
        executionStarted = true;
    }
    if (executionTimer != -1 && executionTimer >= cycleLength) ResetCycle();
    if (triggerTimer != -1 && !triggerStarted) ++triggerTimer;
    if (executionTimer != -1 && !executionStarted) ++executionTimer;
    cycleLength = coolTime;
    armed = true;
}

void STrap::UpdateAffecters()
{
    // An effect is applied before its frame is counted off, so one with a single frame left still
    // acts once.
    for (auto& [name, affecter] : affecters) {
        affecter->Apply(*this);
        affecter->AddFrames(-1);
    }
    // Erasing waits for this second pass, as it would invalidate the iterator of the loop above.
    for (auto it = affecters.begin(); it != affecters.end();) {
        if (it->second->GetRemainingFrames() >= 1) {
            ++it;
            continue;
        }
        if (it->second->visualType != 0 && GetWorld() != nullptr) {
            auto& command = GetWorld()->Queue<Command_S2C_DecVisualAffecter>();
            command.objectId = objectId;
            command.type = it->second->visualType;
        }
        it = affecters.erase(it);
    }
}

}  // namespace KwM::Game
