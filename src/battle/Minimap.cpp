/*
 * Copies the world's minimap picture into a pair of textures and draws the current one as a
 * rotated quad, placing marks through the model's own field-to-screen mapping. OnUpdate fills the
 * hidden texture and then advances shown_, whose parity picks the texture DrawExtra uses. The
 * model is asked for anew through source_ on each use, because it can be null at any time.
 */
#include "battle/Minimap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/MinimapAlert.h"
#include "battle/MinimapWarning.h"
#include "engine/Layer2D.h"
#include "engine/core/Graphics.h"
#include "model/client/Minimap.h"

namespace Kw::Game {

void Minimap::SetUp()
{
    if (const KwM::Game::Minimap* model = source_()) {
        // Both textures are filled so that the first one shown already has a picture before any
        // refresh.
        for (auto& texture : textures_) {
            Fill(texture, *model);
        }
    }
    // The zero scale and null texture keep the base sprite invisible; the visible picture comes
    // from DrawExtra.
    SetScale(0.0f, 0.0f);
    SetTexture(nullptr);
}

void Minimap::OnUpdate()
{
    if (frame_ % kRefreshFrames == kRefreshPhase) {
        if (const KwM::Game::Minimap* model = source_()) {
            // With shown_ at 0, texture 1 is filled and shown_ becomes 1, which puts texture 1 on
            // screen. The increment must follow the fill, or the texture being written would be
            // the one shown.
            Fill(textures_[(shown_ + 1) % 2], *model);
            ++shown_;
        }
    }
    frame_ = (frame_ + 1) % kRefreshFrames;
}

void Minimap::Fill(std::shared_ptr<eng::Texture2D>& texture, const KwM::Game::Minimap& model) const
{
    const int32_t width = model.GetWidth();
    const int32_t height = model.GetHeight();
    // The picture has four bytes a pixel, so 200 by 150 needs 800 * 150 = 120000 bytes. The clamp
    // keeps a negative width from turning into a huge unsigned size.
    const size_t rowBytes = static_cast<size_t>(std::max(width, 0)) * 4;
    if (width <= 0 || height <= 0 || model.GetPicture().size() < rowBytes * static_cast<size_t>(height)) {
        texture.reset();
        return;
    }
    if (!texture || texture->GetSize().X != width || texture->GetSize().Y != height) {
        texture = eng::CreateEmptyTextureShared(width, height);
    }
    eng::core::LockedRect locked;
    if (!texture || !texture->Lock(locked)) {
        return;
    }
    const uint8_t* picture = model.GetPicture().data();
    for (int32_t row = 0; row < height; ++row) {
        // Rows are copied one by one because the texture's pitch can be larger than the picture's
        // row.
        std::memcpy(locked.Pixels + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                    picture + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    texture->Unlock();
}

void Minimap::DrawExtra()
{
    const auto& texture = GetShownTexture();
    const KwM::Game::Minimap* model = source_();
    if (!texture || model == nullptr) {
        return;
    }
    const float w = static_cast<float>(texture->GetSize().X);
    const float h = static_cast<float>(texture->GetSize().Y);
    const float angle = model->GetRotation();
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    // Corners run clockwise from the top left, in the same order as the texture coordinates below.
    // They are relative to the middle, so the rotation turns the picture about its centre.
    const eng::Vector2DF corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    eng::Vector2DF positions[4];
    for (int i = 0; i < 4; ++i) {
        positions[i] = {kCentreX + corners[i].X * cosine - corners[i].Y * sine,
                        kCentreY + corners[i].X * sine + corners[i].Y * cosine};
    }
    const eng::Color white = eng::MakeColor(255, 255, 255, 255);
    const eng::Color colors[4] = {white, white, white, white};
    const eng::Vector2DF uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DrawSpriteImmediate(positions, colors, uvs, texture, eng::core::AlphaBlend::Blend, 0);
}

eng::Vector2DF Minimap::ToScreen(RTS::Vector2 point) const
{
    const KwM::Game::Minimap* model = source_();
    if (model == nullptr) {
        return {kCentreX, kCentreY};
    }
    const auto screen = model->ToScreen(kCentreX, kCentreY, point.x, point.y);
    return {screen.x, screen.y};
}

void Minimap::AddMark(const std::shared_ptr<eng::TextureObject2D>& mark, RTS::Vector2 point)
{
    const eng::Vector2DF screen = ToScreen(point);
    mark->SetPosition(screen.X, screen.Y);
    hud_->AddObject(mark);
}

void Minimap::AddAlertAt(RTS::Vector2 point)
{
    AddMark(std::make_shared<MinimapAlert>(), point);
}

void Minimap::AddMarker(RTS::Vector2 point)
{
    auto warning = std::make_shared<MinimapWarning>();
    AddMark(warning, point);
    // Kept here so that ClearMarkers can dispose of it; alerts are not kept because they end by
    // themselves.
    warnings_.push_back(std::move(warning));
}

void Minimap::ClearMarkers()
{
    for (const auto& warning : warnings_) {
        warning->Dispose();
    }
    warnings_.clear();
}

}  // namespace Kw::Game
