/*
 * Decides whether a menu may act on an input. The named tests look up the pushed state through
 * InputDoor and pass it to Read, which asks Take, while button pushes call Take directly. All of
 * them share one static record of the frame's first read, so an exit taken by one menu silences
 * every other for the rest of that frame.
 */
#include "widgets/MenuInput.h"

#include "engine/Engine.h"
#include "services/InputDoor.h"

namespace Kw::Scenes::MenuInput {

namespace {

using eng::core::ButtonState;
using eng::core::Keys;

constexpr int32_t kStickX = 0;
constexpr int32_t kStickY = 1;
constexpr int32_t kConfirmButton = 7;
constexpr int32_t kCancelButton = 9;

bool Pushed(ButtonState state)
{
    return state == ButtonState::Push;
}

// The frame in which the menus last read an input, and the count of screen changes when they first
// did in it.
struct FirstRead {
    // The largest value stands for no frame yet, so the first Take starts a new record.
    uint64_t frame = ~uint64_t{0};
    uint64_t screenChanges = 0;
};
FirstRead& LastFirstRead()
{
    static FirstRead read;
    return read;
}

bool IsOpen()
{
    if (eng::Engine::IsLeavingCurrentScene() || eng::Engine::IsCloseRequested()) {
        return false;
    }
    const FirstRead& read = LastFirstRead();
    // If Confirm is read in frame 10 at count 4 and its action changes the screen, the count is 5
    // and a Cancel in frame 10 is refused. Frame 11 no longer matches the record, so input is open
    // again.
    return read.frame != eng::Engine::GetFrameNumber() || read.screenChanges == eng::Engine::GetScreenChangeCount();
}

bool Read(bool pushed)
{
    // The order matters: Take runs for a pushed input only, so a test that finds nothing pushed
    // does not mark the frame as read.
    return pushed && Take();
}

// A pad button or stick direction (read by the door's member `padRead`), or a key.
using PadRead = eng::core::ButtonState (InputDoor::LayerInput::*)(int32_t) const;
bool Either(const eng::InputPass& reader, PadRead padRead, int32_t pad, Keys key)
{
    const InputDoor::LayerInput input = InputDoor::For(reader);
    // Pad and key are joined before Read, so pushing both together counts as one input.
    return Read(Pushed((input.*padRead)(pad)) || Pushed(input.Key(key)));
}

}  // namespace

bool Take()
{
    if (!IsOpen()) {
        return false;
    }
    FirstRead& read = LastFirstRead();
    // Later reads of the frame keep the first count, the one that IsOpen compares against.
    if (read.frame != eng::Engine::GetFrameNumber()) {
        read = {eng::Engine::GetFrameNumber(), eng::Engine::GetScreenChangeCount()};
    }
    return true;
}

bool Up(const eng::InputPass& reader)
{
    return Either(reader, &InputDoor::LayerInput::StickNegative, kStickY, Keys::W);
}
bool Down(const eng::InputPass& reader)
{
    return Either(reader, &InputDoor::LayerInput::StickPositive, kStickY, Keys::S);
}
bool Left(const eng::InputPass& reader)
{
    return Either(reader, &InputDoor::LayerInput::StickNegative, kStickX, Keys::A);
}
bool Right(const eng::InputPass& reader)
{
    return Either(reader, &InputDoor::LayerInput::StickPositive, kStickX, Keys::D);
}
bool Confirm(const eng::InputPass& reader)
{
    return Either(reader, &InputDoor::LayerInput::Pad, kConfirmButton, Keys::Enter);
}
bool Cancel(const eng::InputPass& reader)
{
    return Either(reader, &InputDoor::LayerInput::Pad, kCancelButton, Keys::Escape);
}

bool PadButton(const eng::InputPass& reader, int32_t button)
{
    return Read(Pushed(InputDoor::For(reader).Pad(button)));
}

bool RightClick(const eng::InputPass& reader)
{
    return Read(Pushed(InputDoor::For(reader).MouseRight()));
}

}  // namespace Kw::Scenes::MenuInput
