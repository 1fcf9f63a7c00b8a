/*
 * Keeps the text and the running composition of one text box in step with the events it is
 * offered. Typed text is appended and ends the composition, a composition event replaces the
 * previous composition whole, and Backspace edits the text only while nothing is composed. What
 * enters the text is first freed of lone surrogates and then cut to the room left. The desktop's
 * text input is held exactly while the input method is enabled.
 */
#include "services/InputMethodSdl.h"

#include <algorithm>

#include "base/TextConversion.h"
#include "services/InputMethodText.h"

namespace vrl::InputMethod {

InputMethodSdl::InputMethodSdl(eng::DesktopTextInput& desktop) : desktop_(desktop) {}

InputMethodSdl::~InputMethodSdl()
{
    // Gives back the hold that SetEnabled(true) took. A running composition is not completed here.
    if (enabled_) {
        desktop_.Release();
    }
}

bool InputMethodSdl::OnWindowEvent(const eng::TextEvent& event)
{
    if (!enabled_) {
        return false;
    }
    switch (event.kind) {
    case eng::TextEvent::Kind::Backspace: OnBackspace(); return false;
    case eng::TextEvent::Kind::Typed: {
        const std::u16string result = RTS::AStringFromCString(event.text.c_str());
        // An event without text is still taken, but leaves a running composition alone.
        if (!result.empty()) {
            AppendText(result);
            EndComposition();
        }
        return true;
    }
    case eng::TextEvent::Kind::Composition: OnComposition(event.text.c_str(), event.start, event.length); return true;
    }
    return false;
}

void InputMethodSdl::SetEnabled(bool enabled)
{
    // Repeated calls with the same value, such as a box under another layer makes every frame,
    // must neither unbalance Acquire and Release nor complete a composition.
    if (enabled == enabled_) {
        return;
    }
    // Done before the switch, so that when disabling, the desktop is told to drop the composition
    // while this box still holds its text input.
    CompleteComposition();
    enabled_ = enabled;
    if (enabled) {
        desktop_.Acquire();
    } else {
        desktop_.Release();
    }
}

int32_t InputMethodSdl::SetText(const std::u16string& text)
{
    const std::u16string whole = WholeCharacters(text);
    text_.assign(whole, 0, PrefixThatFits(whole, static_cast<size_t>(maxLength_)));
    MoveCursorToEnd();
    return static_cast<int32_t>(text_.size());
}

void InputMethodSdl::SetMaxLength(int32_t units)
{
    // A negative limit becomes 0, which keeps the later conversions to size_t from turning it into
    // a huge number.
    maxLength_ = std::max(units, 0);
    text_.resize(PrefixThatFits(text_, static_cast<size_t>(maxLength_)));
    cursor_ = std::min(cursor_, static_cast<int32_t>(text_.size()));
}

int32_t InputMethodSdl::GetClause(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < clauses_.size() ? clauses_[static_cast<size_t>(index)] : -1;
}

int32_t InputMethodSdl::GetAttribute(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < attributes_.size() ? attributes_[static_cast<size_t>(index)] : 4;
}

bool InputMethodSdl::SetCursor(int32_t position)
{
    if (position >= 0 && static_cast<size_t>(position) <= text_.size()) {
        EndComposition();
        // A position inside a surrogate pair moves back to the pair's start: with a pair at units
        // 0 and 1, position 1 puts the cursor at 0.
        cursor_ = static_cast<int32_t>(PrefixThatFits(text_, static_cast<size_t>(position)));
    }
    return false;
}

bool InputMethodSdl::SetOpenStatus(bool open)
{
    if (open) {
        return false;
    }
    CompleteComposition();
    return true;
}

void InputMethodSdl::SetCompositionArea(eng::core::RectF area)
{
    if (enabled_) {
        desktop_.SetCompositionArea(area);
    }
}

void InputMethodSdl::OnBackspace()
{
    // While a composition runs the desktop's input method edits it; Backspace is its own then.
    if (!IsComposing() && !text_.empty()) {
        text_.erase(LastCharacterStart(text_));
        MoveCursorToEnd();
    }
}

void InputMethodSdl::AppendText(std::u16string_view units)
{
    const std::u16string whole = WholeCharacters(units);
    // The min keeps the unsigned subtraction from wrapping. With a limit of 64 and 63 units of
    // text the room is 1, so a surrogate pair is left out whole.
    const size_t room = static_cast<size_t>(maxLength_) - std::min(text_.size(), static_cast<size_t>(maxLength_));
    text_.append(whole, 0, PrefixThatFits(whole, room));
    MoveCursorToEnd();
}

void InputMethodSdl::OnComposition(const char* text, int32_t start, int32_t length)
{
    composition_ = WholeCharacters(RTS::AStringFromCString(text));
    if (composition_.empty()) {
        EndComposition();
        return;
    }
    const size_t size = composition_.size();
    const size_t first = UnitsOfCharacters(composition_, start);
    // The sum is made in 64 bits, so a large start and length cannot overflow. Both offsets are
    // clamped to the composition, which keeps first <= last <= size for the fill below.
    const size_t last = length > 0 ? UnitsOfCharacters(composition_, int64_t{start} + length) : first;
    attributes_.assign(size, 0);
    std::fill(attributes_.begin() + static_cast<std::ptrdiff_t>(first),
              attributes_.begin() + static_cast<std::ptrdiff_t>(last), 1);
    clauses_.assign(1, 0);
    // Only a boundary beyond the last one is added, so offsets rise strictly and empty clauses
    // vanish. Five one-unit characters with start 1 and length 2 give attributes 0 1 1 0 0 and
    // clauses 0, 1, 3, 5; start 0 and length 0 give just 0 and 5.
    for (const size_t boundary : {first, last, size}) {
        if (boundary > static_cast<size_t>(clauses_.back())) {
            clauses_.push_back(static_cast<int32_t>(boundary));
        }
    }
}

void InputMethodSdl::EndComposition()
{
    composition_.clear();
    clauses_.clear();
    attributes_.clear();
}

// What the player composed so far stays as typed text, as confirming it would have kept it; the
// desktop's input method is told to forget it, so that it does not come again.
void InputMethodSdl::CompleteComposition()
{
    if (IsComposing()) {
        // The copy keeps the composed text independent of composition_ while the desktop is told
        // to forget it.
        const std::u16string composed = composition_;
        desktop_.ClearComposition();
        AppendText(composed);
    }
    EndComposition();
}

}  // namespace vrl::InputMethod
