/*
 * Translates one player's input into calls on the heroine and the world. ReadCommands settles the
 * command slot first and then passes on skills and attacks, so a pushed attack can also place or
 * sell a trap according to the slot. Step handles movement and aim, with the aim worked out in
 * field coordinates from the stick or the mouse. The class keeps no input state of its own between
 * calls. Slots and traps go through the world, so ReadCommands needs one, while Step does not.
 */
#include "battle/HeroineControl.h"

#include <cmath>
#include <utility>

#include "battle/BattleInput.h"
#include "battle/GameCamera.h"
#include "model/client/Player.h"
#include "model/client/TrapPlacement.h"
#include "model/client/World.h"
#include "services/InputDirection.h"
#include "services/InputDoor.h"

namespace Kw::Game {

namespace {

using KwM::Game::World;

// The mouse aims at the height of a unit's chest.
const float kMouseAimLift = std::sqrt(3.0f) * 12.0f;
constexpr float kStickDeadZone = 0.1f;
// Compared with the stick's length after its turn into field axes, not with the raw stick.
constexpr float kStickAimLength = 0.95f;

float Length(RTS::Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

HeroineControl::HeroineControl(KwM::Game::World* world, int32_t localPlayerNumber,
                               std::shared_ptr<const GameCamera> camera)
    : world_(world), localPlayerNumber_(localPlayerNumber), camera_(std::move(camera))
{}

void HeroineControl::ReadCommands(const InputDoor::LayerInput& input, KwM::Game::Player& heroine) const
{
    int32_t slot = heroine.menuSlot;
    if (PollCommandButtons(input, slot)) {
        heroine.SelectTrapSlot(slot);
    }
    // Type 0 is missing here because it belongs to the attack, which goes through OnSkillInput
    // below.
    constexpr std::pair<BattleAction, int32_t> kSkills[] = {
        {BattleAction::Skill1, 1}, {BattleAction::Skill2, 2}, {BattleAction::LastWord, 3}};
    for (const auto& [action, type] : kSkills) {
        if (BattleInput::Pushed(input, action)) {
            heroine.OnSkillKey(type);
        }
    }
    const bool attackPushed = BattleInput::Pushed(input, BattleAction::Attack);
    if (attackPushed) {
        heroine.OnSkillInput(0, true);
    }
    if (BattleInput::Held(input, BattleAction::Attack)) {
        heroine.OnSkillInput(0, false);
    }
    // Placing and selling need a fresh push; without this return a held button would repeat them
    // every frame.
    if (!attackPushed) {
        return;
    }
    // Menu slots count traps from 1 and the world counts them from 0, so menu slot 1 places trap
    // slot 0.
    if (heroine.menuSlot >= 1 && heroine.menuSlot <= World::kTrapSlots) {
        PlaceTrap(heroine, heroine.menuSlot - 1);
    } else if (heroine.menuSlot == KwM::Game::Player::kMenuSell) {
        heroine.SellTrap();
    }
}

void HeroineControl::Step(const InputDoor::LayerInput& input, KwM::Game::Player& heroine) const
{
    if (BattleInput::Held(input, BattleAction::FastMove)) {
        heroine.OnHoldButton();
    }
    const eng::Vector2DF move = input.Direction(InputDirectionMode::Move);
    heroine.MoveByInput(move.X, move.Y);
    const RTS::Vector2 aim = UpdateAimDirection(input, heroine);
    heroine.Aim(aim.x, aim.y);
}

bool HeroineControl::PollCommandButtons(const InputDoor::LayerInput& input, int32_t& slot) const
{
    constexpr int32_t kSlots = KwM::Game::Player::kMenuSell + 1;
    const auto cycle = [&](int32_t step) {
        const int32_t start = slot;
        // Steps at least once and skips disabled slots. Coming back to the start ends the loop
        // even if that slot is disabled too, so it cannot run forever; the selection then counts
        // as accepted although the slot is unchanged.
        do {
            slot = (slot + step) % kSlots;
        } while (!world_->IsSlotEnabled(slot) && slot != start);
        return true;
    };
    if (BattleInput::Pushed(input, BattleAction::PreviousSlot)) {
        // Adding one less than the slot count steps back without a negative remainder: with 7
        // slots, 0 goes to 6 and 3 goes to 2.
        return cycle(kSlots - 1);
    }
    if (BattleInput::Pushed(input, BattleAction::NextSlot)) {
        return cycle(kSlots + 1);
    }
    const int32_t key = BattleInput::PushedSlotKey(input);
    if (key < 0) {
        return false;
    }
    // The world decides which slots are usable, as it does for the battle menu.
    const bool accepted = world_->IsSlotEnabled(key);
    if (accepted) {
        slot = key;
    }
    return accepted;
}

// Traps go relative to the heroine, never to the mouse. A kind that stands ahead of her needs her
// facing; without one (or with a broken one) nothing is placed rather than a point made of NaN.
void HeroineControl::PlaceTrap(KwM::Game::Player& heroine, int32_t trapSlot) const
{
    const auto prototype = world_->MakeTrapPrototype(localPlayerNumber_, trapSlot);
    const bool facing = std::isfinite(heroine.facingX) && std::isfinite(heroine.facingZ) &&
                        (heroine.facingX != 0.0f || heroine.facingZ != 0.0f);
    if (!prototype || !facing) {
        return;
    }
    const RTS::Vector2 point =
        KwM::Game::TrapPlacement::Point(*world_, *prototype, heroine.x, heroine.z, heroine.facingX, heroine.facingZ);
    // A field point carries z in its y member. AddTrap can refuse the trap, and then the heroine
    // is not told of one.
    if (world_->AddTrap(*prototype, localPlayerNumber_, trapSlot, point.x, point.y, heroine.facingX, heroine.facingZ)) {
        heroine.NoteTrapPlaced();
    }
}

RTS::Vector2 HeroineControl::UpdateAimDirection(const InputDoor::LayerInput& input,
                                                const KwM::Game::Player& heroine) const
{
    RTS::Vector2 aim{0.0f, 0.0f};
    if (input.HasPad()) {
        RTS::Vector2 stick{input.Axis(static_cast<int32_t>(eng::core::PadAxis::RightX)),
                           input.Axis(static_cast<int32_t>(eng::core::PadAxis::RightY))};
        if (Length(stick) < kStickDeadZone) {
            stick = {0.0f, 0.0f};
        }
        // Turns the stick from screen axes to field axes, which also lengthens it by the square
        // root of 2. A stick at (0.7, 0) becomes (0.7, -0.7) with length 0.99, passes the
        // threshold and is scaled to length 1; the threshold is thus met from a push of about
        // 0.67.
        aim = {stick.x + stick.y, stick.y - stick.x};
        const float length = Length(aim);
        aim = length > kStickAimLength ? RTS::Vector2{aim.x / length, aim.y / length} : RTS::Vector2{0.0f, 0.0f};
    }
    // Comes after the stick so that the mouse wins while the button is held, even when it yields
    // no direction.
    if (BattleInput::Held(input, BattleAction::Aim)) {
        eng::Vector2DF mouse = InputDoor::MousePosition();
        // Moves the point about 20.8 pixels down the screen, from the chest aimed at to the ground
        // below it.
        mouse.Y += kMouseAimLift;
        const RTS::Vector2 target = ScreenToField(mouse);
        const RTS::Vector2 toward{target.x - heroine.x, target.y - heroine.z};
        const float length = Length(toward);
        // The mouse right on the heroine points nowhere.
        aim = length > 0.0f ? RTS::Vector2{toward.x / length, toward.y / length} : RTS::Vector2{0.0f, 0.0f};
    }
    return aim;
}

RTS::Vector2 HeroineControl::ScreenToField(eng::Vector2DF screen) const
{
    float x = screen.X;
    float y = screen.Y;
    if (camera_) {
        const eng::core::RectI view = camera_->GetSrc();
        x += static_cast<float>(view.X);
        y += static_cast<float>(view.Y);
    }
    // Inverts a projection that draws ground point (x, z) at (2(x - z), x + z): picture point
    // (480, 270) gives (255, 15), and 2 * 240 = 480 and 255 + 15 = 270 lead back.
    return {x / 4.0f + y / 2.0f, y / 2.0f - x / 4.0f};
}

}  // namespace Kw::Game
