#include "WalkInputs.h"

#include <algorithm>

namespace PlayScript {

namespace {

constexpr float kPictureWidth = 960;
constexpr float kPictureHeight = 540;
// Frames with inputs, a thousand frames: the others let the game get on (a fade, a battle).
constexpr uint32_t kInputFrames = 350;

// The inputs the menus read, twice over for confirm and back.
const char* const kMenuKeys[] = {"Enter", "Enter", "Escape", "Escape", "W", "A", "S", "D", "Up", "Down"};
// Pad buttons by the engine's number: 7 confirms and 9 goes back in the menus; the others are
// the menus' shortcuts and the battle's actions (17 pauses).
const char* const kPadButtons[] = {"pad7", "pad7", "pad9",  "pad9",  "pad2",  "pad3",  "pad4",  "pad5",
                                   "pad6", "pad8", "pad10", "pad11", "pad12", "pad13", "pad16", "pad17"};
// The battle's keys, its debug keys among them.
const char* const kOtherKeys[] = {"Q", "E", "G", "Space", "LeftShift", "LeftControl", "Tab", "Backspace", "1",
                                  "2", "3", "4", "5",     "6",         "K",           "F",   "N",         "J",
                                  "U", "M", "B", "O"};
// What a player keeps down: walking, running, attacking, aiming, a conversation's fast lines.
const char* const kHeldInputs[] = {"W",           "A",          "S",           "D",     "Space", "LeftShift",
                                   "LeftControl", "mouse-left", "mouse-right", "pad10", "pad11"};
const char* const kTypedTexts[] = {"Walk",      "部屋", "a1 b2", "テスト", "0123456789012345678901234567890123456789",
                                   "ＡＢＣ全角"};
const float kStickValues[] = {-1.0f, -0.6f, -0.3f, 0.0f, 0.0f, 0.3f, 0.6f, 1.0f};
// The room's inputs: ready, back, the loadout screens and the difficulty.
const char* const kRoomInputs[] = {"Escape", "Escape", "pad9", "pad9", "Enter", "pad7", "E", "pad5", "pad4", "pad10"};
// In a thousand frames of the room fading in from a game's end, those with one of its inputs.
constexpr uint32_t kFadeInInputFrames = 250;
// Arm the battle's debug keys; then kill every enemy, fill the gauges or end the wave.
const char* const kDebugSequence[] = {"J", "U", "M", "B", "O"};
const char* const kDebugKeys[] = {"K", "N", "N", "F"};

bool IsConfirm(const std::string& input)
{
    return input == "Enter" || input == "pad7";
}
bool IsTitleMove(const std::string& input)
{
    return input == "W" || input == "S";
}
bool IsClick(const std::string& input)
{
    return input == "mouse-left" || input == "mouse-right";
}

// A title may take the frame's input.
bool TitleInReach(const Screen& screen)
{
    return screen.exitButton.has_value();
}

bool OfflineBattle(const Screen& screen)
{
    return screen.scene == SceneKind::Battle && !screen.onlineGame;
}

bool Online(const Screen& screen)
{
    const SceneKind online[] = {SceneKind::Lounge, SceneKind::Room, SceneKind::Loading, SceneKind::Battle};
    return screen.onlineSession && std::ranges::find(online, screen.scene) != std::end(online);
}

bool HasOnward(const Screen& screen)
{
    return std::ranges::any_of(screen.targets,
                               [](const Target& target) { return target.role == Target::Role::Onward; });
}

}  // namespace

bool RoomFadesInFromGame(const Screen& screen)
{
    return screen.scene == SceneKind::Room &&
           std::ranges::find(screen.liveScenes, SceneKind::Battle) != screen.liveScenes.end();
}

void WalkInputs::Choose(WalkRandom& random, const Screen& screen, FrameInputs& inputs)
{
    ++frame_;
    mouseX_ = screen.mouseX;
    mouseY_ = screen.mouseY;
    confirmed_ = false;
    moved_ = false;
    if (!planned_.empty()) {
        if (!OfflineBattle(screen)) {
            planned_.clear();
        } else if (Push(screen, inputs, planned_.front(), false)) {
            planned_.pop_front();
        }
    }
    if (games_ && RoomFadesInFromGame(screen)) {
        if (random.Chance(kFadeInInputFrames)) {
            PressInRoom(random, screen, inputs);
        }
        return;
    }
    if (!random.Chance(kInputFrames)) {
        return;
    }
    const int count = random.Chance(700) ? 1 : random.Chance(650) ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        ChooseOne(random, screen, inputs);
    }
}

WalkInputs::Kind WalkInputs::PickKind(WalkRandom& random, const Screen& screen) const
{
    const bool battle = screen.scene == SceneKind::Battle;
    const bool cutDue = rooms_ && !games_ && Online(screen) && frame_ - lastCut_ >= kFramesBetweenCuts;
    const bool onward = games_ && (HasOnward(screen) || (battle && screen.onlineGame));
    const bool hostDue = rooms_ && screen.scene == SceneKind::Lounge && frame_ - lastHost_ >= kFramesBetweenHosts &&
                         frame_ - lastCut_ >= kFramesFromCutToHost;
    const std::pair<Kind, uint32_t> weights[] = {
        {Kind::ClickButton, screen.targets.empty() ? 0u : 30u},
        {Kind::ClickAnywhere, battle ? 15u : 5u},
        {Kind::MenuKey, battle ? 8u : 20u},
        {Kind::PadButton, 15u},
        {Kind::OtherKey, battle ? 15u : 6u},
        {Kind::HoldOrRelease, battle ? 15u : 4u},
        {Kind::Stick, 6u},
        {Kind::Type, screen.typing ? 25u : 0u},
        {Kind::Plan, OfflineBattle(screen) && planned_.empty() ? 2u : 0u},
        {Kind::Host, hostDue ? 5u : 0u},
        {Kind::Onward, onward ? 40u : 0u},
        // Mostly where a lost connection changes the scene: in a room or an online game.
        {Kind::Cut, !cutDue                             ? 0u
                    : screen.scene == SceneKind::Lounge ? 1u
                                                        : 8u},
    };
    uint32_t total = 0;
    for (const auto& [kind, weight] : weights) {
        total += weight;
    }
    uint32_t draw = random.Below(total);
    for (const auto& [kind, weight] : weights) {
        if (draw < weight) {
            return kind;
        }
        draw -= weight;
    }
    return Kind::MenuKey;
}

void WalkInputs::ChooseOne(WalkRandom& random, const Screen& screen, FrameInputs& inputs)
{
    switch (PickKind(random, screen)) {
    case Kind::ClickButton:
        Click(random, screen, inputs, screen.targets[random.Below(static_cast<uint32_t>(screen.targets.size()))].rect);
        break;
    case Kind::ClickAnywhere: Click(random, screen, inputs, Rect{0, 0, kPictureWidth, kPictureHeight}); break;
    case Kind::MenuKey: Push(screen, inputs, random.Pick(kMenuKeys), false); break;
    case Kind::PadButton: Push(screen, inputs, random.Pick(kPadButtons), false); break;
    case Kind::OtherKey: Push(screen, inputs, random.Pick(kOtherKeys), false); break;
    case Kind::HoldOrRelease:
        if (!inputs.Held().empty() && random.Chance(500)) {
            auto held = inputs.Held().begin();
            std::advance(held, random.Below(static_cast<uint32_t>(inputs.Held().size())));
            inputs.Release(*held);
        } else {
            Push(screen, inputs, random.Pick(kHeldInputs), true);
        }
        break;
    case Kind::Stick:
        if (!(TitleInReach(screen) && confirmed_)) {
            inputs.Stick(random.Pick(kStickValues), random.Pick(kStickValues));
            moved_ = true;
        }
        break;
    case Kind::Type: inputs.Type(random.Pick(kTypedTexts)); break;
    case Kind::Plan: PlanDebugKeys(random); break;
    case Kind::Host:
        inputs.Add("host \"Walk" + std::to_string(++roomsHosted_) + "\"");
        lastHost_ = frame_;
        break;
    case Kind::Cut:
        inputs.Add("cut " + std::to_string(kCutSeconds));
        lastCut_ = frame_;
        break;
    case Kind::Onward: GoOnward(random, screen, inputs); break;
    }
}

// In an online battle, the ask for the next wave; elsewhere a push of a button on the way.
void WalkInputs::GoOnward(WalkRandom& random, const Screen& screen, FrameInputs& inputs)
{
    if (screen.scene == SceneKind::Battle) {
        Push(screen, inputs, "G", false);
        return;
    }
    std::vector<Rect> onward;
    for (const Target& target : screen.targets) {
        if (target.role == Target::Role::Onward) {
            onward.push_back(target.rect);
        }
    }
    if (!onward.empty()) {
        Click(random, screen, inputs, onward[random.Below(static_cast<uint32_t>(onward.size()))]);
    }
}

void WalkInputs::PressInRoom(WalkRandom& random, const Screen& screen, FrameInputs& inputs)
{
    if (!screen.targets.empty() && random.Chance(300)) {
        Click(random, screen, inputs, screen.targets[random.Below(static_cast<uint32_t>(screen.targets.size()))].rect);
    } else {
        Push(screen, inputs, random.Pick(kRoomInputs), false);
    }
}

// A point well inside the area, in whole pixels, and a left click there (now and then a right
// one), unless it would land on the title's Exit.
void WalkInputs::Click(WalkRandom& random, const Screen& screen, FrameInputs& inputs, const Rect& area)
{
    const auto inside = [&random](float start, float length) {
        const int32_t span = std::max(1, static_cast<int32_t>(length) - 2);
        return start + 1.0f + static_cast<float>(random.Below(static_cast<uint32_t>(span)));
    };
    const float x = inside(area.x, area.width);
    const float y = inside(area.y, area.height);
    const std::string button = random.Chance(850) ? "mouse-left" : "mouse-right";
    if (PointerMayPushExit(screen, x, y) || !inputs.CanPush(button)) {
        return;
    }
    inputs.Mouse(x, y);
    mouseX_ = x;
    mouseY_ = y;
    Push(screen, inputs, button, false);
}

bool WalkInputs::Push(const Screen& screen, FrameInputs& inputs, const std::string& input, bool hold)
{
    if (TitleInReach(screen)) {
        const bool exitInReach = screen.exitSelected || PointerMayPushExit(screen, mouseX_, mouseY_) || moved_;
        if ((IsConfirm(input) && exitInReach) || (IsTitleMove(input) && confirmed_) ||
            (IsClick(input) && PointerMayPushExit(screen, mouseX_, mouseY_))) {
            return false;
        }
    }
    if (!(hold ? inputs.Hold(input) : inputs.Press(input))) {
        return false;
    }
    confirmed_ = confirmed_ || IsConfirm(input);
    moved_ = moved_ || IsTitleMove(input);
    return true;
}

// A pixel's margin around the button, whose hover test reads the pointer strictly inside.
bool WalkInputs::PointerMayPushExit(const Screen& screen, float x, float y) const
{
    if (!TitleInReach(screen)) {
        return false;
    }
    const Rect& exit = *screen.exitButton;
    return Rect{exit.x - 1, exit.y - 1, exit.width + 2, exit.height + 2}.Contains(x, y);
}

void WalkInputs::PlanDebugKeys(WalkRandom& random)
{
    planned_.assign(std::begin(kDebugSequence), std::end(kDebugSequence));
    for (int32_t i = random.Between(1, 6); i > 0; --i) {
        planned_.push_back(random.Pick(kDebugKeys));
    }
}

}  // namespace PlayScript
