/*
 * Shows and drives one text box over an InputMethod, which owns the text, the cursor and the
 * composition. Each update settles the focus, copies text and composition into the drawn text
 * object and reports where the composition stands; DrawExtra then adds underlines, candidates and
 * the caret. Both work from MeasureComposition, so what is reported and what is drawn follow the
 * same layout. In a masked box the text passes through Shown before it is displayed or measured,
 * so positions match the asterisks.
 */
#include "services/TextBox2D.h"

#include <algorithm>

#include "engine/Engine.h"
#include "services/InputDoor.h"
#include "services/InputMethodHandlers.h"

namespace {

using eng::core::Color;
using eng::core::RectF;

constexpr Color kUnderlineColor{255, 255, 255, 255};
constexpr Color kCandidateColor{0, 0, 0, 150};
constexpr Color kSelectedCandidateColor{40, 40, 40, 150};
constexpr Color kCandidateTextColor{255, 255, 255, 255};
constexpr char16_t kMask = u'*';
constexpr float kCaretWidth = 2;
// The sample whose height is a line's: Latin capitals and kana.
const std::u16string kLineSample = u"ABCあいう";

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Up to five rows are shown but pages advance by four, so the last row of a full page is also the
// first of the next. Selection 6 of 10 gives rows 4 to 8, the end being 9; selection 9 gives rows
// 8 and 9. A selection of -1 divides to 0 and gives the first page.
CandidateRows GetCandidateRows(int32_t selection, int32_t count)
{
    const int32_t first = selection / 4 * 4;
    return {first, std::min(count, first + 5)};
}

// Only this constructor lists the input method for window events. The cast holds because
// CreateInputMethod makes an InputMethodSdl.
TextBox2D::TextBox2D() : TextBox2D(vrl::InputMethod::CreateInputMethod())
{
    vrl::InputMethod::AddWindowMessageHandler(std::static_pointer_cast<vrl::InputMethod::InputMethodSdl>(inputMethod_),
                                              *this);
}

// The input method must not be null, as updating, drawing and releasing use it unchecked. It is
// not listed here, so this constructor alone brings it no window events.
TextBox2D::TextBox2D(std::shared_ptr<vrl::InputMethod::InputMethod> inputMethod) : inputMethod_(std::move(inputMethod)) {}

TextBox2D::~TextBox2D()
{
    // A box dropped without being released still leaves the list.
    vrl::InputMethod::RemoveWindowMessageHandler(inputMethod_.get());
}

void TextBox2D::SetFont(std::shared_ptr<eng::core::Font> font)
{
    // Measured before the font is moved away on the next line. A fixed sample keeps the height of
    // the line, caret and candidate rows the same whatever is typed.
    lineHeight_ = font ? static_cast<float>(font->CalcTextureSize(kLineSample, GetCoreTextObject()->GetWritingDirection()).Y) : 0;
    eng::TextObject2D::SetFont(std::move(font));
}

void TextBox2D::SetSize(float width, float height)
{
    width_ = width;
    height_ = height;
}

void TextBox2D::OnRelease()
{
    // A released box takes no more text, even while its owner still holds it.
    inputMethod_->SetEnabled(false);
    vrl::InputMethod::RemoveWindowMessageHandler(inputMethod_.get());
}

void TextBox2D::OnUpdate()
{
    blinkTimer_ += eng::Engine::GetCore()->GetDeltaTime();
    // Comes before the text is copied: losing the focus turns a running composition into text, and
    // this order shows the result in the same frame.
    TakeFocus();
    eng::TextObject2D::SetText(Shown(inputMethod_->GetText()) + Shown(inputMethod_->GetCompositionText()));
    if (inputMethod_->IsEnabled() && GetFont()) {
        PlaceCompositionArea(MeasureComposition());
    }
}

void TextBox2D::DrawExtra()
{
    if (!GetFont()) {
        return;
    }
    const Layout layout = MeasureComposition();
    const auto position = GetPosition();
    for (const RectF& underline : layout.underlines) {
        DrawRectangle({position.X + underline.X, position.Y + underline.Y, underline.Width, underline.Height},
                      kUnderlineColor);
    }
    // The candidates would show the password being composed.
    if (inputMethod_->IsCandidateListShown() && !masked_) {
        DrawCandidates(layout);
    }
    // Shown for half a second, hidden for half a second.
    if (inputMethod_->IsEnabled() && static_cast<int64_t>(2 * blinkTimer_) % 2 == 0) {
        DrawRectangle({position.X + layout.caretX, position.Y, kCaretWidth, lineHeight_}, kUnderlineColor);
    }
}

std::u16string TextBox2D::Shown(std::u16string_view text) const
{
    if (!masked_) {
        return std::u16string(text);
    }
    // Counting all units but low surrogates gives one asterisk for each character: a surrogate
    // pair and a letter are three units and show as two asterisks.
    const auto characters = std::count_if(text.begin(), text.end(), [](char16_t unit) { return !IsLowSurrogate(unit); });
    return std::u16string(static_cast<size_t>(characters), kMask);
}

float TextBox2D::Measure(std::u16string_view text) const
{
    // Needs a font; OnUpdate and DrawExtra both check for one before they start measuring.
    return static_cast<float>(GetFont()->CalcTextureSize(Shown(text), GetCoreTextObject()->GetWritingDirection()).X);
}

TextBox2D::Layout TextBox2D::MeasureComposition() const
{
    const std::u16string& text = inputMethod_->GetText();
    const std::u16string& composition = inputMethod_->GetCompositionText();
    // The cursor is clamped to the text, because substr throws when it starts beyond the end and a
    // negative value would convert to a huge size.
    const auto cursor = std::min(static_cast<size_t>(std::max(inputMethod_->GetCursor(), 0)), text.size());
    Layout layout;
    layout.caretX = Measure(std::u16string_view(text).substr(0, cursor));
    layout.compositionX = Measure(text);
    if (composition.empty()) {
        return layout;
    }
    bool anchored = false;
    const auto count = std::min(static_cast<size_t>(std::max(inputMethod_->GetAttributeCount(), 0)), composition.size());
    float start = 0;
    for (size_t k = 0; k < count; ++k) {
        // Measures growing prefixes and takes differences, so the pieces join without gaps and
        // agree with the width of the whole. Prefix widths of 10, 22 and 30 give underlines
        // starting at 0, 10 and 22 with widths 10, 12 and 8; with attributes 0 1 1 the anchor is
        // 10.
        const float end = Measure(std::u16string_view(composition).substr(0, k + 1));
        // The clause being converted is underlined twice as thick; the candidates open at its start.
        const bool converting = inputMethod_->GetAttribute(static_cast<int32_t>(k)) == 1;
        const float thickness = converting ? 2.0f : 1.0f;
        // Only the first converting unit sets the anchor; later ones would move it away from the
        // clause's start.
        if (converting && !anchored) {
            layout.anchor = start;
            anchored = true;
        }
        // The thickness is taken off the line height, so thin and thick underlines share one lower
        // edge. The position is relative to the box, and DrawExtra adds the box's own.
        layout.underlines.push_back({layout.compositionX + start, lineHeight_ - thickness, end - start, thickness});
        start = end;
    }
    layout.width = Measure(composition);
    return layout;
}

// A box under another layer takes no text: what the player types there belongs to the layer on top,
// and a click on that layer (over the box or not) is not the box's.
void TextBox2D::TakeFocus()
{
    const InputDoor::LayerInput input = InputDoor::For(GetInputPass());
    if (!input.IsOpen()) {
        inputMethod_->SetEnabled(false);
    } else if (clickToEdit_ && input.MouseLeft() == eng::core::ButtonState::Push) {
        // A press outside the box ends editing. A press inside a box that is already being edited
        // changes nothing, since SetEnabled returns early and the composition goes on.
        inputMethod_->SetEnabled(IsMouseInside());
    }
}

bool TextBox2D::IsMouseInside() const
{
    const auto mouse = InputDoor::MousePosition();
    const auto position = GetPosition();
    // The edges themselves are outside, so a box whose width or height is 0 can never be clicked.
    return position.X < mouse.X && mouse.X < position.X + width_ && position.Y < mouse.Y && mouse.Y < position.Y + height_;
}

void TextBox2D::PlaceCompositionArea(const Layout& layout)
{
    const auto position = GetPosition();
    // The area runs from the anchor to the composition's end: a width of 30 with the anchor at 10
    // gives 20. It is kept at least 1 wide, even when nothing is being composed.
    inputMethod_->SetCompositionArea({position.X + layout.compositionX + layout.anchor, position.Y,
                                      std::max(layout.width - layout.anchor, 1.0f), lineHeight_});
}

void TextBox2D::DrawCandidates(const Layout& layout)
{
    const int32_t selection = inputMethod_->GetCandidateSelection();
    const CandidateRows rows = GetCandidateRows(selection, inputMethod_->GetCandidateCount());
    const auto direction = GetCoreTextObject()->GetWritingDirection();
    // A first pass finds the widest candidate shown, so that all row backgrounds get the same
    // width.
    float widest = 0;
    for (int32_t row = rows.first; row < rows.end; ++row) {
        widest = std::max(widest, static_cast<float>(GetFont()->CalcTextureSize(inputMethod_->GetCandidate(row), direction).X));
    }
    // Below the line, from the start of the clause being converted.
    const auto position = GetPosition();
    const float x = position.X + layout.compositionX + layout.anchor;
    float y = position.Y + lineHeight_;
    for (int32_t row = rows.first; row < rows.end; ++row) {
        // The background is one pixel taller than the line, the same as the step to the next row,
        // so the rows touch without overlapping. It is drawn before its text, which has the same
        // priority.
        DrawRectangle({x, y, widest, lineHeight_ + 1}, row == selection ? kSelectedCandidateColor : kCandidateColor);
        DrawTextImmediate({x, y}, kCandidateTextColor, GetFont(), inputMethod_->GetCandidate(row), direction,
                          eng::core::AlphaBlend::Blend, GetDrawingPriority());
        y += lineHeight_ + 1;
    }
}

void TextBox2D::DrawRectangle(RectF area, Color color)
{
    DrawRectangleImmediate(area, color, {0, 0, 1, 1}, nullptr, eng::core::AlphaBlend::Blend, GetDrawingPriority());
}

std::shared_ptr<TextBox2D> MakeTextBox2D()
{
    // Uses the default constructor, so the new box is already listed for window events.
    return std::make_shared<TextBox2D>();
}
