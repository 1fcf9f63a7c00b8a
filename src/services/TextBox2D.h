#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/TextObject2D.h"
#include "services/InputMethod.h"

// The rows of a candidate list shown at once: from the selection's block of four, up to five
// rows (`first` to `end` - 1).
struct CandidateRows {
    int32_t first = 0;
    int32_t end = 0;
};
CandidateRows GetCandidateRows(int32_t selection, int32_t count);

// A text field on the screen: a text object that shows its input method's text followed by the
// composition, and draws the composition's underlines, the candidate list (when the input method
// holds one) and a blinking caret itself.
class TextBox2D : public eng::TextObject2D {
public:
    // With an input method over the desktop's text input, listed among the window-message handlers.
    TextBox2D();
    // With an input method that the caller feeds.
    explicit TextBox2D(std::shared_ptr<vrl::InputMethod::InputMethod> inputMethod);
    ~TextBox2D() override;

    const std::shared_ptr<vrl::InputMethod::InputMethod>& GetInputMethod() const { return inputMethod_; }
    // The input method takes typed text.
    bool IsActive() const { return inputMethod_->IsEnabled(); }

    // The text entered (the composition not included) and its replacement (the input method's).
    std::u16string GetText() const { return inputMethod_->GetText(); }
    void SetText(const std::u16string& text) { inputMethod_->SetText(text); }
    void SetMaxLength(int32_t units) { inputMethod_->SetMaxLength(units); }

    // The font, and the line height measured with it.
    void SetFont(std::shared_ptr<eng::core::Font> font);
    float GetLineHeight() const { return lineHeight_; }

    // The clicked area, from the box's position, in pixels.
    void SetSize(float width, float height);
    eng::core::Vector2DF GetSize() const { return {width_, height_}; }
    // With click-to-edit, a left click inside the area switches the input method on and one
    // outside switches it off. Either way the input method is off while another layer lies over
    // the box's layer.
    void SetClickToEdit(bool clickToEdit) { clickToEdit_ = clickToEdit; }
    // Shows every character of the text and the composition as "*", and no candidates (passwords).
    void SetMasked(bool masked) { masked_ = masked; }

protected:
    void OnRelease() override;
    void OnUpdate() override;
    void DrawExtra() override;

private:
    // Where the parts of the composition lie, measured with the font.
    struct Layout {
        float caretX = 0;        // the shown text before the cursor, from the box's left edge
        float compositionX = 0;  // the whole text, after which the composition is shown
        float anchor = 0;        // the clause being converted, from the composition's left edge
        float width = 0;    // the whole composition
        std::vector<eng::core::RectF> underlines;  // one per composition unit, relative to the box
    };

    std::u16string Shown(std::u16string_view text) const;
    float Measure(std::u16string_view text) const;
    Layout MeasureComposition() const;
    void TakeFocus();
    bool IsMouseInside() const;
    void PlaceCompositionArea(const Layout& layout);
    void DrawCandidates(const Layout& layout);
    void DrawRectangle(eng::core::RectF area, eng::core::Color color);

    std::shared_ptr<vrl::InputMethod::InputMethod> inputMethod_;
    bool clickToEdit_ = false;
    bool masked_ = false;
    float width_ = 0;
    float height_ = 0;
    float lineHeight_ = 0;
    float blinkTimer_ = 0;
};

std::shared_ptr<TextBox2D> MakeTextBox2D();
