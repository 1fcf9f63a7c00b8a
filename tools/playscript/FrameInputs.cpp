/*
 * Collects one frame's inputs as script lines and refuses key changes that could not follow from
 * what is already down. A caller starts each frame with BeginFrame, adds inputs, and reads Lines
 * before the next BeginFrame clears them. Only the held inputs last from frame to frame until
 * released.
 */
#include "FrameInputs.h"

#include <cstdio>
#include <utility>

namespace PlayScript {

std::string FormatNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

void FrameInputs::BeginFrame()
{
    pressedBefore_.clear();
    // A press in frame 1 lands here in frame 2 and blocks the input, so it can go down again in
    // frame 3 at the earliest. Held inputs are left out, as they are still down.
    for (const auto& input : downNow_) {
        if (!held_.contains(input)) {
            pressedBefore_.insert(input);
        }
    }
    downNow_.clear();
    upNow_.clear();
    lines_.clear();
}

bool FrameInputs::CanPush(const std::string& input) const
{
    return !held_.contains(input) && !pressedBefore_.contains(input) && !downNow_.contains(input) &&
           !upNow_.contains(input);
}

bool FrameInputs::Press(const std::string& input)
{
    if (!CanPush(input)) {
        return false;
    }
    downNow_.insert(input);
    lines_.push_back("press " + input);
    return true;
}

bool FrameInputs::Hold(const std::string& input)
{
    if (!CanPush(input)) {
        return false;
    }
    downNow_.insert(input);
    held_.insert(input);
    lines_.push_back("hold " + input);
    return true;
}

bool FrameInputs::Release(std::string input)
{
    // An input held in this very frame cannot be released until the next one.
    if (!held_.contains(input) || downNow_.contains(input)) {
        return false;
    }
    held_.erase(input);
    upNow_.insert(input);
    lines_.push_back("release " + input);
    return true;
}

void FrameInputs::Mouse(float x, float y)
{
    lines_.push_back("mouse " + FormatNumber(x) + " " + FormatNumber(y));
}

void FrameInputs::Stick(float x, float y)
{
    lines_.push_back("stick " + FormatNumber(x) + " " + FormatNumber(y));
}

void FrameInputs::Type(const std::string& text)
{
    lines_.push_back("type \"" + text + "\"");
}

void FrameInputs::Add(std::string line)
{
    lines_.push_back(std::move(line));
}

}  // namespace PlayScript
