#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/FieldMarkers.h"
#include "battle/StageParameter.h"
#include "engine/EffectObject2D.h"
#include "engine/Layer2D.h"
#include "model/client/Rand15.h"
#include "view/EffectHost.h"

namespace KwM::Game {
class Charactor;
class World;
namespace Common {
class Stage;
}
}  // namespace KwM::Game

namespace Kw::Game {

class FieldHost;

// The layer on which the battle field is drawn: the blended terrain, the tile grid and the stage's
// decorations, every model object's view (added by the battle), the camera, the local heroine's
// markers, the hit-point bars and the floating damage, combo and money numbers. Its scene must be a
// FieldHost (the battle), through which it reads the game and the views. It keeps the effect views
// shown on it while they play.
class LayerField : public eng::Layer2D, public EffectHost {
public:
    // Loads the fonts and pictures of the floating numbers; the layer's sprites are smoothed when
    // the graphics level is above 0.
    LayerField();

    // An effect of the goal on every goal of the stage, once at the battle's set-up.
    void PlaceGoalEffects(const KwM::Game::Common::Stage& stage);
    // A floating number over the character's view; nothing for a character without a view.
    void ShowDamageNumber(const KwM::Game::Charactor& charactor, int32_t damage);
    // The combo count (from 3) and the money (above 0) over a defeated character's view.
    void ShowKillRewards(const KwM::Game::Charactor& charactor, int32_t combo, int32_t money);
    // An effect view joins when it is added to this layer and leaves when it has played out or left
    // the layer, so the layer never holds more than the live effects.
    void AddEffect(const std::shared_ptr<Effect>& effect) override;
    void RemoveEffect(const Effect& effect) override;

    size_t GetEffectCount() const { return effects_.size(); }
    int32_t GetFrame() const { return frame_; }
    size_t GetTerrainLayerCount() const { return terrainLayers_.size(); }

protected:
    // Loads the stage's look and places its decorations.
    void SetUp() override;
    void UpdateAfterObjects() override;
    // Terrain, markers and bars, drawn anew every frame, and the kept grid.
    void DrawExtra() override;

private:
    // A quad drawn with the whole of its texture, corners clockwise from the top-left.
    struct Quad {
        eng::Vector2DF corners[4];
        eng::Color colors[4];

        // An upright rectangle of one colour.
        static Quad Box(eng::core::RectF area, eng::Color color);
    };

    FieldHost& Host() const;
    void LoadDecorations(const KwM::Game::Common::Stage& stage, StageParameter& parameter) const;
    void MakeTerrainMaterial(const KwM::Game::Common::Stage& stage);
    void DrawTerrain(const KwM::Game::Common::Stage& stage);
    // Hands the grid's frames to the layer to keep.
    void BuildGrid(const KwM::Game::Common::Stage& stage);
    void DrawBars(const FieldHost& host);
    void AddFloatingNumber(const eng::Object2D& view, const std::shared_ptr<eng::Object2D>& number);
    void DrawQuad(const Quad& quad, const std::shared_ptr<eng::Texture2D>& texture, int32_t priority);

    std::shared_ptr<eng::Texture2D> tileFrame_;
    FieldMarkers markers_;
    std::shared_ptr<eng::Material2D> terrainMaterial_;
    std::vector<StageParameter::TerrainLayer> terrainLayers_;
    std::shared_ptr<eng::Font> damageFont_;
    std::shared_ptr<eng::Texture2D> moneyPicture_;
    std::shared_ptr<eng::Font> numberFont_;
    std::shared_ptr<eng::Texture2D> comboPicture_;
    int32_t frame_ = 0;
    std::map<const Effect*, std::shared_ptr<Effect>> effects_;
    // The sideways jumps of the damage numbers: a generator of the layer's own, not the C library's.
    KwM::Game::Rand15 random_;
};

}  // namespace Kw::Game
