// Every picture, effect and sound the views name loads from the generated asset package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "engine/Resources.h"
#include "view/Charactor.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

struct Manifest {
    std::vector<std::u16string> textures;
    std::vector<std::u16string> effects;
    std::vector<std::u16string> sounds;

    void AddCue(const EffectCue& cue)
    {
        effects.emplace_back(cue.effect);
        sounds.emplace_back(cue.sound);
    }
};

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
