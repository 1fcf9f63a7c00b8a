#include "model/client/Player.h"

#include <algorithm>
#include <cmath>

#include "model/client/ClientBullet.h"
#include "model/client/ClientDamageInfo.h"
#include "model/client/Trap.h"
#include "model/client/TrapPlacement.h"
#include "model/client/Tutorial.h"
#include "model/client/VoiceNames.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/factory/Generator.h"

namespace KwM::Game {
namespace {

constexpr float kHeroineKnockBackDecay = 0.8f;
constexpr float kKnockBackStop = 0.01f;
// How long the battle menu says that a placement or sale was done: a second.
constexpr int32_t kDoneSteps = 60;

}  // namespace

Player::~Player() = default;

bool Player::IsLocal() const
{
    const World* world = GetWorld();
    return world != nullptr && world->localPlayerNumber == playerNumber;
}

void Player::Update()
{
    AdvanceAttack();
    World* world = GetWorld();
    if (IsLocal()) spellGauge = world->GetSpellGauge(playerNumber, fieldNumber);
    hp = std::min(hp + hpRegeneration, maxHp);
    mp = std::min(mp + mpRegeneration, maxMp);
    for (int32_t& coolDown : coolDowns) coolDown = std::max(coolDown - 1, 0);
    doneSteps_ = std::max(doneSteps_ - 1, 0);
    currentSpeed = baseSpeed;
    attackFactor = baseAttackFactor;
    damageTakenFactor = 1.0f;
    large = baseLarge;  // an effect that enlarges her sets it again each step
    mayAct = true;
    reversedControls = false;
    if (input_.aiming || previous_.aiming) currentSpeed = slowSpeedScale * baseSpeed;
    UpdateAffecters();
    if (RTS::RTSObject* body = Body()) body->speed = currentSpeed;
    const float fromX = x;
    const float fromZ = z;
    Charactor::Update();
    ApplyKnockBack();
    if (!input_.aiming && input_.moved) FaceTheMove(fromX, fromZ);
    if (IsLocal()) UpdateStateCode();
    previous_ = input_;
    input_ = InputFlags{};
    if (menuSlot == kMenuSell) PointNearestTrap();
    MovePrototypeToPreview();
}

// The placement prototype stands where the trap would go, so that the battle menu's text judges
// the same point the preview shows and a placement uses.
void Player::MovePrototypeToPreview()
{
    World* world = GetWorld();
    if (!placementPrototype || world == nullptr) return;
    const RTS::Vector2 point = TrapPlacement::Point(*world, *placementPrototype, x, z, facingX, facingZ);
    world->PutAt(*placementPrototype, point.x, 0.0f, point.y);
}

// The trap a sale would sell: the nearest living trap within a tile that is worth something, towers
// counting 12.8 nearer; it is marked for a few steps so that its view shows it.
void Player::PointNearestTrap()
{
    constexpr float kReach = 32.0f;
    constexpr float kTowerAdvantage = 12.8f;
    constexpr int32_t kHighlightSteps = 5;
    pointedTrap = nullptr;
    Trap* nearest = nullptr;
    float best = 10'000'000.0f;
    for (Object* object : GetWorld()->QueryObjects(kTrapBit, kTrapBit, x, z, kReach)) {
        if (object == nullptr || object->GetObjectType() != kObjectTrap) continue;
        auto* trap = static_cast<Trap*>(object);
        if (!(trap->hp > 0.0f) || trap->GetCost() == 0) continue;
        const float dx = trap->x - x, dy = trap->y - y, dz = trap->z - z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz) - (trap->tower ? kTowerAdvantage : 0.0f);
        if (distance < best) {
            best = distance;
            nearest = trap;
        }
    }
    if (nearest != nullptr) {
        pointedTrap = ReferencePtr<Trap>::Share(nearest);
        nearest->highlight = kHighlightSteps;
    }
}

void Player::FaceTheMove(float fromX, float fromZ)
{
    const float dx = x - fromX;
    const float dz = z - fromZ;
    const float length = std::hypot(dx, dz);
    if (length <= 0.0f) return;
    facingX = dx / length;
    facingZ = dz / length;
}

// 3-6 during the rigor of a normal attack, Sub1, Sub2 or Spell; else 2 moving while aiming, 1
// moving, 0 standing.
void Player::UpdateStateCode()
{
    uint8_t code = 0;
    if (rigor_ && attackState >= 0) code = static_cast<uint8_t>(3 + attackState);
    else if (input_.moved) code = input_.aiming ? 2 : 1;
    SetStateCode(code);
}

bool Player::AcceptsInput() const
{
    const World* world = GetWorld();
    return world != nullptr && !world->IsFrozen() && !rigor_;
}

// Running is one of the lessons: a tutorial lets her run once it has taught it.
void Player::OnHoldButton()
{
    const World* world = GetWorld();
    if (world == nullptr || !world->TutorialAllows(Tutorial::Hold::kRunning)) return;
    input_.holding = true;
    input_.aiming = false;
}

void Player::Aim(float inputX, float inputY)
{
    if (!AcceptsInput() || (inputX == 0.0f && inputY == 0.0f)) return;
    TurnTowards(inputX, inputY);
    input_.aiming = true;
}

// The input is turned into the isometric field. On the easier difficulties the heroine stops at
// the edge of a pit for a while before she steps in.
void Player::MoveByInput(float inputX, float inputY)
{
    if (!AcceptsInput() || (inputX == 0.0f && inputY == 0.0f)) return;
    if (reversedControls) {
        inputX = -inputX;
        inputY = -inputY;
    }
    constexpr float kRootTwo = 1.4142135f;
    constexpr int32_t kPitHold = 30;
    const float dx = (inputX + inputY) / kRootTwo;
    const float dz = (inputY - inputX) / kRootTwo;
    World& world = *GetWorld();
    const bool easy = world.GetStage()->currentDifficulty < 2;
    const bool intoPit = world.GetTileType(x + dx * currentSpeed, z + dz * currentSpeed) == Common::StageCell::kPit;
    if (easy && intoPit && pitCounter <= kPitHold) {
        ++pitCounter;
    } else if (GetBody() != nullptr) {
        world.Shove(*this, dx * currentSpeed, dz * currentSpeed, true);
        pitCounter = std::max(pitCounter - 1, 0);
    }
    if (!input_.aiming && !previous_.aiming) TurnTowards(dx, dz);
    input_.moved = true;
}


// The shot timing of the running attack: a normal attack fires on the steps of its burst that lie
// a whole number of attack-speed steps from its delay, before it as well as after it, so a delay
// longer than the attack speed shifts the shots rather than dropping the early ones; a skill fires
// once at its delay. The heroine cannot move during the rigor.
void Player::AdvanceAttack()
{
    rigor_ = false;
    if (attackState >= 0) {
        const SkillTiming& timing = skills[attackState];
        const int32_t delay = static_cast<int32_t>(timing.delayTime);
        const float t = static_cast<float>(attackTimer);
        if (attackState == 0) {
            // A set with an attack speed below 1 has no burst: it fires once at its delay.
            const int32_t interval = std::max(static_cast<int32_t>(timing.attackSpeed), 1);
            const bool firing = (int64_t{attackTimer} - delay) % interval == 0;
            if (firing && timing.count * timing.attackSpeed > t) SendAttack(0);
            rigor_ = timing.rigorTime + timing.delayTime > t;
            if (t >= timing.count * timing.attackSpeed) attackState = -1;
        } else {
            if (attackTimer == delay) SendAttack(attackState);
            rigor_ = timing.rigorTime + timing.delayTime > t;
            if (t >= timing.attackSpeed && t >= timing.rigorTime + timing.delayTime) attackState = -1;
        }
    }
    ++attackTimer;
}

void Player::SendAttack(int32_t skill)
{
    World* world = GetWorld();
    if (world == nullptr || !IsLocal()) return;
    auto command = MakeReference<Command_C2S_Attack>();
    command->objectId = objectId;
    command->skillNumber = skill;
    world->SendCommand(command);
}

void Player::ApplyKnockBack()
{
    if (knockBackX == 0.0f && knockBackZ == 0.0f) return;
    GetWorld()->Shove(*this, knockBackX, knockBackZ, false);
    knockBackX *= kHeroineKnockBackDecay;
    knockBackZ *= kHeroineKnockBackDecay;
    if (std::hypot(knockBackX, knockBackZ) < kKnockBackStop) knockBackX = knockBackZ = 0.0f;
}

void Player::OnLocalHit(int32_t attackerPlayerNumber, const ClientDamageInfo& damage)
{
    knockBackX = damage.knockBackX;
    knockBackZ = damage.knockBackZ;
    Charactor::OnLocalHit(attackerPlayerNumber, damage);
}

void Player::OnSkillInput(int32_t type, bool pushed)
{
    World* world = GetWorld();
    if (world == nullptr) return;
    world->noSkillUsed = false;
    if (menuSlot != kMenuAttack || !AcceptsInput() || input_.skillRequested) return;
    // A skill the tutorial has not taught yet is neither shown nor remembered as pressed, so that
    // its lesson passes only by a press made for it.
    if (!world->TutorialAllows(Tutorial::SkillHold(type))) return;
    if (type < 0 || type >= kSkillSlots) return;
    if (type == 0 && !pushed && selectedSkill >= 0) return;
    if (aimGuides[type].shape != AimGuide::kNone && type != selectedSkill) {
        // The first push shows the skill's area and ends the running attack.
        selectedSkill = type;
        attackState = -1;
        return;
    }
    selectedSkill = -1;
    lastRequestedSkill = type;
    ++skillRequests;
    input_.skillRequested = true;
    StartSkill(type);
}

// An untaught key does nothing at all: it does not even take the menu back to the attack.
void Player::OnSkillKey(int32_t type)
{
    const World* world = GetWorld();
    if (world == nullptr || !world->TutorialAllows(Tutorial::SkillHold(type))) return;
    SelectTrapSlot(kMenuAttack);
    OnSkillInput(type, true);
}

AimGuide Player::GetSkillSlotInfo() const
{
    return selectedSkill >= 0 && selectedSkill < kSkillSlots ? aimGuides[selectedSkill] : AimGuide{};
}

void Player::StartSkill(int32_t type)
{
    if (type < 0 || type >= kSkillSlots) return;
    const SkillTiming& timing = skills[type];
    const auto t = static_cast<float>(attackTimer);
    if (type != 3 && t <= timing.attackSpeed) return;
    // Refused for its cool-down, MP or gauge, the press no longer counts as the step's request, so
    // that another key of the step (or the held attack) may still ask.
    if (coolDowns[type] > 0 || (type == 3 && spellGauge < kSpellCost) || ((type == 1 || type == 2) && mp < timing.mp)) {
        input_.skillRequested = false;
        return;
    }
    coolDowns[type] = static_cast<int32_t>(timing.coolTime);
    if (type == 1 || type == 2) mp -= timing.mp;
    if (type == 3) spellGauge -= kSpellCost;
    // A normal attack started within a burst's time goes on with that burst's rhythm, whatever ran
    // since (a skill, or an attack cut short by an aimed skill's selection).
    const bool burstContinues = type == 0 && timing.count > 1.0f && t < timing.count * timing.attackSpeed;
    attackTimer = burstContinues ? attackTimer % std::max(static_cast<int32_t>(timing.attackSpeed), 1) : 0;
    attackState = type;
    if (type == 0) return;
    World* world = GetWorld();
    if (world == nullptr || !IsLocal()) return;
    const int32_t voice = type + 3;  // Sub1 4, Sub2 5, Spell 6
    if (world->callbacks.voiceName) world->callbacks.voiceName(GetHeroineVoice(GetPlayerKind(), voice));
    if (world->callbacks.heroineVoice) world->callbacks.heroineVoice(GetPlayerKind(), voice);
}

void Player::FireBullet(int32_t type)
{
    World* world = GetWorld();
    if (world == nullptr) return;
    const int32_t slot = type >= 1 && type <= 3 ? type : 0;
    const SkillTiming& timing = skills[slot];
    const int32_t level = world->AttackLevel(playerNumber, type);
    ReferencePtr<ClientBullet> bullet = ReferencePtr<ClientBullet>::Adopt(CreateBullet(type, level));
    if (!bullet) return;
    const float spread = static_cast<float>(world->random.Next()) / 32767.0f;
    const float degrees = std::atan2(facingZ, facingX) * 180.0f / 3.1415927f + (2.0f * spread - 1.0f) * timing.angle;
    const float radians = degrees * 3.1415927f / 180.0f;
    bullet->directionX = std::cos(radians);
    bullet->directionZ = std::sin(radians);
    world->PutAt(*bullet, x + timing.distanceForward * bullet->directionX, y + 0.75f * height,
                 z + timing.distanceForward * bullet->directionZ);
    bullet->ownerPlayerNumber = playerNumber;
    bullet->fieldNumber = fieldNumber;
    world->AddObject(bullet.get(), fieldNumber);
}

void Player::ApplyReinforcement(const Common::CommonUpgrades& upgrades)
{
    constexpr size_t kHp = 3, kMp = 4, kSpeed = 5;
    if (upgrades[kHp] > 0) {
        maxHp *= static_cast<float>(upgrades[kHp]) * 0.1f + 1.0f;
        hp = maxHp;
    }
    if (upgrades[kMp] > 0) {
        maxMp *= static_cast<float>(upgrades[kMp]) * 0.1f + 1.0f;
        // As the server does: a heroine who starts without MP keeps none, so both copies agree.
        if (mp > 0.0f) mp = maxMp;
    }
    if (upgrades[kSpeed] > 0) baseSpeed *= static_cast<float>(upgrades[kSpeed]) * 0.03f + 1.0f;
}

void Player::SelectTrapSlot(int32_t slot)
{
    World* world = GetWorld();
    if (world == nullptr || slot == menuSlot || !world->TutorialAllows(Tutorial::Hold::kTrapMenu)) return;
    placementPrototype = nullptr;
    pointedTrap = nullptr;
    selectedSkill = -1;
    menuSlot = slot;
    doneSteps_ = 0;
    if (slot >= 1 && slot <= World::kTrapSlots) placementPrototype = world->MakeTrapPrototype(playerNumber, slot - 1);
    MovePrototypeToPreview();
    if (onMenuSlot) onMenuSlot(slot);
}

void Player::SellTrap()
{
    World* world = GetWorld();
    if (world == nullptr || world->IsFrozen() || !pointedTrap) return;
    auto command = MakeReference<Command_C2S_SellTrap>();
    command->trapId = pointedTrap->objectId;
    world->SendCommand(command);
    NoteDone(u"Menu_Battle_TrapSold");
}

void Player::NoteTrapPlaced()
{
    NoteDone(u"Menu_Battle_TrapPlaced");
}

void Player::NoteDone(const char16_t* textKey)
{
    doneTextKey_ = textKey;
    doneSteps_ = kDoneSteps;
}

}  // namespace KwM::Game
