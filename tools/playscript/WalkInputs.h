#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "FrameInputs.h"
#include "Screen.h"
#include "WalkRandom.h"

namespace PlayScript {

// The room is current while the battle that asked for it is still alive: it fades in from a game's
// end.
bool RoomFadesInFromGame(const Screen& screen);

// The random inputs of a walk: in some frames one to three of them at once, drawn from the keys,
// pad buttons, stick and clicks the game reads, the clicks mostly on the buttons of the screen's
// top layer so that they push them. It never closes the game: no push of the title's Exit, by a
// click or by a confirm while Exit is or may become selected.
class WalkInputs {
public:
    // `rooms`: a room service runs, so the walk may host rooms on it and cut the game off it.
    // `games`: with the rooms, the walk heads for online games and plays them to their end, pushing
    // the buttons on the way and asking for the waves, and presses the room's inputs while the room
    // fades in from the game's end; it cuts nothing then, which would end the games early.
    WalkInputs(bool rooms, bool games) : rooms_(rooms), games_(rooms && games) {}

    // Adds the inputs of the frame to `inputs`, on the screen the last frame left.
    void Choose(WalkRandom& random, const Screen& screen, FrameInputs& inputs);
    // Forgets inputs planned for later frames (the debug keys' sequence), as the walk turns back.
    void DropPlans() { planned_.clear(); }

    // How long a cut of the room service lasts, and the fewest frames from one to the next.
    static constexpr int32_t kCutSeconds = 12;
    static constexpr int64_t kFramesBetweenCuts = 3600;
    // The fewest frames from one room hosted to the next, and from a cut to a room: the peer that
    // hosts them takes its time, and loses the service too in a cut.
    static constexpr int64_t kFramesBetweenHosts = 600;
    static constexpr int64_t kFramesFromCutToHost = 1800;

private:
    enum class Kind {
        ClickButton,
        ClickAnywhere,
        MenuKey,
        PadButton,
        OtherKey,
        HoldOrRelease,
        Stick,
        Type,
        Plan,
        Host,
        Cut,
        Onward
    };

    void ChooseOne(WalkRandom& random, const Screen& screen, FrameInputs& inputs);
    Kind PickKind(WalkRandom& random, const Screen& screen) const;
    void Click(WalkRandom& random, const Screen& screen, FrameInputs& inputs, const Rect& area);
    // A press or a hold, unless it could push the title's Exit.
    bool Push(const Screen& screen, FrameInputs& inputs, const std::string& input, bool hold);
    bool PointerMayPushExit(const Screen& screen, float x, float y) const;
    void PlanDebugKeys(WalkRandom& random);
    void GoOnward(WalkRandom& random, const Screen& screen, FrameInputs& inputs);
    void PressInRoom(WalkRandom& random, const Screen& screen, FrameInputs& inputs);

    bool rooms_;
    bool games_;
    int64_t frame_ = 0;
    int64_t lastCut_ = -kFramesBetweenCuts;
    int64_t lastHost_ = -kFramesBetweenHosts;
    int32_t roomsHosted_ = 0;
    // This frame's pointer and whether it confirmed or moved the title's selection.
    float mouseX_ = 0;
    float mouseY_ = 0;
    bool confirmed_ = false;
    bool moved_ = false;
    std::deque<std::string> planned_;  // one press a frame, in order
};

}  // namespace PlayScript
