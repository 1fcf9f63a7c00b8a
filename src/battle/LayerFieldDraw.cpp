// The field layer's drawing: immediate draws issued anew every frame, beside the grid the layer keeps.
#include <algorithm>
#include <iterator>

#include "battle/FieldHost.h"
#include "battle/LayerField.h"
#include "data/StageKey.h"
#include "engine/Scene.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "view/FieldProjection.h"

namespace Kw::Game {
namespace {

using eng::core::AlphaBlend;
using KwM::Game::Common::Stage;

// The grid's checkerboard: (odd, even) alphas of the tile frames, stronger in chapter 7.
constexpr uint8_t kGridAlpha[2] = {150, 80};
constexpr uint8_t kStrongGridAlpha[2] = {220, 150};
constexpr int32_t kStrongGridChapter = 7;

constexpr eng::Vector2DF kWholeTexture[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

constexpr float kBarWidth = 32.0f;
constexpr float kBarThickness = 4.0f;

// The share of the bar that is filled; nothing a host sends (NaN, hit points beyond the maximum or
// below 0) leaves [0, 1].
float BarShare(float hp, float maxHp)
{
    const float share = hp / maxHp;
    return share >= 0.0f ? std::min(share, 1.0f) : 0.0f;
}

}  // namespace

void LayerField::DrawExtra()
{
    const FieldHost* host = dynamic_cast<const FieldHost*>(GetScene().get());
    KwM::Game::World* world = host != nullptr ? host->GetFieldWorld() : nullptr;
    const Stage* stage = world != nullptr ? world->GetStage() : nullptr;
    if (stage == nullptr) {
        return;
    }
    DrawTerrain(*stage);
    for (int32_t field = 0; world->GetField(field) != nullptr; ++field) {
        DrawRetainedSpritesImmediate();  // the grid
    }
    if (const KwM::Game::Player* heroine = world->FindPlayer(host->GetLocalPlayerNumber())) {
        markers_.Draw(*this, *world, *heroine, frame_);
    }
    DrawBars(*host);
}

// One quad over the whole field; the material tiles and blends the layers.
void LayerField::DrawTerrain(const Stage& stage)
{
    if (!terrainMaterial_) {
        return;
    }
    const float width = static_cast<float>(stage.gridWidth) * kTileUnits;
    const float height = static_cast<float>(stage.gridHeight) * kTileUnits;
    const eng::Vector2DF corners[4] = {Projection::Ground(0.0f, 0.0f), Projection::Ground(width, 0.0f),
                                       Projection::Ground(width, height), Projection::Ground(0.0f, height)};
    const eng::Color colors[4] = {{}, {}, {}, {}};
    const eng::Vector2DF uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DrawSpriteWithMaterialImmediate(corners, colors, uvs, terrainMaterial_, AlphaBlend::Opacity, kGroundPriority);
}

// The grid never changes during a battle: its frames, one centred on every floor tile, are laid
// out once and kept by the layer.
void LayerField::BuildGrid(const Stage& stage)
{
    const uint8_t* alphas = StageKey::Chapter(static_cast<uint32_t>(stage.stageId)) == kStrongGridChapter
                                ? kStrongGridAlpha
                                : kGridAlpha;
    std::vector<eng::Vector2DF> corners;
    std::vector<eng::Color> colors;
    for (int32_t row = 0; row < stage.gridHeight; ++row) {
        for (int32_t column = 0; column < stage.gridWidth; ++column) {
            if (stage.GetCell(column, row).type != KwM::Game::Common::StageCell::kGround) {
                continue;
            }
            const eng::Vector2DF centre =
                Projection::Ground(column * kTileUnits + kTileUnits * 0.5f, row * kTileUnits + kTileUnits * 0.5f);
            const eng::Color color{255, 255, 255, alphas[(column + row) % 2 == 0 ? 1 : 0]};
            const Quad frame = Quad::Box({centre.X - 64.0f, centre.Y - 32.0f, 128.0f, 64.0f}, color);
            corners.insert(corners.end(), std::begin(frame.corners), std::end(frame.corners));
            colors.insert(colors.end(), std::begin(frame.colors), std::end(frame.colors));
        }
    }
    RetainSprites(corners.data(), colors.data(), static_cast<int32_t>(colors.size() / 4), kWholeTexture, tileFrame_,
                  AlphaBlend::Blend, kGroundPriority);
}

// A bar over every hurt character whose view shows one; a character without a maximum has none.
void LayerField::DrawBars(const FieldHost& host)
{
    host.VisitCharactorBars([this](const CharactorBar& bar) {
        if (!bar.shown || bar.hp == bar.maxHp || !(bar.maxHp > 0.0f)) {
            return;
        }
        const float left = bar.position.X - kBarWidth * 0.5f;
        const float top = bar.position.Y - bar.barHeight - kBarThickness;
        DrawQuad(Quad::Box({left, top, kBarWidth, kBarThickness}, {0, 0, 0, 200}), nullptr, kBarBackPriority);
        DrawQuad(Quad::Box({left, top, kBarWidth * BarShare(bar.hp, bar.maxHp), kBarThickness}, {0, 255, 0, 255}),
                 nullptr, kBarFrontPriority);
    });
}

LayerField::Quad LayerField::Quad::Box(eng::core::RectF area, eng::Color color)
{
    const float right = area.X + area.Width, bottom = area.Y + area.Height;
    return {{{area.X, area.Y}, {right, area.Y}, {right, bottom}, {area.X, bottom}}, {color, color, color, color}};
}

// A quad showing the whole texture, blended.
void LayerField::DrawQuad(const Quad& quad, const std::shared_ptr<eng::Texture2D>& texture, int32_t priority)
{
    DrawSpriteImmediate(quad.corners, quad.colors, kWholeTexture, texture, AlphaBlend::Blend, priority);
}

}  // namespace Kw::Game
