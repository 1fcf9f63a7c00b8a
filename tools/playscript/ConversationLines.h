#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Recorder.h"

namespace Kw::Game {
class Battle;
}

namespace PlayScript {

// The lines of the battle's latest conversation as its window drew them, each with the frames it
// stood whole: its text drawn while its next marker turned, waiting for the player.
class ConversationLines {
public:
    // After each frame, with the battle on screen (or none) and the frame's draws. A conversation
    // that opens starts the record anew.
    void Record(const Kw::Game::Battle* battle, const std::vector<eng::core::DrawRecord>& draws);
    // Why the lines gone so far were not all seen, or nothing: at least one has gone, and each was
    // drawn whole for at least `frames` frames before the next came or the conversation ended.
    std::string Unseen(int32_t frames) const;

private:
    struct Line {
        std::u16string text;  // as far as the window has drawn it
        int32_t wholeFrames = 0;
    };
    std::vector<Line> lines_;
    bool open_ = false;  // the conversation still runs
};

}  // namespace PlayScript
