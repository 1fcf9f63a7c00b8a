/*
 * Runs the client side of a heroine who slashes, dashes and is shadowed by a copy of herself. The
 * dash bullet finds its dasher among the heroines of its field, moves her once, and shortens its
 * own rectangle to the distance she covered. The heroine looks for her copy on each update and
 * passes every input on to it after handling it herself. Both heroine kinds share one player
 * number, so the code tells them apart by kind.
 */
#include "model/player/ClientPlayerKestrin.h"

#include <cmath>

#include "model/client/World.h"
#include "model/common/CollisionGroups.h"
#include "model/player/LevelScale.h"

namespace KwM::Player {
namespace {

// The inverse of ClientKestrinSub1::kStep (1 / 8); the two must change together, or the dash tests
// points beyond its length or stops short.
constexpr float kStepsPerLength = 0.125f;
constexpr float kSpellMarkRadius = 32.0f;
constexpr int32_t kSub1 = 1;

}  // namespace

ClientKestrinBullet::ClientKestrinBullet(const Game::BulletParameter& set, float facingX, float facingZ, int32_t level)
{
    // With a facing of (1, 0) and an Ex1 of 5 the push is (10, 0), against a lunge of 5.
    trapPushX = facingX * set.ex1 * kTrapPushScale;
    trapPushZ = facingZ * set.ex1 * kTrapPushScale;
    lifetime = Game::TruncateToInt32(set.existingTime);
    attack = set.attack * NormalScale(level);
    rectangleWidth = set.width;
    rectangleLength = set.height;
    maximumHits = kHits;
    // Reaching the hit limit does not end the slash; its lifetime does.
    finishAtMaximum = false;
}

ClientKestrinSub1::ClientKestrinSub1()
{
    Game::BulletParameter set;
    set.Load("PlayerKestrin_Bullet_Sub1");
    attack = set.attack;
    rectangleWidth = set.width;
    rectangleLength = set.height;
    lifetime = Game::TruncateToInt32(set.existingTime);
    maximumHits = kHits;
}

void ClientKestrinSub1::Update()
{
    const Game::World* world = GetWorld();
    if (world == nullptr) return;
    if (world->GetSetup(ownerPlayerNumber) == nullptr) return ClientBaseBullet::Update();
    // The level is looked up here because it needs the world and the owner's number. The flag
    // keeps the factor from being applied again on later steps, including those spent waiting for
    // an owner.
    if (!scaled_) {
        attack *= SkillScale(world->AttackLevel(ownerPlayerNumber, kSub1));
        scaled_ = true;
    }
    if (!dashed) {
        Game::Player* owner = FindOwner();
        // Without a dasher the step ends before the base update, and the search is repeated on the
        // next step.
        if (owner == nullptr) return;
        Dash(*owner);
    }
    ClientBullet::Update();
}

// The newest heroine of the player of the dashing kind.
Game::Player* ClientKestrinSub1::FindOwner() const
{
    // The loop runs on after a match, so the last one in the group wins, whereas KeepCopy stops at
    // the first.
    Game::Player* owner = nullptr;
    for (const ReferencePtr<Game::Object>& object : GetWorld()->GetField(fieldNumber)->Group(Game::kObjectHeroine)) {
        auto* heroine = static_cast<Game::Player*>(object.get());
        if (heroine != nullptr && heroine->playerNumber == ownerPlayerNumber && IsOwner(*heroine)) owner = heroine;
    }
    return owner;
}

void ClientKestrinSub1::Dash(Game::Player& owner)
{
    Game::World& world = *GetWorld();
    float landingX = owner.x;
    float landingZ = owner.z;
    // Only whole steps count: a length of 100 gives 12.5, so 12 steps, and the farthest point
    // tested is 96 away.
    const int32_t steps = Game::TruncateToInt32(rectangleLength * kStepsPerLength);
    for (int32_t step = 1; step <= steps; ++step) {
        const float pointX = owner.x + owner.facingX * kStep * static_cast<float>(step);
        const float pointZ = owner.z + owner.facingZ * kStep * static_cast<float>(step);
        // As the boss's dash on the server: it may cross a pit, but lands only where she can stand.
        if (!world.CanStandAt(pointX, pointZ, false)) continue;
        // A blocked point does not end the search, and each free one replaces the nearer one
        // before it. If only steps 1, 2 and 5 are free, she lands 40 ahead, past whatever stands
        // at 3 and 4.
        if (world.IsFreeFor(pointX, pointZ, &owner)) {
            landingX = pointX;
            landingZ = pointZ;
        }
    }
    // Measured before PutUnit, which may change the owner's position. If no step was free, the
    // landing point is still her own, the length is 0 and PutUnit is not called.
    const float length = std::hypot(landingX - owner.x, landingZ - owner.z);
    const bool moves = length > 0.0f && world.PutUnit(owner, {{landingX, landingZ}});
    // The cut covers only the stretch she really crossed, and nothing if she stayed put. The dash
    // counts as done either way, so a blocked one is not tried again.
    rectangleLength = moves ? length : 0.0f;
    dashed = true;
}

bool ClientKestrinSub1ForInstance::IsOwner(const Game::Player& heroine) const
{
    return heroine.GetPlayerKind() == ClientPlayerKestrin::kKind;
}

bool ClientKestrinSub1ForCopy::IsOwner(const Game::Player& heroine) const
{
    return heroine.GetPlayerKind() == ClientPlayerKestrinCopy::kKind;
}

ClientPlayerKestrinBase::ClientPlayerKestrinBase() : ClientHeroine("PlayerKestrin")
{
    MarkRectangle(1, true);
    // The guide for Sub2 comes from a separate slash set rather than Set(2), so MarkRectangle
    // cannot build it.
    Game::BulletParameter slash;
    slash.Load("PlayerKestrin_Bullet_Sub2Slash");
    aimGuides[2] = {.shape = Game::AimGuide::kRectangle,
                    .forwardDistance = slash.distanceForward,
                    .width = slash.width,
                    .length = slash.height,
                    .centreDistance = slash.distanceForwardOffset};
    aimGuides[3] = {.shape = Game::AimGuide::kCircle, .radius = kSpellMarkRadius};
}

// The slash lunges the heroine forward along her facing.
Game::ClientBullet* ClientPlayerKestrinBase::CreateBullet(int32_t type, int32_t level)
{
    if (type != 0) return nullptr;
    // The lunge is a side effect of making the shot: it uses her facing at that moment, the same
    // facing the bullet gets for its trap push.
    knockBackX = facingX * Set(0).ex1;
    knockBackZ = facingZ * Set(0).ex1;
    return new ClientKestrinBullet(Set(0), facingX, facingZ, level);
}

void ClientPlayerKestrin::Update()
{
    ClientPlayerKestrinBase::Update();
    KeepCopy();
    if (GetWorld()->AnyObjectAt(x, z, Game::kQueryBit, Game::kHostileEnemyBit, kGuardRadius))
        damageTakenFactor *= kGuardFactor;
}

// Her newest Spell's copy comes from the server; she holds the first of her player's copies she
// finds, until it leaves the world.
void ClientPlayerKestrin::KeepCopy()
{
    // The reference keeps the object alive after it leaves the world, so a missing body, not a
    // null pointer, is the sign that it is gone. The search below can then pick up a newer copy in
    // the same update.
    if (copy_ && copy_->GetBody() == nullptr) copy_ = nullptr;
    if (copy_) return;
    for (const ReferencePtr<Game::Object>& object : GetWorld()->GetField(fieldNumber)->Group(Game::kObjectHeroine)) {
        auto* heroine = static_cast<Game::Player*>(object.get());
        if (heroine != nullptr && heroine->playerNumber == playerNumber && heroine->GetPlayerKind() == ClientPlayerKestrinCopy::kKind) {
            copy_ = ReferencePtr<Game::Player>::Share(heroine);
            return;
        }
    }
}

// Checks the body again because input can arrive after the copy has left but before the next
// KeepCopy drops it.
Game::Player* ClientPlayerKestrin::LiveCopy() const
{
    return copy_ && copy_->GetBody() != nullptr ? copy_.get() : nullptr;
}

void ClientPlayerKestrin::OnSkillInput(int32_t type, bool pushed)
{
    ClientPlayerKestrinBase::OnSkillInput(type, pushed);
    // The copy's class does not override the input methods, so the call ends there and is not
    // forwarded again.
    if (Game::Player* copy = LiveCopy()) copy->OnSkillInput(type, pushed);
}

// The copy stands still while she is held by an attack.
void ClientPlayerKestrin::MoveByInput(float inputX, float inputY)
{
    ClientPlayerKestrinBase::MoveByInput(inputX, inputY);
    if (IsInRigor()) return;
    if (Game::Player* copy = LiveCopy()) copy->MoveByInput(inputX, inputY);
}

// Unlike movement, aiming reaches the copy even while an attack holds her.
void ClientPlayerKestrin::Aim(float inputX, float inputY)
{
    ClientPlayerKestrinBase::Aim(inputX, inputY);
    if (Game::Player* copy = LiveCopy()) copy->Aim(inputX, inputY);
}

void ClientPlayerKestrin::OnHoldButton()
{
    ClientPlayerKestrinBase::OnHoldButton();
    if (Game::Player* copy = LiveCopy()) copy->OnHoldButton();
}

}  // namespace KwM::Player
