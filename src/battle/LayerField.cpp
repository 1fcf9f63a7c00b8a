/*
 * Builds the still parts of the battle field once, from the stage, and then adds the short-lived
 * sprites that battle events call for. SetUp reaches the world through the scene, which must be a
 * FieldHost, and turns the stage's decoration file into decoration objects, a terrain material and
 * a kept grid for the drawing code. Floating numbers share the fonts and pictures loaded in the
 * constructor and start just above the view of the character concerned. Effects are held by
 * address until they are removed.
 */
#include "battle/LayerField.h"

#include <cstdio>
#include <string>

#include "battle/DamageEffect.h"
#include "battle/FieldAccesary.h"
#include "battle/FieldHost.h"
#include "battle/RewardEffect.h"
#include "battle/TerrainShader.h"
#include "battle/Utf8Text.h"
#include "data/OptionSettings.h"
#include "engine/Engine.h"
#include "engine/EngineAssert.h"
#include "engine/Scene.h"
#include "model/client/Charactor.h"
#include "model/client/World.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"

namespace Kw::Game {
namespace {

using KwM::Game::Common::Stage;

// How far above a view its floating numbers start.
constexpr float kNumberLift = 10.0f;
constexpr float kGoalEffectScale = 8.0f;

}  // namespace

LayerField::LayerField()
    : damageFont_(eng::LoadFont(u"Font/DamageNumber.aff")),
      moneyPicture_(eng::LoadTexture2D(u"UI/Battle/GetMoney.png")),
      numberFont_(eng::LoadFont(u"Font/MoneyNumber.aff")),
      comboPicture_(eng::LoadTexture2D(u"UI/Battle/GetCombo.png"))
{
    SetQuality(OptionSettings::Instance().graphicsLevel > 0);
}

FieldHost& LayerField::Host() const
{
    const auto s = GetScene();
    ENG_ASSERT(s != nullptr, "s != nullptr");
    // The returned reference outlives the local pointer, so it is good only while the scene is
    // kept alive elsewhere; callers use it at once and do not store it.
    auto* host = dynamic_cast<FieldHost*>(s.get());
    ENG_ASSERT(host != nullptr, "the field layer's scene shows no field");
    return *host;
}

void LayerField::SetUp()
{
    FieldHost& host = Host();
    const KwM::Game::World* world = host.GetFieldWorld();
    const Stage* stage = world != nullptr ? world->GetStage() : nullptr;
    // Leaving here skips the terrain material, the grid and the loading of the markers as well as
    // the decorations.
    if (stage == nullptr) {
        std::fprintf(stderr, "field: there is no stage yet; the field is drawn bare\n");
        return;
    }
    StageParameter parameter;
    LoadDecorations(*stage, parameter);
    for (const StageParameter::Placement& placement : parameter.placements) {
        // A placement picks its look by index into the kinds. One that points outside them, such
        // as kind 3 when three were loaded, is dropped and the rest are still placed.
        if (placement.kind < 0 || static_cast<size_t>(placement.kind) >= parameter.kinds.size()) {
            continue;
        }
        auto decoration = std::make_shared<FieldAccesary>();
        decoration->Place(placement.x * kTileUnits, placement.y * kTileUnits, parameter.kinds[placement.kind]);
        AddObject(decoration);
    }
    // Must come before MakeTerrainMaterial, which reads the member and not the parameter.
    terrainLayers_ = std::move(parameter.terrainLayers);
    MakeTerrainMaterial(*stage);
    // Loaded before BuildGrid, which hands this texture over together with the grid's sprites.
    tileFrame_ = eng::LoadTexture2D(u"Image/TipFrame.png");
    BuildGrid(*stage);
    markers_.Load();
}

// A missing or damaged file leaves the parameter empty, so the field shows the black ground and
// the grid; it is said once, here.
void LayerField::LoadDecorations(const Stage& stage, StageParameter& parameter) const
{
    const std::u16string path = StageDecorationPath(stage.stageId);
    const eng::core::FileSystem* files = eng::Engine::GetFile();
    if (path.empty() || files == nullptr || !files->Exists(path)) {
        std::fprintf(stderr, "field: no decoration file \"%s\"; the field is drawn bare\n", Utf8Text(path).c_str());
        return;
    }
    const auto file = eng::LoadStaticFile(path);
    // A file that exists but cannot be opened goes on as zero bytes, so Load judges it like any
    // other content.
    const std::vector<uint8_t> bytes = file ? std::vector<uint8_t>(file->GetData(), file->GetData() + file->GetSize())
                                            : std::vector<uint8_t>();
    if (!parameter.Load(bytes)) {
        std::fprintf(stderr, "field: the decoration file \"%s\" is damaged (%s); the field is drawn bare\n",
                     Utf8Text(path).c_str(), parameter.GetLoadError().c_str());
    }
}

// Terrain layers beyond the shader's last are not drawn; the textures and the tiling are bound
// once, as they never change during a battle.
void LayerField::MakeTerrainMaterial(const Stage& stage)
{
    const int32_t layers = std::min(static_cast<int32_t>(terrainLayers_.size()), TerrainShader::kMaxLayers);
    terrainMaterial_ = eng::CreateMaterial2D(eng::CreateShader2D(TerrainShader::Source(layers)));
    if (!terrainMaterial_) {
        return;
    }
    // Shader names count from 1 and the vector from 0: k = 1 binds terrainLayers_[0].
    for (int32_t k = 1; k <= layers; ++k) {
        terrainMaterial_->SetTexture2D(TerrainShader::TerrainName(k), terrainLayers_[k - 1].terrain.get());
        terrainMaterial_->SetTexture2D(TerrainShader::DensityName(k), terrainLayers_[k - 1].density.get());
    }
    // One unit for every eight tiles: a grid of 40 by 24 gives {5, 3}.
    terrainMaterial_->SetVector2DF(TerrainShader::kScaleName,
                                   {static_cast<float>(stage.gridWidth) / 8.0f, static_cast<float>(stage.gridHeight) / 8.0f});
}

void LayerField::UpdateAfterObjects()
{
    ++frame_;
}

void LayerField::AddEffect(const std::shared_ptr<Effect>& effect)
{
    if (effect) {
        // Adding an effect that is already held changes nothing, as emplace keeps the existing
        // entry.
        effects_.emplace(effect.get(), effect);
    }
}

void LayerField::RemoveEffect(const Effect& effect)
{
    // This may drop the last reference, so the effect must not be used afterwards unless the
    // caller holds it too.
    effects_.erase(&effect);
}

void LayerField::PlaceGoalEffects(const Stage& stage)
{
    const FieldHost& host = Host();
    for (const auto& goal : stage.goals) {
        auto effect = host.MakeGroundEffect(u"Effect/GOAL.efk");
        if (!effect) {
            continue;
        }
        // Goals are already in ground units, unlike decoration placements, which are multiplied by
        // kTileUnits.
        const eng::Vector2DF screen = Projection::Ground(goal.x, goal.y);
        effect->SetPosition(screen.X, screen.Y);
        effect->SetDrawingPriority(kGroundEffectPriority);
        effect->SetScale(kGoalEffectScale, kGoalEffectScale);
        AddObject(effect);
    }
}

void LayerField::ShowDamageNumber(const KwM::Game::Charactor& charactor, int32_t damage)
{
    if (const auto view = Host().FindCharactorView(charactor)) {
        // The random number is drawn only when a view was found, so unseen hits do not advance the
        // sequence.
        AddFloatingNumber(*view, std::make_shared<DamageEffect>(damageFont_, damage, random_.Next()));
    }
}

void LayerField::ShowKillRewards(const KwM::Game::Charactor& charactor, int32_t combo, int32_t money)
{
    const auto view = Host().FindCharactorView(charactor);
    if (!view) {
        return;
    }
    // The two rewards are tested apart: a combo of 3 with money of 50 adds both, from the same
    // starting point.
    if (combo > 2) {
        AddFloatingNumber(*view, std::make_shared<ComboEffect>(numberFont_, comboPicture_, combo));
    }
    if (money > 0) {
        AddFloatingNumber(*view, std::make_shared<MoneyEffect>(numberFont_, moneyPicture_, money));
    }
}

void LayerField::AddFloatingNumber(const eng::Object2D& view, const std::shared_ptr<eng::Object2D>& number)
{
    // The position is read once, so the number does not follow the view if it moves on. Screen y
    // grows downwards: a view at y 300 starts its number at 290.
    const eng::Vector2DF position = view.GetPosition();
    number->SetPosition(position.X, position.Y - kNumberLift);
    AddObject(number);
}

}  // namespace Kw::Game
