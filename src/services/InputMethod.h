#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Types.h"

namespace vrl::InputMethod {

// The text of one text box and the composition that the desktop's input method is converting for
// it. Every edit works at the end of the text; the text is always whole UTF-16 (no lone
// surrogate) and never longer than the maximum length.
class InputMethod {
public:
    virtual ~InputMethod() = default;

    // Whether the input method takes typed text. Switching either way completes a running
    // composition: its text is appended.
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // A composition is running (the desktop's input method has the keys).
    virtual bool IsOpen() const = 0;

    virtual const std::u16string& GetText() const = 0;
    // Replaces the text (cut to the maximum length at a character boundary, lone surrogates left
    // out); the cursor goes to its end. Returns the new length in units.
    virtual int32_t SetText(const std::u16string& text) = 0;
    // The longest text in UTF-16 units (whole characters only); a shorter limit cuts the text.
    virtual int32_t GetMaxLength() const = 0;
    virtual void SetMaxLength(int32_t units) = 0;

    virtual bool IsComposing() const = 0;
    virtual const std::u16string& GetCompositionText() const = 0;
    // The index-th clause offset of the composition; -1 when the index is not below the count.
    virtual int32_t GetClause(int32_t index) const = 0;
    // The conversion attribute of the index-th composition unit: 1 marks the clause being
    // converted, 0 the rest; 4 when the index is not below the attribute count.
    virtual int32_t GetAttribute(int32_t index) const = 0;
    virtual int32_t GetAttributeCount() const = 0;

    // The candidate list, when the input method has one to draw; the caller keeps the index below
    // the count.
    virtual bool IsCandidateListShown() const = 0;
    virtual std::u16string GetCandidate(int32_t index) const = 0;
    virtual int32_t GetCandidateSelection() const = 0;  // -1 when no list is shown
    virtual int32_t GetCandidateCount() const = 0;      // 0 when no list is shown

    virtual int32_t GetCursor() const = 0;
    // Moves the cursor when the position lies within the text, ending a running composition.
    // Always false.
    virtual bool SetCursor(int32_t position) = 0;
    // Opens or closes the desktop's input method; true when that was done.
    virtual bool SetOpenStatus(bool open) = 0;

    // Where the composition is shown, in pixels of the 960 x 540 picture: the desktop's input
    // method opens its candidate window beside it.
    virtual void SetCompositionArea(eng::core::RectF area) = 0;
};

}  // namespace vrl::InputMethod
