#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DesktopTextInput.h"
#include "engine/TextEventHook.h"
#include "services/InputMethod.h"

namespace vrl::InputMethod {

// The input method of one text box over SDL's text input, whose events the engine reads as text
// events (eng::TextEventHook): typed or converted text, the composition with its cursor and the
// clause being converted, and Backspace, which removes the last character. The desktop's input
// method draws its candidate window itself, so no candidate list is held here.
class InputMethodSdl : public InputMethod {
public:
    // The longest text of a box whose owner sets no limit.
    static constexpr int32_t kDefaultMaxLength = 64;

    explicit InputMethodSdl(eng::DesktopTextInput& desktop);
    ~InputMethodSdl() override;
    InputMethodSdl(const InputMethodSdl&) = delete;
    InputMethodSdl& operator=(const InputMethodSdl&) = delete;

    // One text event; true when it was taken (text and compositions while enabled). A disabled
    // input method takes nothing and changes nothing. Backspace is never taken, so the game still
    // sees the key.
    bool OnWindowEvent(const eng::TextEvent& event);

    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    bool IsOpen() const override { return IsComposing(); }

    const std::u16string& GetText() const override { return text_; }
    int32_t SetText(const std::u16string& text) override;
    int32_t GetMaxLength() const override { return maxLength_; }
    void SetMaxLength(int32_t units) override;

    bool IsComposing() const override { return !composition_.empty(); }
    const std::u16string& GetCompositionText() const override { return composition_; }
    int32_t GetClause(int32_t index) const override;
    int32_t GetAttribute(int32_t index) const override;
    int32_t GetAttributeCount() const override { return static_cast<int32_t>(attributes_.size()); }

    bool IsCandidateListShown() const override { return false; }
    std::u16string GetCandidate(int32_t index) const override { return {}; }
    int32_t GetCandidateSelection() const override { return -1; }
    int32_t GetCandidateCount() const override { return 0; }

    int32_t GetCursor() const override { return cursor_; }
    bool SetCursor(int32_t position) override;
    // SDL cannot switch the desktop's input method on; closing it completes its composition.
    bool SetOpenStatus(bool open) override;

    void SetCompositionArea(eng::core::RectF area) override;

private:
    void OnBackspace();
    // Adds the whole characters that fit at the end; the cursor goes to the new end.
    void AppendText(std::u16string_view units);
    // The composition as SDL gives it: UTF-8 text, and the start and length of the clause being
    // converted in characters (a length of 0 or less: only a cursor, no clause).
    void OnComposition(const char* text, int32_t start, int32_t length);
    void EndComposition();
    void CompleteComposition();
    void MoveCursorToEnd() { cursor_ = static_cast<int32_t>(text_.size()); }

    eng::DesktopTextInput& desktop_;
    bool enabled_ = false;
    int32_t cursor_ = 0;
    int32_t maxLength_ = kDefaultMaxLength;
    std::u16string text_;
    std::u16string composition_;
    std::vector<int32_t> clauses_;
    std::vector<int32_t> attributes_;
};

}  // namespace vrl::InputMethod
