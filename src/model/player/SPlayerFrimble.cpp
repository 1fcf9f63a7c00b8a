/*
 * Builds Frimble's ice bullets and runs the chain of ice her Spell starts. Sub1 and Sub2 freeze
 * what they hit directly, and Sub2 sends out two side waves besides the middle one. A Spell hit
 * goes to Chain, which freezes the enemy and leaves a new link bullet where it stands; once old
 * enough, that link calls Chain for the enemies it hits in turn. The links share one read-only
 * FrimbleChain made by the Spell, so its level scaling carries through the whole chain.
 */
#include "model/player/SPlayerFrimble.h"

#include <cmath>
#include <cstdio>

#include "base/DebugTrace.h"
#include "model/common/Angles.h"
#include "model/player/LevelScale.h"
#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

// A freeze of the skill's frames, as long as the target's stun efficacy makes it.
void FreezeFor(Game::SCharactor& target, int32_t frames)
{
    // The target's efficacy scales the time: 60 frames at 0.5 freeze for 30.
    target.AddIceAffecter(Game::TruncateToInt32(static_cast<float>(frames) * target.stunEfficacy));
}

}  // namespace

SPlayerFrimbleBulletSub1::SPlayerFrimbleBulletSub1(const Game::BulletParameter& set, int32_t level)
    : iceFrames_(ScaleSkillValue(set.ex1, level))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    radius = set.radius;
    attack = set.attack * SkillScale(level);
    maxHits = kHits;
}

void SPlayerFrimbleBulletSub1::OnHit(Game::SCharactor& character)
{
    FreezeFor(character, iceFrames_);
}

SPlayerFrimbleBulletSub2::SPlayerFrimbleBulletSub2(const Game::BulletParameter& set, int32_t level)
    : speed_(set.speed), iceFrames_(ScaleSkillValue(set.ex1, level))
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    width = set.width;
    length = set.height;
    attack = set.attack * SkillScale(level);
    maxHits = kHits;
}

void SPlayerFrimbleBulletSub2::Update()
{
    // Worked out here and not in the constructor, because AddSideWave sets the direction only
    // after the bullet is made.
    velocityX = directionX * speed_;
    velocityZ = directionZ * speed_;
    ServerBullet::Update();
}

void SPlayerFrimbleBulletSub2::OnHit(Game::SCharactor& character)
{
    FreezeFor(character, iceFrames_);
}

SPlayerFrimbleBulletSpell::SPlayerFrimbleBulletSpell(const Game::BulletParameter& set, int32_t level,
                                                     const Game::BulletParameter& chainSet)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    radius = set.radius;
    attack = set.attack * SkillScale(level);
    maxHits = kHits;
    auto chain = std::make_shared<FrimbleChain>();
    chain->set = chainSet;
    // Kept unrounded; Chain truncates once, after the target's efficacy is applied.
    chain->frames = kChainFrames * SkillScale(level);
    chain_ = std::move(chain);
}

void SPlayerFrimbleBulletSpell::OnHit(Game::SCharactor& character)
{
    if (character.GetObjectType() == Game::kObjectEnemy) SPlayerFrimbleChainningIce::Chain(character, chain_, *this);
}

SPlayerFrimbleChainningIce::SPlayerFrimbleChainningIce(std::shared_ptr<const FrimbleChain> chain)
    : chain_(std::move(chain))
{
    lifetime = Game::TruncateToInt32(chain_->set.existingTime);
    radius = chain_->set.radius;
    maxHits = kHits;
}

void SPlayerFrimbleChainningIce::OnHit(Game::SCharactor& character)
{
    // The age must exceed Ex1, so with an Ex1 of 10 a link first passes the ice on at age 11. This
    // delay makes the chain spread in steps.
    if (static_cast<float>(age) > chain_->set.ex1 && character.GetObjectType() == Game::kObjectEnemy)
        Chain(character, chain_, *this);
}

void SPlayerFrimbleChainningIce::Chain(Game::SCharactor& target, const std::shared_ptr<const FrimbleChain>& chain,
                                        const Game::ServerBullet& dealer)
{
    // An enemy still under the chain's ice is neither frozen anew nor given another link. Without
    // this, neighbouring enemies could keep passing the ice back and forth and add links without
    // end.
    if (target.FindAffecter(kIceName) != nullptr) {
        if (Kw::DebugTrace::enabled) std::fputs("iced\n", stdout);
        return;
    }
    const int32_t frames = Game::TruncateToInt32(target.stunEfficacy * chain->frames);
    // The first count is how long the effect is offered for, the second goes to the ice effect
    // itself; both must agree.
    OfferAffecter<Game::SCharactorIceAffecter>(target, kIceName, frames, frames);
    Game::SWorld* world = dealer.GetWorld();
    if (world == nullptr) return;
    const auto link = MakeReference<SPlayerFrimbleChainningIce>(chain);
    // The attacker is handed from link to link, so every link still belongs to whoever cast the
    // Spell.
    link->attacker = dealer.attacker;
    world->PutAt(*link, target.x, target.y, target.z);
    world->AddObject(link.get(), dealer.fieldNumber);
}

ReferencePtr<Game::ServerBullet> SPlayerFrimble::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    // The side waves enter the world here; only the middle one is returned to the caller.
    if (type == kSkillSub2) {
        AddSideWave(set, level, -kSideWaveAngle);
        AddSideWave(set, level, kSideWaveAngle);
    }
    switch (type) {
    case kSkillSub1: return MakeReference<SPlayerFrimbleBulletSub1>(set, level);
    case kSkillSub2: return MakeReference<SPlayerFrimbleBulletSub2>(set, level);
    case kSkillSpell: return MakeReference<SPlayerFrimbleBulletSpell>(set, level, chainSet_);
    default: return nullptr;
    }
}

void SPlayerFrimble::AddSideWave(const Game::BulletParameter& set, int32_t level, float degrees)
{
    const float cosine = std::cos(degrees * Game::kDegreesToRadians);
    const float sine = std::sin(degrees * Game::kDegreesToRadians);
    const auto wave = MakeReference<SPlayerFrimbleBulletSub2>(set, level);
    // Turns her facing by the angle: facing (1, 0) turned by 30 degrees gives about (0.87, 0.5),
    // so a forward distance of 100 places the wave about 87 along x and 50 along z.
    wave->directionX = facingX * cosine - facingZ * sine;
    wave->directionZ = facingX * sine + facingZ * cosine;
    wave->attacker = playerNumber;
    wave->forwardOffset = set.distanceForwardOffset;
    GetWorld()->PutAt(*wave, x + wave->directionX * set.distanceForward, y, z + wave->directionZ * set.distanceForward);
    GetWorld()->AddObject(wave.get(), fieldNumber);
}

}  // namespace KwM::Player
