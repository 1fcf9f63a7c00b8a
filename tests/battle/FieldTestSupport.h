#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/FieldHost.h"
#include "battle/GameCamera.h"
#include "battle/LayerField.h"
#include "engine/EngineTestSupport.h"
#include "engine/Resources.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/testing/Placing.h"
#include "model/testing/StandInKinds.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"

namespace Kw::Game::test {

using eng::core::DrawRecord;
using KwM::ReferencePtr;

// A heroine or enemy view as the views draw one: a plain rectangle standing on its unit from the
// moment it is made, with the unit's hit points for the bar.
class TestUnitView : public eng::TextureObject2D {
public:
    explicit TestUnitView(KwM::Game::Charactor& unit) : unit(ReferencePtr<KwM::Game::Charactor>::Share(&unit))
    {
        SetSrc(0, 0, 24, 40);
        SetCenterPosition(12, 40);
        SetColor(unit.IsHostile() ? eng::MakeColor(200, 60, 160, 255) : eng::MakeColor(60, 120, 255, 255));
        Follow();
    }

    CharactorBar Bar() const { return {GetPosition(), barHeight, unit->hp, unit->maxHp, barShown}; }

    ReferencePtr<KwM::Game::Charactor> unit;
    float barHeight = 44.0f;
    bool barShown = true;

protected:
    void OnUpdate() override { Follow(); }

private:
    void Follow()
    {
        const eng::Vector2DF screen = Projection::Ground(unit->x, unit->z);
        SetPosition(screen.X, screen.Y - unit->y);
        SetDrawingPriority(BandPriority(screen.Y, kStandingPriorityBase));
    }
};

// A one-shot ground effect as the views make them: it joins the field layer it is added to, plays
// once and disposes itself when it has played out.
class TestEffect : public Effect {
public:
    explicit TestEffect(std::u16string path) : Effect(path, u"", true) {}
};

// The battle as the field sees it: a scene over a client world with a view for each unit.
class FieldScene : public eng::Scene, public FieldHost {
public:
    explicit FieldScene(KwM::Game::World& world) : world_(ReferencePtr<KwM::Game::World>::Share(&world)) {}

    KwM::Game::World* GetFieldWorld() const override { return world_.get(); }
    int32_t GetLocalPlayerNumber() const override { return world_->localPlayerNumber; }
    std::shared_ptr<eng::Object2D> FindCharactorView(const KwM::Game::Charactor& charactor) const override
    {
        const auto found = views.find(&charactor);
        return found != views.end() ? found->second : nullptr;
    }
    void VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const override
    {
        for (const auto& [unit, view] : views) {
            visit(view->Bar());
        }
    }
    std::shared_ptr<Effect> MakeGroundEffect(const std::u16string& path) const override
    {
        return std::make_shared<TestEffect>(path);
    }

    std::shared_ptr<TestUnitView> AddView(KwM::Game::Charactor& unit)
    {
        auto view = std::make_shared<TestUnitView>(unit);
        views[&unit] = view;
        field->AddObject(view);
        return view;
    }
    void RemoveView(const KwM::Game::Charactor& unit)
    {
        if (const auto found = views.find(&unit); found != views.end()) {
            found->second->Dispose();
            views.erase(found);
        }
    }

    std::shared_ptr<LayerField> field;
    std::map<const KwM::Game::Charactor*, std::shared_ptr<TestUnitView>> views;

private:
    ReferencePtr<KwM::Game::World> world_;
};

// The objects of type T in the layer.
template <class T>
std::vector<std::shared_ptr<T>> ObjectsOf(const eng::Layer2D& layer)
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& object : layer.GetObjects()) {
        if (auto typed = std::dynamic_pointer_cast<T>(object)) {
            found.push_back(typed);
        }
    }
    return found;
}

// A client world built on a stage of rows ('.' floor, '#' wall, 'o' pit), player 0 local, with the
// stand-in kinds; shut down at the end as the session does.
struct BuiltWorld {
    explicit BuiltWorld(const std::vector<std::string>& rows, int32_t stageId = 'F' << 16 | 2 << 8)
    {
        stage = KwM::Game::Demo::MakeWalledField(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
        stage->stageId = stageId;
        for (size_t row = 0; row < rows.size(); ++row) {
            for (size_t column = 0; column < rows[row].size(); ++column) {
                const char c = rows[row][column];
                stage->cells[row * rows[row].size() + column].type = c == '#'   ? KwM::Game::Common::StageCell::kWall
                                                                     : c == 'o' ? KwM::Game::Common::StageCell::kPit
                                                                                : KwM::Game::Common::StageCell::kGround;
            }
        }
        setups->setups.resize(1);
        setups->setups[0].trapIds = {1, 3, 5, 0};
        world->Initialize(stage.get(), setups.get(), 64, 64, 0);
        KwM::Game::Testing::RegisterStandInKinds(*world->GetGenerator());
    }
    ~BuiltWorld() { world->Shutdown(); }

    // A unit of class T standing at the ground point (x, y), in the world.
    template <class T>
    T* Add(float x, float y, int32_t objectId)
    {
        auto unit = KwM::MakeReference<T>();
        unit->objectId = objectId;
        KwM::Game::Testing::Placing::At(*unit, x, 0.0f, y);
        world->AddObject(unit.get(), 0);
        return unit.get();
    }

    ReferencePtr<KwM::Game::Common::Stage> stage;
    ReferencePtr<KwM::Game::Common::StageUserParameter> setups = KwM::MakeReference<KwM::Game::Common::StageUserParameter>();
    ReferencePtr<KwM::Game::World> world = KwM::MakeReference<KwM::Game::World>();
};

// A folder of its own under the system's temporary folder, removed afterwards, whose files the
// engine finds once it is mounted (after the demo data: for paths the demo data lacks).
class MountedFolder {
public:
    MountedFolder()
    {
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("battle_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
        std::filesystem::create_directories(path_);
    }
    ~MountedFolder() { std::filesystem::remove_all(path_); }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    bool Mount() const { return eng::Engine::GetFile()->AddRootDirectory(path_.u16string()); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

// Makes a field scene over the world current, with its field layer set up (frames run).
inline std::shared_ptr<FieldScene> ShowField(KwM::Game::World& world)
{
    const auto frame = [] {
        eng::Engine::ProcessEvents();
        eng::Engine::UpdateFrame();
    };
    auto scene = std::make_shared<FieldScene>(world);
    eng::Engine::ChangeScene(scene, true);
    frame();
    frame();
    scene->field = std::make_shared<LayerField>();
    scene->AddLayer(scene->field);
    frame();
    return scene;
}

// The engine on its headless core with the demo data mounted, and a field scene to show a world.
class FieldTest : public eng::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR)));
    }
    void TearDown() override
    {
        scene.reset();
        EngineTest::TearDown();
    }

    void Show(KwM::Game::World& world) { scene = ShowField(world); }

    static const std::vector<DrawRecord>& Draws() { return eng::Engine::GetCore()->GetRecorder()->GetDraws(); }

    // The draws of the last frame that match.
    template <class Match>
    static std::vector<DrawRecord> DrawsWhere(Match match)
    {
        std::vector<DrawRecord> found;
        std::copy_if(Draws().begin(), Draws().end(), std::back_inserter(found), match);
        return found;
    }
    static std::vector<DrawRecord> DrawsAt(int32_t priority)
    {
        return DrawsWhere([priority](const DrawRecord& draw) { return draw.priority == priority; });
    }

    std::shared_ptr<FieldScene> scene;
};

}  // namespace Kw::Game::test
