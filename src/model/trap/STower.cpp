/*
 * Supplies the towers with target searches by shape, hits and slowing. The searches all end in
 * Keep, which refills one member list, so a second search of any shape overwrites the result of
 * the first. Attack stays a float through the upgrades and is truncated only when a hit is dealt.
 */
#include "model/trap/STower.h"

#include <algorithm>
#include <cmath>

#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/server/BulletParameter.h"
#include "model/server/SWorld.h"
#include "model/trap/TrapEffects.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {
namespace {

constexpr float kTile = 32.0f;

}  // namespace

void STowerSlowAffecter::Apply(Game::SCharactor& owner)
{
    owner.currentSpeed *= SlowFactor(kCoefficient, owner.slowEfficacy);
}

STower::STower(std::string_view prefix)
{
    tower = true;
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
    coolTime = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_CoolTime"));
}

void STower::ResetCycle()
{
    SetActionState(kResting);
    STrap::ResetCycle();
}

const std::vector<Game::SEnemy*>& STower::Keep(const std::vector<Game::SObject*>& found)
{
    targets_.clear();
    for (Game::SObject* object : found) {
        // The type check is what makes the static_cast below valid, so it must stay ahead of it.
        if (object != nullptr && object->GetObjectType() == Game::kObjectEnemy) {
            targets_.push_back(static_cast<Game::SEnemy*>(object));
        }
    }
    return targets_;
}

// The enemy-side characters, as every hindering trap finds them.
const std::vector<Game::SEnemy*>& STower::Collect(float centreX, float centreZ, float width, float height)
{
    return Keep(GetWorld()->QueryArea(Game::kQueryBit, Game::kHostileEnemyBit, centreX, centreZ, width, height, 0.0f));
}

const std::vector<Game::SEnemy*>& STower::InCircle(float radius)
{
    return Keep(GetWorld()->QueryObjects(Game::kQueryBit, Game::kHostileEnemyBit, x, z, radius));
}

float STower::RaisedAttack(float attack, int32_t level)
{
    // An attack of 100 at level 3 becomes 115; at level 0 it is returned unchanged.
    return level > 0 ? static_cast<float>(attack * (1.0 + 0.05 * level)) : attack;
}

void STower::Shoot()
{
    SetActionState(kActing);
    // Queue returns a reference to the command, which is filled in place afterwards.
    auto& command = GetWorld()->Queue<Game::Command_S2C_Attack>();
    command.objectId = objectId;
    command.skillNumber = 0;
}

const std::vector<Game::SEnemy*>& STower::InSquare(float size)
{
    return Collect(x, z, size, size);
}

const std::vector<Game::SEnemy*>& STower::InStrip(float range)
{
    const float length = range * kTile;
    // Half the strip plus half a tile puts its near edge on the tower tile's edge. For range 3 the
    // length is 96 and the offset 64, so it spans 16 to 112 from the tower's centre.
    const float offset = length / 2.0f + kTile / 2.0f;
    // Rounding lets a facing such as 0.9999 pass the exact comparisons below.
    const float roundedX = std::round(facingX);
    const float roundedZ = std::round(facingZ);
    if (roundedX == 1.0f && roundedZ == 0.0f) return Collect(x - offset, z, length, kTile);
    if (roundedX == 0.0f && roundedZ == -1.0f) return Collect(x, z + offset, kTile, length);
    if (roundedX == 0.0f && roundedZ == 1.0f) return Collect(x, z - offset, kTile, length);
    // Takes the facing (-1, 0) and whatever matched no case above, such as a diagonal that rounds
    // to (1, 1).
    return Collect(x + offset, z, length, kTile);
}

bool STower::AnyTrigger(const std::vector<Game::SEnemy*>& targets)
{
    // An empty list gives false, so a tower with nothing in reach doesn't start.
    return std::any_of(targets.begin(), targets.end(), [](const Game::SEnemy* target) { return !target->ignoredByTraps; });
}

void STower::Hit(Game::SCharactor& target, float attack, uint8_t kind)
{
    Game::DamageInfo info;
    info.attack = Game::TruncateToInt32(attack);
    info.kind = kind;
    target.Damage(true, ownerPlayerNumber, fieldNumber, info);
}

void STower::Slow(Game::SEnemy& target, const std::string& name, int32_t frames)
{
    // Towers without the slowing level pass 0 and must not add an effect.
    if (frames <= 0) return;
    RenewOrAdd(target, name, frames, [] { return MakeReference<STowerSlowAffecter>(); });
}

}  // namespace KwM::Trap
