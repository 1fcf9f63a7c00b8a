/*
 * Turns one reading of the screen into at most one press. Give drops frames that are off the beat,
 * at the title or getting on by themselves, then looks at text entry, the top layer and the scene,
 * in that order. Nothing is remembered between calls: the step number alone decides which of
 * several inputs has its turn.
 */
#include "BackWay.h"

#include <algorithm>
#include <string>

namespace PlayScript {

namespace {

// The first target with the role wins. The pointer reaches into screen.targets, so it is good only
// as long as that list stands unchanged; null means no such target.
const Target* FindTarget(const Screen& screen, Target::Role role)
{
    const auto found =
        std::ranges::find_if(screen.targets, [role](const Target& target) { return target.role == role; });
    return found == screen.targets.end() ? nullptr : &*found;
}

void ClickAt(FrameInputs& inputs, float x, float y, const std::string& button)
{
    inputs.Mouse(x, y);
    inputs.Press(button);
}

void ClickTarget(FrameInputs& inputs, const Target& target)
{
    ClickAt(inputs, target.rect.x + target.rect.width / 2, target.rect.y + target.rect.height / 2, "mouse-left");
}

// A point a little away from every button and text box, where a click only takes the keys from a
// text box.
void ClickBeside(const Screen& screen, FrameInputs& inputs)
{
    // Each rect is widened by 4 on every side: one at x 100, 50 wide, rules out x from 96 to 154.
    // When no grid point is free, nothing is clicked.
    constexpr float kMargin = 4;
    for (float y = 4; y < 540; y += 24) {
        for (float x = 4; x < 960; x += 24) {
            const auto covers = [x, y](const Rect& rect) {
                return Rect{rect.x - kMargin, rect.y - kMargin, rect.width + 2 * kMargin, rect.height + 2 * kMargin}
                    .Contains(x, y);
            };
            if (std::ranges::none_of(screen.targets, [&](const Target& target) { return covers(target.rect); }) &&
                std::ranges::none_of(screen.textBoxes, covers)) {
                ClickAt(inputs, x, y, "mouse-left");
                return;
            }
        }
    }
}

// The inputs that go back on most screens, taken in turn.
void PressOneOf(FrameInputs& inputs, int64_t turn, std::initializer_list<const char*> choices)
{
    // Needs a turn of 0 or more and a list that isn't empty. Turn 3 gives the second of two
    // choices, but the first of three.
    inputs.Press(*(choices.begin() + turn % static_cast<int64_t>(choices.size())));
}

void LeaveBattle(const Screen& screen, FrameInputs& inputs, int64_t turn)
{
    if (screen.result) {
        // Turns 0 to 5 give Enter, pad7, right click, pad7, Enter, right click, and then the cycle
        // repeats.
        if (turn % 3 == 2) {
            inputs.Press("mouse-right");
        } else {
            PressOneOf(inputs, turn, {"Enter", "pad7"});
        }
    } else if (screen.top == TopKind::Pause) {
        if (const Target* giveUp = FindTarget(screen, Target::Role::Back)) {
            ClickTarget(inputs, *giveUp);
        }
    } else {
        PressOneOf(inputs, turn, {"Escape", "pad17"});
    }
}

}  // namespace

bool BackWay::GetsOnByItself(const Screen& screen)
{
    return screen.changing || screen.scene == SceneKind::Logo || screen.scene == SceneKind::Credits ||
           screen.scene == SceneKind::None || screen.top == TopKind::Blank || screen.InOnlineGame();
}

void BackWay::Give(const Screen& screen, int64_t step, FrameInputs& inputs)
{
    if (step % kFramesPerInput != 0 || AtTitle(screen) || GetsOnByItself(screen)) {
        return;
    }
    const int64_t turn = step / kFramesPerInput;
    if (screen.typing) {
        ClickBeside(screen, inputs);
        return;
    }
    switch (screen.top) {
    case TopKind::Message: PressOneOf(inputs, turn, {"mouse-right", "Escape", "pad9"}); return;
    case TopKind::Options:
    case TopKind::Dialog:
        if (const Target* back = FindTarget(screen, Target::Role::Back)) {
            ClickTarget(inputs, *back);
            return;
        }
        // Without a Back target, the scene below decides what to press.
        break;
    default: break;
    }
    if (screen.scene == SceneKind::Battle) {
        LeaveBattle(screen, inputs, turn);
    } else if (screen.scene == SceneKind::Loading) {
        PressOneOf(inputs, turn, {"Enter", "pad7"});
    } else if (screen.scene == SceneKind::Room && screen.roomCounting) {
        if (const Target* unready = FindTarget(screen, Target::Role::Unready)) {
            ClickTarget(inputs, *unready);
        }
    } else {
        PressOneOf(inputs, turn, {"Escape", "pad9"});
    }
}

}  // namespace PlayScript
