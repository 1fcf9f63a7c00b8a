/*
 * Picks a result star's picture and place once in SetUp, then shrinks it frame by frame around its
 * middle.
 */
#include "battle/GameResultStar_UI.h"

#include <algorithm>

#include "engine/Resources.h"

namespace Kw::Game {

void GameResultStar_UI::SetUp()
{
    SetTexture(eng::LoadTexture2D(completed_ ? kLitPicture : kUnlitPicture));
    if (const auto& texture = GetTexture()) {
        const auto size = texture->GetSize();
        SetCenterPosition(static_cast<float>(size.X) * 0.5f, static_cast<float>(size.Y) * 0.5f);
    }
    SetScale(0.75f, 0.75f);
    SetPosition(480.0f + 100.0f * static_cast<float>(index_), 350.0f);
}

void GameResultStar_UI::OnUpdate()
{
    // Frame 0 gives 0.6, frame 3 gives 0.55 and frame 6 reaches 0.5, where the lower bound holds
    // it.
    const float scale = std::max(0.5f, 0.6f - 0.25f * static_cast<float>(frame_) / 15.0f);
    SetScale(scale, scale);
    if (frame_ < 15) {
        ++frame_;
    }
}

}  // namespace Kw::Game
