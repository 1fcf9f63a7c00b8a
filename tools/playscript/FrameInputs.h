#pragma once

#include <set>
#include <string>
#include <vector>

namespace PlayScript {

// A walk's inputs for one frame at a time, written as a script's lines (without their frame), and
// what they leave down. It takes only lines that the game sees as a player's: an input goes down
// only after a frame up (a press lets go before the next frame, a release in its own frame), is
// released only once it is held, and goes down at most once a frame.
class FrameInputs {
public:
    // Starts a frame; the lines of the last one are dropped.
    void BeginFrame();

    // Each false, adding nothing, when the input cannot go down (or up) in this frame.
    bool Press(const std::string& input);
    bool Hold(const std::string& input);
    // By value: a caller may name an element of Held(), which the release erases.
    bool Release(std::string input);
    void Mouse(float x, float y);
    void Stick(float x, float y);
    // `text` without double quotes or backslashes.
    void Type(const std::string& text);
    // A line of another command ("host \"Walk\"", "cut 12") as it stands.
    void Add(std::string line);

    bool CanPush(const std::string& input) const;
    const std::set<std::string>& Held() const { return held_; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::set<std::string> held_;
    std::set<std::string> pressedBefore_;  // pressed in the last frame: let go at this one's start
    std::set<std::string> downNow_;
    std::set<std::string> upNow_;
    std::vector<std::string> lines_;
};

// "0.60", "-1.00": a number as a line writes it.
std::string FormatNumber(float value);

}  // namespace PlayScript
