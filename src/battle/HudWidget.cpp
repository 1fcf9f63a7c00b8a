#include "battle/HudWidget.h"

#include <string>

namespace Kw::Game {
namespace {

constexpr int32_t kBlinkPeriod = 120;
constexpr int32_t kBlinkHiddenUpTo = 60;

}  // namespace

std::u16string DecimalText(int64_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

eng::Vector2DF TextSize(const std::shared_ptr<eng::Font>& font, const std::u16string& text)
{
    if (!font) {
        return {};
    }
    const eng::core::Vector2DI size = font->CalcTextureSize(text, eng::core::WritingDirection::Horizontal);
    return {static_cast<float>(size.X), static_cast<float>(size.Y)};
}

bool BlinkShown(int32_t& frameCount)
{
    const bool shown = frameCount % kBlinkPeriod > kBlinkHiddenUpTo;
    ++frameCount;
    return shown;
}

}  // namespace Kw::Game
