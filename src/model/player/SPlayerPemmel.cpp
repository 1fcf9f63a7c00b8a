/*
 * Sets dolls on the ground and lets later skills act through them, either blowing up the oldest
 * one or firing a beam from each. The heroine's deque holds the dolls in the order they were made.
 * Sub1 appends to it, Sub2 takes the front one out, and the Spell copies the whole list. The
 * detonator and the Spell look their heroine up again when they act, because her Explosion and
 * Beam sets are kept on her; if she is gone they do nothing.
 */
#include "model/player/SPlayerPemmel.h"

#include <utility>

#include "model/player/LevelScale.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

// A beam leaves a doll this far above its feet.
constexpr float kBeamHeight = 16.0f;

// The Pemmel of the bullet's player, or null when she is not in the world.
SPlayerPemmel* FindPemmel(const Game::ServerBullet& bullet)
{
    // The cast also gives null when the owner found is another kind of heroine, so callers have a
    // single null test to make.
    Game::SWorld* world = bullet.GetWorld();
    return world != nullptr ? dynamic_cast<SPlayerPemmel*>(world->FindObjectByOwner(bullet.attacker, bullet.fieldNumber))
                            : nullptr;
}

// Adds a bullet of the same player and field as `from` at (x, y, z).
void AddBeside(const Game::ServerBullet& from, Game::ServerBullet& bullet, float x, float y, float z)
{
    bullet.attacker = from.attacker;
    // `from` must be in a world, as this is not tested here: the doll checks before calling, and
    // Detonate has already found the heroine through that world.
    from.GetWorld()->PutAt(bullet, x, y, z);
    from.GetWorld()->AddObject(&bullet, from.fieldNumber);
}

}  // namespace

SPlayerPemmelBulletSub1::SPlayerPemmelBulletSub1(const Game::BulletParameter& set, int32_t level)
{
    // The level lengthens the stay itself: an ExistingTime of 600 at level 5 gives 1200 ticks.
    lifetime = ScaleSkillValue(set.existingTime, level);
}

void SPlayerPemmelBulletSub1::Update()
{
    // True on the doll's last tick only, and before the base update, which may take it out of the
    // world. A detonated doll has lifetime 0, so age + 1 can't equal it and no marker appears.
    if (age + 1 == lifetime && GetWorld() != nullptr) {
        AddBeside(*this, *MakeReference<SPlayerPemmelBulletRemove>(), x, y, z);
    }
    ServerBullet::Update();
}

SPlayerPemmelExplosion::SPlayerPemmelExplosion(const Game::BulletParameter& set, int32_t level)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    radius = set.radius;
    maxHits = 30;
}

SPlayerPemmelBeam::SPlayerPemmelBeam(const Game::BulletParameter& set, int32_t level)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * SkillScale(level);
    width = set.width;
    length = set.height;
    // This shifts the hit rectangle along the beam's direction; FireBeams applies distanceForward
    // separately, to the point where the beam is put.
    forwardOffset = set.distanceForwardOffset;
    maxHits = 30;
}

SPlayerPemmelBulletSub2::SPlayerPemmelBulletSub2(const Game::BulletParameter& set, int32_t level,
                                                 ReferencePtr<SPlayerPemmelBulletSub1> doll)
    : level_(level), doll_(std::move(doll))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    radius = set.radius;
    maxHits = kMaxTouches;
}

void SPlayerPemmelBulletSub2::Update()
{
    if (doll_) Detonate();
    ServerBullet::Update();
}

void SPlayerPemmelBulletSub2::Detonate()
{
    // Emptying doll_ first makes this a single attempt: later ticks find it null, even when no
    // heroine was found.
    const ReferencePtr<SPlayerPemmelBulletSub1> doll = std::exchange(doll_, nullptr);
    const SPlayerPemmel* heroine = FindPemmel(*this);
    if (heroine == nullptr) return;
    AddBeside(*this, *MakeReference<SPlayerPemmelExplosion>(heroine->ExplosionSet(), level_), doll->x, doll->y, doll->z);
    doll->lifetime = 0;
}

SPlayerPemmelBulletSpell::SPlayerPemmelBulletSpell(const Game::BulletParameter& set, int32_t level,
                                                   std::vector<ReferencePtr<SPlayerPemmelBulletSub1>> dolls)
    : level_(level), dolls_(std::move(dolls))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    maxHits = 30;
}

void SPlayerPemmelBulletSpell::Update()
{
    // Held: the base update may take the spell out of the world.
    const ReferencePtr<Game::ServerBullet> keep = ReferencePtr<Game::ServerBullet>::Share(this);
    const Game::SWorld* world = GetWorld();
    ServerBullet::Update();
    // The base update has just raised age from 0 to 1 on the first tick, so the beams are fired
    // once.
    if (age == 1 && world != nullptr) FireBeams();
}

void SPlayerPemmelBulletSpell::FireBeams()
{
    const SPlayerPemmel* heroine = FindPemmel(*this);
    // Taking the list out drops the spell's hold on the dolls when this method returns, whether or
    // not beams were fired.
    const std::vector<ReferencePtr<SPlayerPemmelBulletSub1>> dolls = std::exchange(dolls_, {});
    if (heroine == nullptr) return;
    const Game::BulletParameter& set = heroine->BeamSet();
    for (const ReferencePtr<SPlayerPemmelBulletSub1>& doll : dolls) {
        // A doll blown up or run out since the spell was cast fires nothing.
        if (doll->GetWorld() == nullptr) continue;
        const ReferencePtr<SPlayerPemmelBeam> beam = MakeReference<SPlayerPemmelBeam>(set, level_);
        beam->directionX = heroine->facingX;
        beam->directionZ = heroine->facingZ;
        beam->attacker = attacker;
        // With distanceForward 50 and facing (1, 0), a doll at (100, 40) on the ground fires from
        // (150, 40).
        heroine->GetWorld()->PutAt(*beam, doll->x + set.distanceForward * heroine->facingX, doll->y + kBeamHeight,
                                   doll->z + set.distanceForward * heroine->facingZ);
        heroine->GetWorld()->AddObject(beam.get(), fieldNumber);
    }
}

SPlayerPemmel::SPlayerPemmel() : ServerHeroine("PlayerPemmel")
{
    explosion_.Load("PlayerPemmel_Bullet_Explosion");
    beam_.Load("PlayerPemmel_Bullet_Beam");
}

void SPlayerPemmel::Update()
{
    DropRunOutDolls();
    ServerHeroine::Update();
}

void SPlayerPemmel::DropRunOutDolls()
{
    while (!dolls_.empty() && dolls_.front()->age >= dolls_.front()->lifetime) dolls_.pop_front();
}

ReferencePtr<Game::ServerBullet> SPlayerPemmel::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    // Sub2 and the Spell must not be given a doll that has already run out, and one may have done
    // so since her last Update.
    DropRunOutDolls();
    switch (type) {
    case kSkillSub1: {
        ReferencePtr<SPlayerPemmelBulletSub1> doll = MakeReference<SPlayerPemmelBulletSub1>(set, level);
        dolls_.push_back(doll);
        return doll;
    }
    case kSkillSub2: {
        if (dolls_.empty()) return nullptr;
        ReferencePtr<SPlayerPemmelBulletSub1> oldest = std::move(dolls_.front());
        // The move has left a null reference at the front, and DropRunOutDolls would dereference
        // it, so it is popped at once.
        dolls_.pop_front();
        return MakeReference<SPlayerPemmelBulletSub2>(set, level, std::move(oldest));
    }
    case kSkillSpell:
        // The spell gets its own copy; the dolls stay in her list and can still be detonated or
        // fire again.
        return MakeReference<SPlayerPemmelBulletSpell>(set, level, std::vector(dolls_.begin(), dolls_.end()));
    default: return nullptr;
    }
}

}  // namespace KwM::Player
