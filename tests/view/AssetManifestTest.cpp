// Every picture, effect and sound the views name loads from the generated asset package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "engine/Resources.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/testing/StandInKinds.h"
#include "view/Bullet.h"
#include "view/Charactor.h"
#include "view/EnemyBullets.h"
#include "view/EnemyViews.h"
#include "view/HeroineBullets.h"
#include "view/HeroineViews.h"
#include "view/Item.h"
#include "view/Trap.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

// Gathers paths sorted by the loader that has to open them. Paths are copied into owned strings,
// so the views and models they came from can go at once. Duplicates are kept: a sound shared by
// several looks is simply loaded again for each entry.
struct Manifest {
    std::vector<std::u16string> textures;
    std::vector<std::u16string> effects;
    std::vector<std::u16string> sounds;

    // Empty paths switch their part off and name nothing.
    static void Add(std::vector<std::u16string>& paths, std::u16string_view path)
    {
        if (!path.empty()) {
            paths.emplace_back(path);
        }
    }
    void AddCue(const EffectCue& cue)
    {
        Add(effects, cue.effect);
        Add(sounds, cue.sound);
    }
    // The start and placed effects contribute a path only, while the attack is a full cue with a
    // sound of its own.
    void AddTrap(const Trap& view)
    {
        Add(textures, view.GetTexturePath());
        AddCue(view.GetLook().attack);
        Add(effects, view.GetLook().startEffect.path);
        Add(effects, view.GetLook().placedEffect.path);
    }
    void AddUnit(const CharactorData& data)
    {
        // Both sizes are taken, since a unit may switch to another sheet when it grows. An
        // enlarged look with an empty sheet path adds nothing.
        for (const UnitLook& look : {data.normal, data.enlarged}) {
            Add(textures, look.sheet);
        }
        AddCue(data.created);
        AddCue(data.destroyed);
    }
    // Every look the rows of a view list make.
    template <class Rows, class Model>
    void AddUnits(const Rows& rows, Model& model)
    {
        for (const auto& row : rows) {
            // The view made here lives only until the end of this statement, so AddUnit must copy
            // what it needs from the data and keep no reference to it.
            AddUnit(row.create(model)->GetData());
        }
    }
    void AddBullet(const BulletData& data)
    {
        Add(textures, data.texture);
        Add(effects, data.flightEffect);
        AddCue(data.hit);
        AddCue(data.launch);
        AddCue(data.removal);
    }
};

// The heroine and enemy looks and the shots' late sounds.
void AddKindAssets(Manifest& manifest)
{
    auto heroine = KwM::MakeReference<KwM::Game::Testing::StandInPlayer>();
    auto enemy = KwM::MakeReference<KwM::Game::Testing::StandInEnemy>();
    manifest.AddUnits(kHeroineViewRows, *heroine);
    manifest.AddUnits(kEnemyViewRows, *enemy);
    // These sounds belong to no cue in the bullet data, so walking the bullet kinds would miss
    // them. They are added without the check for empty paths: an empty one would stay in the list
    // and reach the loader.
    for (const LateSound* late : {&HeroineShots::kQuenbySub2Burst, &HeroineShots::kDunwickSpellLanding,
                                  &EnemyShots::kPlayerStunnerLanding, &EnemyShots::kCannonLanding,
                                  &EnemyShots::kBrontaricLanding}) {
        manifest.sounds.emplace_back(late->sound);
    }
    // This path is written out by hand, so it does not follow if the view that plays it changes.
    manifest.effects.emplace_back(u"Effect/GOAL.efk");
}

// Builds the list without a field or a frame: the shared constants first, then whatever the three
// factories return for each byte, then the heroine and enemy rows. A new kind that a factory knows
// is picked up by itself, but a new shared constant has to be added here by hand.
Manifest ViewAssets()
{
    Manifest manifest;
    for (const auto path : kShadowTextures) {
        manifest.textures.emplace_back(path);
    }
    // A default unit holds the default cues, which are thus checked even if each row replaces
    // them.
    const CharactorData unit;
    manifest.AddCue(unit.created);
    manifest.AddCue(unit.destroyed);
    for (const auto path : kPowerUpEffects) {
        manifest.effects.emplace_back(path);
    }
    manifest.sounds.emplace_back(kPowerUpSound);
    manifest.sounds.emplace_back(kChangeSlotSound);
    manifest.AddCue(kTrapCreated);
    manifest.AddCue(kItemCreated);
    manifest.textures.emplace_back(kPowerUpLook.sheet);
    for (int kind = 0; kind <= 255; ++kind) {
        // A byte without a look, trap or bullet gives null and is skipped, so gaps between the
        // kinds are no failure.
        if (const auto look = CreateAffecterView(static_cast<uint8_t>(kind))) {
            manifest.effects.push_back(look->GetPath());
            // Many looks are silent, code 1 for one, so the sound goes through Add while the path
            // is expected to be there.
            Manifest::Add(manifest.sounds, look->GetSound());
        }
        auto trap = KwM::MakeReference<KwM::Game::Testing::StandInTrap>();
        // The factory is handed nothing but the model, so the kind must be set before the call.
        trap->kind = static_cast<uint8_t>(kind);
        if (const auto view = CreateTrapView(*trap)) {
            manifest.AddTrap(*view);
        }
        auto bullet = KwM::MakeReference<KwM::Game::ClientRenderedBullet>(static_cast<uint8_t>(kind));
        // The view is declared inside the condition and goes before its bullet does, so it never
        // outlives the model it was made on.
        if (const auto view = CreateBulletView(*bullet)) {
            manifest.AddBullet(view->GetData());
        }
    }
    AddKindAssets(manifest);
    return manifest;
}

// Cuts each UTF-16 unit down to one char, which is right only for ASCII paths. It serves the
// failure messages alone; the loaders get the full path.
std::string Narrow(const std::u16string& path)
{
    return {path.begin(), path.end()};
}

using AssetManifestTest = EngineFixture;

// Uses EXPECT throughout, so a single run names every path that fails to load rather than just the
// first.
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
