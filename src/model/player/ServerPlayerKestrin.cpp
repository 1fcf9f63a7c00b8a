/*
 * Makes Kestrin's skill bullets, applies her guard on each update and ties her copy to the life of
 * the Spell. ServerPlayerKestrin handles Sub2 and the Spell itself and leaves the dash to the base
 * class, which is all the copy has. The Spell's bullet and her onDeath callback both hold a
 * reference to the copy: the bullet removes it on leaving the world, the callback kills it when
 * she dies.
 */
#include "model/player/ServerPlayerKestrin.h"

#include <cmath>
#include <cstdio>

#include "base/DebugTrace.h"
#include "model/common/CollisionGroups.h"
#include "model/player/LevelScale.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

constexpr int32_t kSlashLead = 2;
constexpr int32_t kSlashHits = 30;
constexpr float kCopySide = 32.0f;
constexpr float kCopyReach = 64.0f;

}  // namespace

ServerKestrinSub1::ServerKestrinSub1(const Game::BulletParameter& set, bool byCopy) : byCopy_(byCopy)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    width = set.width;
    length = set.height;
    finishAtMaxHits = false;
}

void ServerKestrinSub2::Update()
{
    ServerBullet::Update();
    Game::SWorld* world = GetWorld();
    // The world is read after the base update, in case that update took the bullet out of it. A
    // lifetime of 30 slashes at age 28; one of 0 or 1 gives a negative age, so no slash comes.
    if (world == nullptr || age != lifetime - kSlashLead) return;
    if (Kw::DebugTrace::enabled) std::fputs("Slash\n", stdout);
    Game::BulletParameter set;
    set.Load(kSlashSet);
    // The level is looked up when the slash is made, so one gained while the bullet waited already
    // counts.
    const auto slash = MakeReference<ServerKestrinSlash>(set, world->AttackLevel(attacker, Game::SPlayer::kSkillSub2));
    world->PutAt(*slash, x + directionX * set.distanceForward, y, z + directionZ * set.distanceForward);
    slash->directionX = directionX;
    slash->directionZ = directionZ;
    slash->attacker = attacker;
    world->AddObject(slash.get(), fieldNumber);
}

ServerKestrinSlash::ServerKestrinSlash(const Game::BulletParameter& set, int32_t level)
{
    attack = set.attack * SkillScale(level);
    width = set.width;
    length = set.height;
    lifetime = Game::TruncateToInt32(set.existingTime);
    maxHits = kSlashHits;
}

ServerKestrinSpell::ServerKestrinSpell(const Game::BulletParameter& set, int32_t level, ReferencePtr<Game::SCharactor> copy)
    : copy_(std::move(copy))
{
    lifetime = ScaleSkillValue(set.existingTime, level);
}

void ServerKestrinSpell::OnDetached(Game::SWorld& formerWorld)
{
    // The copy must be removed before the reference is dropped, as the removal needs the pointer.
    formerWorld.RemoveObject(copy_.get(), fieldNumber);
    copy_ = nullptr;
}

ReferencePtr<Game::ServerBullet> ServerPlayerKestrinBase::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t)
{
    return type == kSkillSub1 ? MakeReference<ServerKestrinSub1>(set, copy_) : nullptr;
}

void ServerPlayerKestrin::Update()
{
    ServerPlayerKestrinBase::Update();
    Game::SWorld* world = GetWorld();
    if (world != nullptr && !world->QueryObjects(Game::kQueryBit, Game::kHostileEnemyBit, x, z, kGuardRadius).empty()) {
        // Applied once however many enemies are near, and multiplied so that other factors stay:
        // 0.8 becomes 0.4.
        damageTakenFactor *= kGuardFactor;
    }
}

ReferencePtr<Game::ServerBullet> ServerPlayerKestrin::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    switch (type) {
    case kSkillSub2: return MakeReference<ServerKestrinSub2>(set);
    case kSkillSpell: return MakeCopy(set, level);
    default: return ServerPlayerKestrinBase::CreateBullet(type, set, level);
    }
}

// The copy stands 32 to her left, or as near there as there is room; with none within 64 the
// Spell makes nothing and costs nothing. Only the newest copy dies with her.
ReferencePtr<Game::ServerBullet> ServerPlayerKestrin::MakeCopy(const Game::BulletParameter& set, int32_t level)
{
    const float facing = std::hypot(facingX, facingZ);
    // Her facing turned a quarter and brought to length 32: facing (3, 4) gives the offset (-25.6,
    // 19.2). With no facing the offset is zero, which also avoids dividing by zero.
    const float sideX = facing > 0.0f ? -facingZ / facing * kCopySide : 0.0f;
    const float sideZ = facing > 0.0f ? facingX / facing * kCopySide : 0.0f;
    const auto copy = MakeReference<ServerPlayerKestrinCopy>();
    copy->facingX = facingX;
    copy->facingZ = facingZ;
    copy->playerNumber = playerNumber;
    // Failing here leaves onDeath as it was, so an earlier copy still dies with her.
    if (!GetWorld()->PlaceNear(copy.get(), x + sideX, z + sideZ, kCopyReach)) return nullptr;
    // Held by the callback, so a copy that already left is never touched through a stale pointer.
    onDeath = [copy](Game::SCharactor&) {
        if (copy->GetWorld() != nullptr) copy->hp = 0.0f;
    };
    return MakeReference<ServerKestrinSpell>(set, level, copy);
}

}  // namespace KwM::Player
