#pragma once

#include "data/StageKey.h"
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/core/CoreLibrary.h"
#include "model/client/Object.h"
#include "model/client/World.h"
#include "model/common/Listening.h"
#include "model/demo/StageScene.h"
#include "model/testing/LocalGame.h"
#include "model/testing/Placing.h"
#include "view/Effect.h"
#include "view/HeroineViews.h"

// The headless engine with the generated asset package, and the client world of a local game on
// the generated stage F02, for driving views as the battle does.
namespace Kw::Game::Test {

inline const std::string kCoreLibrary = std::string(KW_GAME_DIR) + "/libEngine_core.so";
inline constexpr std::u16string_view kNumberedSheet = u"Image/Test/NumberedSheet.png";  // 4 x 8 cells of 96

// The effect a unit shows as it is destroyed, by its colour.
inline constexpr std::u16string_view kDestroyedRed = u"Effect/UNIT_DESTROYED_RED.efk",
                                     kDestroyedAqua = u"Effect/UNIT_DESTROYED_AQUA.efk",
                                     kDestroyedYellow = u"Effect/UNIT_DESTROYED_YELLOW.efk",
                                     kDestroyedGreen = u"Effect/UNIT_DESTROYED_GREEN.efk",
                                     kDestroyedWhite = u"Effect/UNIT_DESTROYED_WHITE.efk",
                                     kDestroyedBlue = u"Effect/UNIT_DESTROYED_BLUE.efk",
                                     kDestroyedPurple = u"Effect/UNIT_DESTROYED_PURPLE.efk";
// The heroines' views, as the battle's factory takes them.
inline constexpr PlayerViewTable kHeroineViews{kHeroineViewRows};

inline uint32_t StageF02()
{
    return StageKey::Make(u'F', 2, 0);
}

// The number of live core objects (the core library is loaded already, so this opens no second copy).
inline int32_t LiveCoreObjects()
{
    return eng::core::CoreLibrary::Open(kCoreLibrary)->GetGlobalReferenceCount();
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Engine::SetCoreLibraryPath(kCoreLibrary);
        eng::InitOptions options;
        options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
        options.waitVSync = 0;
        ASSERT_TRUE(eng::Engine::Initialize(u"view test", 960, 540, options));
        ASSERT_TRUE(eng::Engine::GetFile()->AddPackage((std::filesystem::path(KW_GAME_DIR) / "Data01.pack").u16string()));
        Frame();
        const auto& layers = eng::Engine::GetCurrentScene()->GetLayers();
        ASSERT_FALSE(layers.empty());
        field = std::static_pointer_cast<eng::Layer2D>(layers.front());
        TakeSounds();
    }
    void TearDown() override { eng::Engine::Terminate(); }

    // One pass of the main loop: updates, then the commit of the queued additions and removals.
    static void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            eng::Engine::ProcessEvents();
            eng::Engine::UpdateFrame();
        }
    }

    static const std::vector<eng::core::DrawRecord>& Draws()
    {
        return eng::Engine::GetCore()->GetRecorder()->GetDraws();
    }
    // The paths of the sounds played since the last call.
    static std::vector<std::string> TakeSounds()
    {
        auto* recorder = eng::Engine::GetCore()->GetRecorder();
        std::vector<std::string> played;
        for (const auto& sound : recorder->GetSounds()) {
            if (sound.kind == eng::core::SoundRecord::Kind::Play) {
                played.push_back(sound.path);
            }
        }
        recorder->ClearSounds();
        return played;
    }

    // The effect views in the field layer, in update order.
    std::vector<std::shared_ptr<Effect>> Effects() const
    {
        std::vector<std::shared_ptr<Effect>> effects;
        for (const auto& object : field->GetObjects()) {
            if (auto effect = std::dynamic_pointer_cast<Effect>(object)) {
                effects.push_back(std::move(effect));
            }
        }
        return effects;
    }

    std::shared_ptr<eng::Layer2D> field;  // the first 2D layer of the current scene
};

// The engine and a local game on F02, whose client world holds the models the views follow. The
// game is not stepped unless a test does so: objects added by hand stay where they are put.
class ViewFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    }

    // A model of type T (made from `args`) added to the client world at (x, height, y).
    template <class T, class... Args>
    T& AddModel(float x, float height, float y, Args... args)
    {
        auto model = KwM::MakeReference<T>(args...);
        if constexpr (std::is_base_of_v<KwM::Game::Charactor, T>) {
            model->objectId = nextId_++;
        }
        KwM::Game::Testing::Placing::At(*model, x, height, y);
        EXPECT_TRUE(client.AddObject(model.get(), 0));
        return *model;
    }

    KwM::Game::Testing::LocalGame game{KW_DEMO_DATA_DIR, StageF02()};
    KwM::Game::World& client = game.Client();

private:
    int32_t nextId_ = 1000;
};

// What the battle does with the world's object notifications: each object that comes gets the
// view `make` gives it (none when empty) in the field, and loses it when it goes.
class FieldViews {
public:
    using Maker = std::function<std::shared_ptr<eng::Object2D>(KwM::Game::Object&)>;

    FieldViews(KwM::Game::World& world, eng::Layer2D& field, Maker make)
        : field_(field), make_(std::move(make)), listening_([this, &world](KwM::Listening::Ears& ears) {
              ears.Listen(world.callbacks.objectAdded, [this](KwM::Game::Object& object) { Add(object); });
              ears.Listen(world.callbacks.objectRemoved, [this](KwM::Game::Object& object) { Remove(object); });
          })
    {}

    const std::map<const KwM::Game::Object*, std::shared_ptr<eng::Object2D>>& Views() const { return views_; }
    int32_t Added(KwM::Game::ObjectType type) const { return added_[type]; }

private:
    void Add(KwM::Game::Object& object)
    {
        ++added_[object.GetObjectType()];
        if (auto view = make_(object)) {
            field_.AddObject(view);
            views_[&object] = std::move(view);
        }
    }
    void Remove(KwM::Game::Object& object)
    {
        const auto found = views_.find(&object);
        if (found != views_.end()) {
            field_.RemoveObject(found->second);
            views_.erase(found);
        }
    }

    eng::Layer2D& field_;
    Maker make_;
    std::map<const KwM::Game::Object*, std::shared_ptr<eng::Object2D>> views_;
    std::array<int32_t, KwM::Game::kObjectTypeCount> added_{};
    KwM::Listening listening_;  // last: it goes first
};

}  // namespace Kw::Game::Test
