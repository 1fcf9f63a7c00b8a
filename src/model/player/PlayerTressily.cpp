#include "model/player/PlayerTressily.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/client/Enemy.h"
#include "model/client/World.h"
#include "model/common/CollisionGroups.h"

namespace KwM::Player {
namespace {

constexpr int32_t kSpellType = 3;
constexpr int32_t kSpellPatternInterval = 5;
constexpr int32_t kRingDirections = 12;
constexpr float kFullTurn = 6.28f;
constexpr float kSkillMarkRadius = 32.0f;
constexpr uint8_t kChildKinds[kTrioSlots] = {PlayerGlimbry::kKind, PlayerHushwen::kKind, PlayerVesperin::kKind};

}  // namespace

PlayerTressilyChild::PlayerTressilyChild() : ClientHeroine("PlayerTressily")
{
    hp = maxHp = Game::ReadParameter("PlayerTressily", u"_HP") / kTrioSlots;
    mp = maxMp = 0.0f;
    hpRegeneration = mpRegeneration = 0.0f;
    coolDownMaxima[1] = coolDownMaxima[2] = 0;
    excludedFromInput = true;
    ring_.Load("PlayerTressily_Bullet_Spell1");
    link_.Load("PlayerTressily_Bullet_Spell2");
}

void PlayerTressilyChild::SetSiblings(const std::array<int32_t, kTrioSlots>& siblingIds, int32_t slot)
{
    siblings_ = siblingIds;
    slot_ = slot;
}

// The child's own copy of the spell gauge is the world's only on the trio's own client; the trio
// has paid, so every client starts the child's part alike, even during a shot's rigor.
void PlayerTressilyChild::StartSpell()
{
    spellGauge = std::max(spellGauge, kSpellCost);
    StartSkill(kSpellType);
}

void PlayerTressilyChild::Update()
{
    if (controlled) {
        target_ = nullptr;
    } else {
        ChooseTarget();
    }
    if (attackState == kSpellType) {
        if (spellFrames_ % kSpellPatternInterval == 0) ShootSpellPattern();
        ++spellFrames_;
    } else {
        spellFrames_ = 0;
    }
    ClientHeroine::Update();
    // Its hits are reported by the client that sees them, so the unsteered child's guard holds here too.
    if (!controlled) damageTakenFactor *= kUnsteeredDamageFactor;
}

// The first hostile enemy near the child, not one a trap summoned, becomes its target; without
// one the child keeps the target it had while that still lives in the world.
void PlayerTressilyChild::ChooseTarget()
{
    if (target_ && (target_->hp == 0.0f || target_->GetBody() == nullptr)) target_ = nullptr;
    for (Game::Object* object :
         GetWorld()->QueryObjects(Game::kQueryBit, Game::kHostileEnemyBit, x, z, kSearchRadius)) {
        if (object == nullptr || object->GetObjectType() != Game::kObjectEnemy) continue;
        auto* enemy = static_cast<Game::Enemy*>(object);
        if (enemy->trapSummoned || !enemy->IsHostile()) continue;
        target_ = ReferencePtr<Game::Charactor>::Share(enemy);
        break;
    }
    if (!target_) return;
    float dx = target_->x - x;
    float dz = target_->z - z;
    const float squared = dx * dx + dz * dz;
    if (squared > 0.0f) {
        if (std::fabs(squared - 1.0f) > 0.001f) {
            const float length = std::sqrt(squared);
            dx /= length;
            dz /= length;
        }
        facingX = dx;
        facingZ = dz;
    }
    // The child's own shots are not its player's input: the stage's record of a clear without
    // skills stays as it was.
    Game::World& world = *GetWorld();
    const bool noSkillUsed = world.noSkillUsed;
    OnSkillInput(0, true);
    world.noSkillUsed = noSkillUsed;
}

// The ring turns by a twelfth at each throw; the links reach the steered child and end there.
// They belong to no player's shots, so player 0's client reports their hits.
void PlayerTressilyChild::ShootSpellPattern()
{
    Game::World& world = *GetWorld();
    const int32_t level = world.AttackLevel(playerNumber, kSpellType);
    const float angle = static_cast<float>((spellFrames_ / kSpellPatternInterval) % kRingDirections) /
                        static_cast<float>(kRingDirections) * kFullTurn;
    Launch(*MakeReference<PlayerTressilyBullet>(ring_, attackFactor, PlayerTressilyBullet::kRingKind, level),
           std::cos(angle), std::sin(angle), ring_);
    // A link needs a speed to reach its end.
    if (controlled || slot_ < 0 || !(link_.speed > 0.0f)) return;
    for (const int32_t id : siblings_) {
        const auto* sibling = dynamic_cast<const PlayerTressilyChild*>(world.FindCharactorById(id));
        if (sibling == nullptr || !sibling->controlled) continue;
        const float dx = sibling->x - x;
        const float dz = sibling->z - z;
        const float distance = std::hypot(dx, dz);
        if (distance <= 0.0f) continue;
        const auto link = MakeReference<PlayerTressilyBullet>(link_, attackFactor, PlayerTressilyBullet::kLinkKind, level);
        link->lifetime = Game::TruncateToInt32(distance / link_.speed);
        Launch(*link, dx / distance, dz / distance, link_);
    }
}

void PlayerTressilyChild::Launch(Game::ClientBullet& bullet, float directionX, float directionZ, const Game::BulletParameter& set)
{
    bullet.directionX = directionX;
    bullet.directionZ = directionZ;
    GetWorld()->PutAt(bullet, x + set.distanceForward * directionX, y + set.bulletHeight * height,
                      z + set.distanceForward * directionZ);
    bullet.fieldNumber = fieldNumber;
    GetWorld()->AddObject(&bullet, fieldNumber);
}

Game::ClientBullet* PlayerTressilyChild::CreateBullet(int32_t type, int32_t level)
{
    if (type == 0) {
        const uint8_t kind = attackFactor > 1.0f ? PlayerTressilyBullet::kBoostedKind : PlayerTressilyBullet::kNormalKind;
        return new PlayerTressilyBullet(Set(0), attackFactor, kind, level);
    }
    return type == kSpellType ? new PlayerTressilyBulletSpell(Set(kSpellType)) : nullptr;
}

PlayerTressily::PlayerTressily() : ClientHeroine("PlayerTressily")
{
    for (int32_t type = 1; type <= kSpellType; ++type) {
        aimGuides[static_cast<size_t>(type)] = {.shape = Game::AimGuide::kCircle, .radius = kSkillMarkRadius};
    }
}

void PlayerTressily::Update()
{
    for (ReferencePtr<PlayerTressilyChild>& child : children_) {
        if (child && (child->GetBody() == nullptr || child->hp == 0.0f)) child = nullptr;
    }
    const bool anyChild = std::any_of(children_.begin(), children_.end(), [](const auto& child) { return static_cast<bool>(child); });
    if (anyChild && !Steered()) currentSlot_ = NextOccupiedSlot(currentSlot_, children_);
    if (!anyChild) FindChildren();
    for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
        if (PlayerTressilyChild* child = Child(slot)) child->controlled = slot == currentSlot_;
    }
    if (const PlayerTressilyChild* steered = Steered()) GetWorld()->MoveWith(*this, *steered);
    ClientHeroine::Update();
}

// The children come from the server after the trio; it looks for them until it holds any.
void PlayerTressily::FindChildren()
{
    const Game::World::Field* field = GetWorld()->GetField(0);
    for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
        for (const ReferencePtr<Game::Object>& object : field->Group(Game::kObjectHeroine)) {
            auto* child = dynamic_cast<PlayerTressilyChild*>(object.get());
            if (child != nullptr && child->playerNumber == playerNumber && child->GetPlayerKind() == kChildKinds[slot]) {
                children_[static_cast<size_t>(slot)] = ReferencePtr<PlayerTressilyChild>::Share(child);
                break;
            }
        }
    }
    std::array<int32_t, kTrioSlots> ids{-1, -1, -1};
    for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
        if (const PlayerTressilyChild* child = Child(slot)) ids[static_cast<size_t>(slot)] = child->objectId;
    }
    for (int32_t slot = 0; slot < kTrioSlots; ++slot) {
        if (PlayerTressilyChild* child = Child(slot)) child->SetSiblings(ids, slot);
    }
}

void PlayerTressily::OnHoldButton()
{
    if (PlayerTressilyChild* steered = Steered()) steered->OnHoldButton();
    ClientHeroine::OnHoldButton();
}

void PlayerTressily::MoveByInput(float inputX, float inputY)
{
    if (PlayerTressilyChild* steered = Steered()) steered->MoveByInput(inputX, inputY);
    ClientHeroine::MoveByInput(inputX, inputY);
}

void PlayerTressily::Aim(float inputX, float inputY)
{
    if (PlayerTressilyChild* steered = Steered()) steered->Aim(inputX, inputY);
    ClientHeroine::Aim(inputX, inputY);
}

// The attack button is the steered child's; the trio never shoots.
void PlayerTressily::OnSkillInput(int32_t type, bool pushed)
{
    const Game::World* world = GetWorld();
    if (world == nullptr || world->paused || world->bossCutin || IsInRigor()) return;
    if (type != 0) return ClientHeroine::OnSkillInput(type, pushed);
    PlayerTressilyChild* steered = Steered();
    if (steered != nullptr && menuSlot == kMenuAttack) steered->OnSkillInput(0, pushed);
}

// The trio's skills run on itself, its normal attack on the steered child.
int32_t PlayerTressily::ActingAttackState() const
{
    if (attackState >= 0) return attackState;
    const PlayerTressilyChild* steered = Steered();
    return steered != nullptr ? steered->attackState : -1;
}

Game::ClientBullet* PlayerTressily::CreateBullet(int32_t type, int32_t)
{
    switch (type) {
    case 0:
        if (PlayerTressilyChild* steered = Steered()) steered->FireBullet(0);
        break;
    case 1: PassControl(); break;
    case 2: Gather(); break;
    case kSpellType:
        for (const ReferencePtr<PlayerTressilyChild>& child : children_) {
            if (child) child->StartSpell();
        }
        break;
    default: break;
    }
    return nullptr;
}

void PlayerTressily::PassControl()
{
    currentSlot_ = NextOccupiedSlot(currentSlot_, children_);
    if (PlayerTressilyChild* steered = Steered()) {
        steered->AddAffecter(PlayerTressilyAuraAffecter::kName, MakeReference<PlayerTressilyAuraAffecter>(currentSlot_).get());
    }
}

// The next child goes to the steered child's left, the one after to its right.
void PlayerTressily::Gather()
{
    const PlayerTressilyChild* steered = Steered();
    if (steered == nullptr) return;
    const float fx = steered->facingX;
    const float fz = steered->facingZ;
    MoveBeside(Child((currentSlot_ + 1) % kTrioSlots), *steered, -fz, fx);
    MoveBeside(Child((currentSlot_ + 2) % kTrioSlots), *steered, fz, -fx);
    const Game::BulletParameter& boost = Set(2);
    for (const ReferencePtr<PlayerTressilyChild>& child : children_) {
        if (!child) continue;
        child->AddAffecter(PlayerTressilyAffecter::kName,
                           MakeReference<PlayerTressilyAffecter>(boost.ex1, Game::TruncateToInt32(boost.existingTime)).get());
    }
}

// The point beside, else the one ahead of it, else the one behind; a child with no room stays.
void PlayerTressily::MoveBeside(PlayerTressilyChild* child, const PlayerTressilyChild& steered, float sideX, float sideZ)
{
    if (child == nullptr) return;
    const float baseX = steered.x + kGatherDistance * sideX;
    const float baseZ = steered.z + kGatherDistance * sideZ;
    std::vector<Game::Common::StagePoint> points;
    for (const float along : {0.0f, kGatherDistance, -kGatherDistance}) {
        points.push_back({baseX + along * steered.facingX, baseZ + along * steered.facingZ});
    }
    // Never over a pit nor past the field's corner, where it could never move again; at the steered
    // child's height, as the three fly together.
    GetWorld()->PutUnit(*child, points, steered.y);
}

}  // namespace KwM::Player
