#include "model/player/SPlayerTressily.h"

#include <cmath>

#include "model/server/SWorld.h"

namespace KwM::Player {
namespace {

constexpr float kChildOffsets[kTrioSlots][2] = {{32.0f, 32.0f}, {-32.0f, 32.0f}, {-32.0f, -32.0f}};
constexpr float kPlacementReach = 64.0f;

}  // namespace

SPlayerTressilyChild::SPlayerTressilyChild()
{
    hp = maxHp = Game::ReadParameter("PlayerTressily", u"_HP") / kTrioSlots;
    baseSpeed = Game::ReadParameter("PlayerTressily", u"_Speed");
    heroine = false;
}

void SPlayerTressilyChild::Update()
{
    SPlayer::Update();
    if (!controlled) damageTakenFactor *= kUnsteeredDamageFactor;
}

void SPlayerTressily::CreateBody()
{
    ServerHeroine::CreateBody();
    MakeChildren();
}

// Each child is placed near its own corner of the trio; one that finds no room is dropped at the
// next tick, and the others share the HP.
void SPlayerTressily::MakeChildren()
{
    const ReferencePtr<SPlayerTressilyChild> made[kTrioSlots] = {
        MakeReference<SPlayerGlimbry>(), MakeReference<SPlayerHushwen>(), MakeReference<SPlayerVesperin>()};
    for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
        SPlayerTressilyChild& child = *made[slot];
        child.playerNumber = playerNumber;
        child.maxHp = maxHp / kTrioSlots;
        child.hp = hp / kTrioSlots;
        GetWorld()->PlaceNear(&child, x + kChildOffsets[slot][0], z + kChildOffsets[slot][1], kPlacementReach);
        children_[static_cast<size_t>(slot)] = made[slot];
    }
}

void SPlayerTressily::Update()
{
    DropGoneChildren();
    PoolHp();
    if (!children_[static_cast<size_t>(currentSlot_)]) currentSlot_ = NextOccupiedSlot(currentSlot_, children_);
    if (children_[static_cast<size_t>(currentSlot_)]) {
        for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
            if (SPlayerTressilyChild* child = Child(slot)) child->controlled = slot == currentSlot_;
        }
    }
    ServerHeroine::Update();
}

// A child is gone once it left the world or its HP is exactly 0; a child at 0.5 stays until the
// pool has truncated it away.
void SPlayerTressily::DropGoneChildren()
{
    for (ReferencePtr<SPlayerTressilyChild>& child : children_) {
        if (child && (child->GetBody() == nullptr || child->hp == 0.0f)) child = nullptr;
    }
}

// The trio's HP is the whole sum of the children's; each child gets an even share of it, and the
// child in the lowest slot what the division leaves over.
void SPlayerTressily::PoolHp()
{
    int32_t sum = 0;
    int32_t count = 0;
    SPlayerTressilyChild* lowest = nullptr;
    for (const ReferencePtr<SPlayerTressilyChild>& child : children_) {
        if (!child) continue;
        sum = Game::TruncateToInt32(static_cast<float>(sum) + child->hp);
        if (lowest == nullptr) lowest = child.get();
        ++count;
    }
    hp = static_cast<float>(sum);
    if (count == 0) return;
    const int32_t share = sum / count;
    for (const ReferencePtr<SPlayerTressilyChild>& child : children_) {
        if (child) child->hp = static_cast<float>(share);
    }
    lowest->hp += static_cast<float>(sum - share * count);
}

ReferencePtr<Game::ServerBullet> SPlayerTressily::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t)
{
    const int32_t frames = Game::TruncateToInt32(set.existingTime);
    switch (type) {
    case kSkillSub1: currentSlot_ = NextOccupiedSlot(currentSlot_, children_); return nullptr;
    case kSkillSub2:
        for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
            if (SPlayerTressilyChild* child = Child(slot)) {
                OfferAffecter<SPlayerTressilyAffecter>(*child, SPlayerTressilyAffecter::kName, frames, set.ex1, slot);
            }
        }
        return nullptr;
    case kSkillSpell:
        for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
            if (SPlayerTressilyChild* child = Child(slot)) {
                OfferAffecter<SPlayerTressilyAuraAffecter>(*child, SPlayerTressilyAuraAffecter::kName, frames, slot);
            }
        }
        return MakeReference<SPlayerTressilyBulletSpell>(set);
    default: return nullptr;
    }
}

}  // namespace KwM::Player
