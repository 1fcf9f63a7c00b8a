#pragma once

#include <string>
#include <vector>

#include "engine/DesktopTextInput.h"
#include "engine/TextEventHook.h"

namespace vrl::InputMethod::test {

// What the input methods asked of the desktop's text input.
class RecordingTextInput : public eng::DesktopTextInput {
public:
    int takers = 0;
    int clears = 0;
    std::vector<eng::core::RectF> areas;

    void Acquire() override { ++takers; }
    void Release() override { --takers; }
    void ClearComposition() override { ++clears; }
    void SetCompositionArea(eng::core::RectF area) override { areas.push_back(area); }
};

// Text events as the engine reads them from the desktop's.
inline eng::TextEvent TextInputEvent(std::string text)
{
    return {eng::TextEvent::Kind::Typed, std::move(text)};
}

// A composition with the clause being converted (`start`, `length` in characters; a length of -1:
// only a cursor).
inline eng::TextEvent EditingEvent(std::string text, int32_t start = 0, int32_t length = -1)
{
    return {eng::TextEvent::Kind::Composition, std::move(text), start, length};
}

inline eng::TextEvent BackspaceEvent()
{
    return {eng::TextEvent::Kind::Backspace, {}};
}

}  // namespace vrl::InputMethod::test
