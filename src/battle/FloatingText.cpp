/*
 * Turns numbers into engine strings and centres text objects; a text without a font keeps the
 * centre it had.
 */
#include "battle/FloatingText.h"

#include "engine/core/Graphics.h"

namespace Kw::Game {

std::u16string DecimalText(int64_t value)
{
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    return {digits.begin(), digits.end()};
}

void CentreText(eng::TextObject2D& text)
{
    if (const auto& font = text.GetFont()) {
        const auto size = font->CalcTextureSize(text.GetText(), eng::core::WritingDirection::Horizontal);
        text.SetCenterPosition(static_cast<float>(size.X) * 0.5f, static_cast<float>(size.Y) * 0.5f);
    }
}

}  // namespace Kw::Game
