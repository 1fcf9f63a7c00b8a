/*
 * Runs a character on the server world: its collision body, damage, timed affecters, turning,
 * movement and death. Each Update drops the affecters that ran out, moves the body and copies its
 * position back, applies the tile beneath and, at 0 HP, removes the character from the world.
 * Damage only lowers the HP, so a death takes effect in Update and not at the hit. CreateBody has
 * to come before Update or TryMove, and what clients should see is queued on the world as
 * commands.
 */
#include "model/server/SCharactor.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "model/command/ServerCommands.h"
#include "model/common/Angles.h"
#include "model/common/CollisionGroups.h"
#include "model/server/SPlacementKey.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr float kSeparationRadius = 32.0f;
constexpr float kSeparationStrength = 0.1f;
constexpr int32_t kSpecialGroundPeriod = 60;
constexpr int32_t kPitAchievement = 15;
constexpr float kWarpSearchRadius = 64.0f;
constexpr float kMaxHp = 2147483648.0f;

}  // namespace

SCharactor::~SCharactor() = default;

// Moves the character and, once it has one, its body, so that the next StepBody does not copy an
// old place back. The body's plane is flat: its Y is the world's z, and the height y stays out of
// it.
void SCharactor::SetPosition(const SPlacementKey& key, float x, float y, float z)
{
    StorePosition(key, x, y, z);
    if (body != nullptr) {
        body->SetX(key, x);
        body->SetY(key, z);
    }
}

void SCharactor::CreateBody()
{
    SWorld* world = GetWorld();
    // The character has to be in a world by now, with its field number and position set, as the
    // body is made in that field at (x, z).
    SWorld::Field* field = world->GetField(fieldNumber);
    KW_ASSERT(field != nullptr);
    body.reset(new RTS::RTSObject(field->GetRTSWorld(), x, z));
    body->SetOwner(static_cast<SObject*>(this));
    body->SetCollisionCircle(kBodyRadius);
    body->SetCollisionCategory(GetCollisionGroup());
    body->SetCollisionMask(GetCollisionMask());
    if (const Common::StageCell* cell = world->GetCellAt(x, z)) {
        // A walking body keeps to tiles of its own route; flying ones have their own keys on layer 2.
        const uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(cell->valueA));
        if (flying) {
            // The two values share one key, valueB in the upper half: valueB 3 and valueA 5 give 3
            // x 2^32 + 5.
            body->routeKey = (static_cast<uint64_t>(static_cast<uint32_t>(cell->valueB)) << 32) + low;
            body->SetFieldIndex(2);
        } else {
            body->routeKey = low;
            // Only a walker keeps the key on itself as well; a flying character's own routeKey is
            // left as it was.
            routeKey = cell->valueA;
        }
    }
    body->SetInWorld(true);
    body->Activate();
}

void SCharactor::DestroyBody()
{
    // Makes a second call harmless, as the body is null after the first.
    if (body == nullptr) return;
    body->SetInWorld(false);
    body->Activate();
    body.reset();
}

// Takes a hit off the HP. With `report` the factors and bonuses apply and clients are told;
// without it the attack counts as given, still subject to the cap. A damageCap of 5 cuts a hit of
// 300 to 5 but lets one of 10000 through whole, while a cap of 500 cuts both kinds down to 500 at
// most.
void SCharactor::Damage(bool report, int32_t, int32_t, const DamageInfo& info)
{
    // A hit on a dead or invincible character leaves no trace: no damage kind is noted and no
    // command is queued.
    if (hp <= 0.0f || invincible) return;
    float amount = static_cast<float>(info.attack);
    if (report) {
        amount = damageTakenFactor * amount;
        // Kinds below 89 take the heroine factor, 89 to 101 the trap factor, and higher ones
        // neither.
        if (info.kind < 89) {
            amount *= heroineAttackFactor;
        } else if (info.kind < 102) {
            amount *= trapAttackFactor;
        }
        float bonus = 0.0f;
        for (const DamageInfo::Bonus& entry : info.bonuses) {
            // Matching bonuses add up before they multiply: 0.5 and 0.25 make 1.75 times the
            // damage, not 1.5 x 1.25.
            if ((entry.mask & weaknessMask) != 0) bonus += entry.bonus;
        }
        amount *= bonus + 1.0f;
    }
    // A negative or NaN attack (from data or a peer's report) deals nothing and never heals.
    if (!(amount > 0.0f)) amount = 0.0f;
    // A small cap never stops the world's own lethal hits (pits, cheats).
    if (amount < 10000.0f || damageCap > 10) amount = std::min(amount, static_cast<float>(damageCap));
    hp = std::clamp(hp - amount, 0.0f, kMaxHp);
    // Noted even when the hit came down to 0.
    damageKinds.insert(info.kind);
    if (report && GetWorld() != nullptr) {
        auto& command = GetWorld()->Queue<Command_S2C_Damage>();
        command.objectId = objectId;
        // The amount after the cap, not the HP lost: a hit of 50 on 30 HP reports 50.
        command.damage = static_cast<int32_t>(amount);
        command.hitX = info.directionX;
        command.hitHeight = info.directionY;
        command.hitY = info.directionZ;
    }
}

bool SCharactor::Warp(float x, float z)
{
    SWorld* world = GetWorld();
    return world != nullptr && world->PutUnit(*this, x, z, kWarpSearchRadius);
}

bool SCharactor::AddAffecter(const std::string& name, SCharactorAffecter* affecter)
{
    // A name already held is refused and its running affecter stays as it is; a caller that wants
    // to prolong it has to do so itself, as AddIceAffecter does.
    if (affecter == nullptr || hp <= 0.0f || affecters.contains(name)) return false;
    affecters.emplace(name, ReferencePtr<SCharactorAffecter>::Share(affecter));
    ReportAffecter(*affecter, true);
    return true;
}

SCharactorAffecter* SCharactor::FindAffecter(const std::string& name) const
{
    const auto found = affecters.find(name);
    return found != affecters.end() ? found->second.get() : nullptr;
}

bool SCharactor::AddIceAffecter(int32_t frames)
{
    if (SCharactorAffecter* ice = FindAffecter(SCharactorIceAffecter::kName)) {
        // The longer time wins: with 40 frames left, 60 raises it to 60 and 20 changes nothing. No
        // second report is queued, so the later removal still matches the one addition.
        if (ice->GetRemainingFrames() < frames) ice->SetRemainingFrames(frames);
        return true;
    }
    const auto ice = MakeReference<SCharactorIceAffecter>(frames);
    AddAffecter(SCharactorIceAffecter::kName, ice.get());
    return true;
}

void SCharactor::UpdateAffecters()
{
    for (auto& [name, affecter] : affecters) {
        // Applied before the countdown, so an affecter with one frame left still acts. Those that
        // reach 0 stay in the map until ExpireAffecters, which keeps this loop from erasing under
        // itself.
        affecter->Apply(*this);
        affecter->AddFrames(-1);
    }
}

void SCharactor::ReportAffecter(const SCharactorAffecter& affecter, bool added)
{
    SWorld* world = GetWorld();
    if (world == nullptr) return;
    const auto report = [&](auto& command, uint8_t type) {
        command.objectId = objectId;
        command.type = type;
    };
    // Each addition is matched by one removal of the same type, so an affecter's types must not
    // change while it is held. Type 0 means there is nothing to tell.
    if (affecter.visualType != 0) {
        if (added) {
            report(world->Queue<Command_S2C_IncVisualAffecter>(), affecter.visualType);
        } else {
            report(world->Queue<Command_S2C_DecVisualAffecter>(), affecter.visualType);
        }
    }
    if (affecter.objectType != 0) {
        if (added) {
            report(world->Queue<Command_S2C_IncObjectAffecter>(), affecter.objectType);
        } else {
            report(world->Queue<Command_S2C_DecObjectAffecter>(), affecter.objectType);
        }
    }
}

void SCharactor::ExpireAffecters()
{
    for (auto it = affecters.begin(); it != affecters.end();) {
        if (it->second->GetRemainingFrames() < 1) {
            // Reported before the erase, which may release the last reference to the affecter.
            ReportAffecter(*it->second, false);
            it = affecters.erase(it);
        } else {
            ++it;
        }
    }
}

void SCharactor::TryMove(const SPlacementKey& key, float dx, float dz)
{
    KW_ASSERT(body != nullptr);
    body->MoveBy(key, dx, dz, false);
}

// Turns by at most `speed` the shorter way round. From 3.0 towards -3.0 the target is first moved
// up a full turn to about 3.28, so a speed of 0.1 gives 3.1 and not 2.9. The result may pass pi,
// which does not matter to a caller that takes its sine and cosine.
float SCharactor::TurnAngle(float current, float target, float speed)
{
    while (target - current > kRoundedPi) target -= kRoundedTwoPi;
    while (target - current < -kRoundedPi) target += kRoundedTwoPi;
    if (target > current) return std::min(target, current + speed);
    if (target < current) return std::max(target, current - speed);
    return current;
}

void SCharactor::TurnTowards(float targetX, float targetZ)
{
    const float current = std::atan2(facingZ, facingX);
    // A target at the character's own place gives angle 0, so it turns towards +x.
    const float wanted = std::atan2(targetZ - z, targetX - x);
    const float angle = TurnAngle(current, wanted, turnSpeed);
    facingX = std::cos(angle);
    facingZ = std::sin(angle);
}

void SCharactor::StepBody()
{
    body->speed = currentSpeed;
    body->Update();
    // The old position is kept before the new one is read, as ApplyTile takes the tick's movement
    // from the difference.
    previousX = x;
    previousY = y;
    previousZ = z;
    x = body->GetX();
    z = body->GetY();
    // The height belongs to the new tile, so it is looked up after x and z have changed.
    y = GetWorld()->GetTileHeight(x, z);
}

void SCharactor::ApplyTile()
{
    const Common::StageCell* cell = GetWorld()->GetCellAt(x, z);
    // Off the grid there is no cell; the type count matches neither case below, so the cell is not
    // read there and the counter just runs down.
    const uint8_t type = cell != nullptr ? cell->type : uint8_t{Common::StageCell::kTypeCount};
    DamageInfo info;
    // The hit's direction is this tick's movement times 30: 2 units along x give 60.
    info.directionX = (x - previousX) * 60.0f * 0.5f;
    info.directionY = (y - previousY) * 60.0f * 0.5f;
    info.directionZ = (z - previousZ) * 60.0f * 0.5f;
    if (type == Common::StageCell::kPit) {
        info.attack = kPitDamage;
        const float before = hp;
        Damage(true, -1, fieldNumber, info);
        // Only a fall that hurts counts: a character no damage reaches (the fairy trio itself, which
        // stands where its steered child falls) would count again in every tick it stood there.
        if (hp < before) GetWorld()->Queue<Command_S2C_Achievement>().achievementNumber = kPitAchievement;
    } else if (type == Common::StageCell::kSpecialGround) {
        // Hits on the first tick and then on each 60th after it. After 100 ticks on such ground,
        // one tick off leaves the counter at 58, so the next hit falls on the third tick back.
        if (tileDamageCounter % kSpecialGroundPeriod == 0) {
            info.attack = cell->flag;
            Damage(true, -1, fieldNumber, info);
        }
        ++tileDamageCounter;
    } else {
        // Counts down from at most 59, so stepping off and back soon does not restart the period.
        tileDamageCounter = std::max(std::min(tileDamageCounter, kSpecialGroundPeriod - 1) - 1, 0);
    }
}

void SCharactor::Update()
{
    KW_ASSERT(body != nullptr);
    // Set anew on every tick, before StepBody moves the body; the filter names the body's own
    // shape so that it is not pushed away from itself.
    body->separationRadius = kSeparationRadius;
    body->separationStrength = kSeparationStrength;
    body->separationFilter = RTS::CollisionFilter{kCharacterBit, kCharacterBit, {body->GetShape(), nullptr}};
    ExpireAffecters();
    StepBody();
    // Flying characters skip the tile altogether, so neither pits nor special ground hurt them.
    if (!flying) ApplyTile();
    if (hp <= 0.0f) BeforeDeath();
    // Outside a pass the removal is immediate and may drop the last reference but this one.
    ReferencePtr<SObject> keep;
    // Tested again, as BeforeDeath may have given HP back. The death hooks run while the character
    // is still in the world.
    if (hp <= 0.0f) {
        OnDeath();
        if (onDeath) onDeath(*this);
        // Held to the end of the function, as SObject::Update below still runs on this object
        // after its removal.
        keep = ReferencePtr<SObject>::Share(this);
        GetWorld()->RemoveObject(this, fieldNumber);
    }
    SObject::Update();
}

}  // namespace KwM::Game
