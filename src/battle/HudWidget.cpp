/*
 * Shared helpers for HUD widgets: measuring text, choosing a heroine's picture and timing a blink.
 * They hold no state, so the caller keeps the sprite and the blink counter.
 */
#include "battle/HudWidget.h"

#include <string>

#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/stage/StageUserParameter.h"

namespace Kw::Game {
namespace {

constexpr int32_t kBlinkPeriod = 120;

}  // namespace

eng::Vector2DF TextSize(const std::shared_ptr<eng::Font>& font, const std::u16string& text)
{
    if (!font) {
        return {};
    }
    const eng::core::Vector2DI size = font->CalcTextureSize(text, eng::core::WritingDirection::Horizontal);
    return {static_cast<float>(size.X), static_cast<float>(size.Y)};
}

void ShowHeroinePicture(eng::TextureObject2D& sprite, const KwM::Game::Player* heroine, const std::u16string& prefix)
{
    if (heroine == nullptr) {
        return;
    }
    const uint8_t kind = heroine->GetPlayerKind();
    if (kind != KwM::Game::Common::kHeroineNotYetSent) {
        const std::u16string& key = TextTable::Instance().GetHeroineKey(kind);
        sprite.SetTexture(key.empty() ? nullptr : eng::LoadTexture2D(prefix + key + u".png"));
    }
    // Also reached while no kind is chosen: a sprite that has a picture keeps it, and one without
    // gets Tavel's.
    if (!sprite.GetTexture()) {
        sprite.SetTexture(eng::LoadTexture2D(prefix + u"Tavel.png"));
    }
}

bool BlinkShown(int32_t& frameCount)
{
    // Counts 0 to 60 are hidden and 61 to 119 shown; at 120 the remainder is 0 and the banner
    // hides again.
    const bool shown = frameCount % kBlinkPeriod >= kBlinkFirstShown;
    ++frameCount;
    return shown;
}

}  // namespace Kw::Game
