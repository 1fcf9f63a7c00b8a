#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "engine/TextureObject2D.h"
#include "rts/RTSObject.h"

namespace KwM::Game {
class Minimap;
}

namespace Kw::Game {

class MinimapWarning;

// The minimap in the right half of the HUD: the client world's minimap picture, turned to match
// the field and centred on (880, 300), with blinking marks where the next wave enters and where
// alerts are raised. The picture goes into the one of two textures that is not on screen every
// sixth frame, and that texture is then shown, so a half-written texture is never drawn. The
// sprite itself shows nothing.
class Minimap : public eng::TextureObject2D {
public:
    // The world's minimap model (null while there is none, for example once the world is gone).
    using Source = std::function<const KwM::Game::Minimap*()>;

    static constexpr float kCentreX = 880.0f;
    static constexpr float kCentreY = 300.0f;
    static constexpr int32_t kRefreshFrames = 6;
    static constexpr int32_t kRefreshPhase = 2;

    // The marks join `hud`, the layer that holds the minimap.
    Minimap(Source source, eng::Layer2D& hud) : source_(std::move(source)), hud_(&hud) {}

    // An alert mark at a field point (it goes by itself).
    void AddAlertAt(RTS::Vector2 point);
    // A warning mark at a field point, kept until ClearMarkers.
    void AddMarker(RTS::Vector2 point);
    // Removes every warning mark; alerts blink on.
    void ClearMarkers();

    // The texture on screen (empty before the set-up or without a picture).
    const std::shared_ptr<eng::Texture2D>& GetShownTexture() const { return textures_[shown_ % 2]; }
    // The screen point of a field point on the drawn minimap.
    eng::Vector2DF ToScreen(RTS::Vector2 point) const;

protected:
    void SetUp() override;
    void OnUpdate() override;
    void DrawExtra() override;

private:
    // Copies the model's picture into the texture; the texture is made anew when the picture's size
    // differs from it (and dropped when the picture is empty).
    void Fill(std::shared_ptr<eng::Texture2D>& texture, const KwM::Game::Minimap& model) const;
    void AddMark(const std::shared_ptr<eng::TextureObject2D>& mark, RTS::Vector2 point);

    Source source_;
    eng::Layer2D* hud_;
    std::shared_ptr<eng::Texture2D> textures_[2];
    uint32_t shown_ = 0;
    int32_t frame_ = 0;
    std::vector<std::shared_ptr<MinimapWarning>> warnings_;
};

}  // namespace Kw::Game
