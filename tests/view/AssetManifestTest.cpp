// Every picture, effect and sound the views name loads from the generated asset package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "engine/Resources.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/testing/StandInKinds.h"
#include "view/Charactor.h"
#include "view/EnemyBullets.h"
#include "view/EnemyViews.h"
#include "view/HeroineBullets.h"
#include "view/HeroineViews.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

struct Manifest {
    std::vector<std::u16string> textures;
    std::vector<std::u16string> effects;
    std::vector<std::u16string> sounds;

    void AddCue(const EffectCue& cue)
    {
        AddPath(effects, cue.effect);
        AddPath(sounds, cue.sound);
    }
    void AddUnit(const CharactorData& data)
    {
        for (const UnitLook& look : {data.normal, data.enlarged}) {
            AddPath(textures, look.sheet);
        }
        AddCue(data.created);
        AddCue(data.destroyed);
    }
    void AddShot(const BulletData& data)
    {
        AddPath(textures, data.texture);
        AddPath(effects, data.flightEffect);
        for (const EffectCue& cue : {data.hit, data.launch, data.removal}) {
            AddCue(cue);
        }
    }
    // Every look the rows of a view list make.
    template <class Rows, class Model>
    void AddUnits(const Rows& rows, Model& model)
    {
        for (const auto& row : rows) {
            AddUnit(row.create(model)->GetData());
        }
    }
    static void AddPath(std::vector<std::u16string>& paths, std::u16string_view path)
    {
        if (!path.empty()) {
            paths.emplace_back(path);
        }
    }
};

// The heroine and enemy looks, their shots and their late sounds.
void AddKindAssets(Manifest& manifest)
{
    auto heroine = KwM::MakeReference<KwM::Game::Testing::StandInPlayer>();
    auto enemy = KwM::MakeReference<KwM::Game::Testing::StandInEnemy>();
    auto bullet = KwM::MakeReference<KwM::Game::ClientRenderedBullet>(uint8_t{0});
    manifest.AddUnits(kHeroineViewRows, *heroine);
    manifest.AddUnits(kEnemyViewRows, *enemy);
    for (const auto* rows : {&kHeroineBulletRows, &kEnemyBulletRows}) {
        for (const auto& row : *rows) {
            manifest.AddShot(row.create(*bullet)->GetData());
        }
    }
    for (const LateSound* late : {&HeroineShots::kQuenbySub2Burst, &HeroineShots::kDunwickSpellLanding,
                                  &EnemyShots::kPlayerStunnerLanding, &EnemyShots::kCannonLanding,
                                  &EnemyShots::kBrontaricLanding}) {
        manifest.sounds.emplace_back(late->sound);
    }
    manifest.effects.emplace_back(u"Effect/GOAL.efk");
}

Manifest ViewAssets()
{
    Manifest manifest;
    for (const auto path : kShadowTextures) {
        manifest.textures.emplace_back(path);
    }
    const CharactorData unit;
    manifest.AddCue(unit.created);
    manifest.AddCue(unit.destroyed);
    for (const auto path : kPowerUpEffects) {
        manifest.effects.emplace_back(path);
    }
    manifest.sounds.emplace_back(kPowerUpSound);
    manifest.sounds.emplace_back(kChangeSlotSound);
    for (int code = 0; code <= 255; ++code) {
        if (const auto look = CreateAffecterView(static_cast<uint8_t>(code))) {
            manifest.effects.push_back(look->GetPath());
            if (!look->GetSound().empty()) {
                manifest.sounds.push_back(look->GetSound());
            }
        }
    }
    AddKindAssets(manifest);
    return manifest;
}

std::string Narrow(const std::u16string& path)
{
    return {path.begin(), path.end()};
}

using AssetManifestTest = EngineFixture;

TEST_F(AssetManifestTest, EveryPathTheViewsNameLoadsFromThePackage)
{
    const Manifest manifest = ViewAssets();
    for (const auto& path : manifest.textures) {
        EXPECT_NE(eng::LoadTexture2D(path), nullptr) << Narrow(path);
    }
    for (const auto& path : manifest.effects) {
        EXPECT_NE(eng::LoadEffect(path), nullptr) << Narrow(path);
    }
    for (const auto& path : manifest.sounds) {
        EXPECT_NE(eng::LoadSoundSource(path, true), nullptr) << Narrow(path);
    }
}

}  // namespace
}  // namespace Kw::Game::Test
