/*
 * Shows a combo count and animates it from one frame counter, which SetCombo sets to 0 and the
 * update returns to -1 when the text is cleared.
 */
#include "battle/ComboUI.h"

namespace Kw::Game {
namespace {

constexpr int32_t kRiseFrames = 60;
constexpr int32_t kFadeStart = 36;
constexpr float kFadeFrames = 24.0f;

}  // namespace

// The font is there before the layer is set up, so a count reported that early is measured too.
ComboUI::ComboUI()
{
    SetFont(eng::LoadFont(u"Font/ConversationUI.aff"));
    SetDrawingPriority(1);
}

void ComboUI::SetCombo(int32_t count)
{
    const std::u16string text = u"連続" + DecimalText(count) + u"体撃破";
    SetText(text);
    frameCount_ = 0;
    const eng::Vector2DF size = TextSize(GetFont(), text);
    // Centring on the measured text makes it scale about its middle, whatever the number of
    // digits.
    SetCenterPosition(size.X / 2.0f, size.Y / 2.0f);
    // The previous count may have left the text faded out.
    SetColor(eng::Color{});
}

void ComboUI::UpdateOnHud(LayerUI&)
{
    if (frameCount_ < 0) {
        return;
    }
    // At frame 30, x is 0.5 and eased 0.75, giving scale 1.05 and height 62.5.
    const float x = 1.0f - static_cast<float>(frameCount_) / static_cast<float>(kRiseFrames);
    const float eased = 1.0f - x * x;
    const float scale = 1.2f - 0.2f * eased;
    SetScale(scale, scale);
    SetPosition(810.0f, 100.0f - 50.0f * eased);
    ++frameCount_;
    if (frameCount_ > kFadeStart) {
        const float alpha = (1.0f - static_cast<float>(frameCount_ - kFadeStart) / kFadeFrames) * 255.0f;
        // At count 61 the formula falls below 0, which must not be cast to an unsigned byte.
        SetColor({255, 255, 255, static_cast<uint8_t>(alpha > 0.0f ? alpha : 0.0f)});
    }
    if (frameCount_ > kRiseFrames) {
        SetText(u"");
        frameCount_ = -1;
    }
}

}  // namespace Kw::Game
