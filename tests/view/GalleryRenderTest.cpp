// Every heroine and enemy look on one battle field, drawn by the real OpenGL renderer and read
// back: SDL's offscreen driver (Mesa, no display needed), or a real X window when SDL_VIDEODRIVER is
// x11 (under xvfb-run). The units walk, then stand, then grow; each time, every look is checked by
// pixel samples (its sheet's colour inside its cell at its size, not outside, and its hit-point bar
// where it has one), and each page of the field is kept as gallery_<page>_<pose>.png beside the
// test program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StderrCapture.h"
#include "ViewTestSupport.h"
#include "battle/FieldHost.h"
#include "battle/LayerField.h"
#include "engine/CameraObject2D.h"
#include "engine/core/impl/TextureData.h"
#include "model/demo/StageScene.h"
#include "model/testing/Placing.h"
#include "model/testing/StandInKinds.h"
#include "view/EnemyViews.h"
#include "view/HeroineViews.h"

namespace Kw::Game::Test {
namespace {

using eng::Color;
using KwM::ReferencePtr;

constexpr int32_t kScreenWidth = 960;
constexpr int32_t kScreenHeight = 540;

// The battle as the field layer sees it: a scene over a client world that knows the unit views and
// hands their bars to the layer.
class GalleryScene : public eng::Scene, public FieldHost {
public:
    explicit GalleryScene(KwM::Game::World& world) : world_(ReferencePtr<KwM::Game::World>::Share(&world)) {}

    KwM::Game::World* GetFieldWorld() const override { return world_.get(); }
    int32_t GetLocalPlayerNumber() const override { return 99; }  // nobody: no markers
    std::shared_ptr<eng::Object2D> FindCharactorView(const KwM::Game::Charactor& charactor) const override
    {
        for (const auto& view : views) {
            if (&view->GetModel() == &charactor) {
                return view;
            }
        }
        return nullptr;
    }
    void VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const override
    {
        for (const auto& view : views) {
            visit({view->GetPosition(), view->GetData().hpBarHeight, view->GetHP(), view->GetMaxHP(),
                   view->GetData().hpBarShown});
        }
    }
    std::shared_ptr<Effect> MakeGroundEffect(const std::u16string& path) const override
    {
        return std::make_shared<Effect>(path, u"", true);
    }

    std::shared_ptr<LayerField> field;
    std::vector<std::shared_ptr<Charactor>> views;

private:
    ReferencePtr<KwM::Game::World> world_;
};

// A look on the gallery: the view, where its feet stand on the screen of its page, its page, and
// whether it shows a hit-point bar (all but the fairy trio do).
struct Placed {
    std::string name;
    std::shared_ptr<Charactor> view;
    KwM::Game::Charactor* model;
    eng::Vector2DF feet;  // field screen point
    int page;
    bool bar;
};

constexpr int kFairyTrio = 11;

// The pages of the gallery, each one screen of the field: the heroine-sized looks, the small ones,
// and the giant robot. Enemy kinds 21-29, 33-37 and 39-43 wear heroine views and are not repeated.
struct Page {
    const char* name;
    float top;  // field screen y of the page's top edge; its left edge is at x -480
    int columns;
    float rowSpacing;
    float feetInRow;
    std::vector<int> heroineKinds;
    std::vector<int> enemyKinds;
};

const Page kPages[] = {
    {"heroines", 300.0f, 6, 134.0f, 124.0f,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21}, {31, 32, 45}},
    {"small", 900.0f, 8, 134.0f, 100.0f, {12, 13, 14},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30, 38, 46, 47}},
    {"robot", 1500.0f, 1, 0.0f, 400.0f, {}, {44}},
};

class GalleryRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::Engine::SetCoreLibraryPath(kCoreLibrary);
        eng::InitOptions options;
        options.waitVSync = 0;
        if (!eng::Engine::Initialize(u"gallery test", kScreenWidth, kScreenHeight, options)) {
            GTEST_SKIP() << "no OpenGL context could be made";
        }
        ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR)));
        stage_ = KwM::Game::Demo::MakeWalledField(40, 40);
        stage_->stageId = 'Y' << 16 | 9 << 8;  // a stage without decorations: black ground and the grid
        setups_->setups.resize(1);
        world_->Initialize(stage_.get(), setups_.get(), 64, 64, 0);
    }
    void TearDown() override
    {
        placed_.clear();
        if (scene_) {
            scene_->views.clear();
        }
        scene_.reset();
        world_->Shutdown();
        eng::Engine::Terminate();
    }

    static void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            eng::Engine::ProcessEvents();
            eng::Engine::UpdateFrame();
        }
    }

    void ShowField()
    {
        scene_ = std::make_shared<GalleryScene>(*world_);
        eng::Engine::ChangeScene(scene_, true);
        Frame(2);
        scene_->field = std::make_shared<LayerField>();
        scene_->AddLayer(scene_->field);
        Frame();
        camera_ = std::make_shared<eng::CameraObject2D>();
        camera_->SetDst({0, 0, kScreenWidth, kScreenHeight});
        scene_->field->AddObject(camera_);
    }

    // A unit of class T with its feet on the field screen point, half hurt, facing one of the eight
    // ways, with its view on the field.
    template <class T, class Table>
    void Place(const Table& table, int kind, eng::Vector2DF feet, int page, const std::string& name, bool bar)
    {
        auto model = KwM::MakeReference<T>();
        model->objectId = 1000 + static_cast<int32_t>(placed_.size());
        // The inverse of the projection: screen x = 2 (x - y), screen y = x + y.
        KwM::Game::Testing::Placing::At(*model, (feet.Y + feet.X * 0.5f) * 0.5f, 0.0f, (feet.Y - feet.X * 0.5f) * 0.5f);
        const float angle = static_cast<float>(placed_.size() % 8 + 1) * 0.7853982f;
        model->facingX = std::cos(angle);
        model->facingZ = std::sin(angle);
        model->maxHp = 100.0f;
        model->hp = 50.0f;
        ASSERT_TRUE(world_->AddObject(model.get(), 0));
        auto view = table.Create(static_cast<uint8_t>(kind), *model);
        ASSERT_NE(view, nullptr) << name;
        scene_->field->AddObject(view);
        scene_->views.push_back(view);
        placed_.push_back({name, view, model.get(), feet, page, bar});
    }

    void PlaceGallery()
    {
        constexpr PlayerViewTable heroines{kHeroineViewRows};
        constexpr EnemyViewTable enemies{kEnemyViewRows};
        for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page) {
            const Page& p = kPages[page];
            const float slotWidth = static_cast<float>(kScreenWidth) / static_cast<float>(p.columns);
            int slot = 0;
            const auto next = [&] {
                const int column = slot % p.columns, row = slot / p.columns;
                ++slot;
                return eng::Vector2DF{-480.0f + slotWidth * (static_cast<float>(column) + 0.5f),
                                      p.top + p.feetInRow + p.rowSpacing * static_cast<float>(row)};
            };
            for (const int kind : p.heroineKinds) {
                Place<KwM::Game::Testing::StandInPlayer>(heroines, kind, next(), page, "heroine " + std::to_string(kind),
                                                         kind != kFairyTrio);
            }
            for (const int kind : p.enemyKinds) {
                Place<KwM::Game::Testing::StandInEnemy>(enemies, kind, next(), page, "enemy " + std::to_string(kind),
                                                        true);
            }
        }
        Frame();
    }

    void SetPose(uint8_t state, bool large, int frames)
    {
        for (const Placed& placed : placed_) {
            placed.model->SetStateCode(state);
            placed.model->large = large;
        }
        Frame(frames);
    }

    // Shows the page and checks every look on it; the picture is kept.
    void CheckPage(int page, const std::string& pose)
    {
        const Page& p = kPages[page];
        camera_->SetSrc({-480, static_cast<int32_t>(p.top), kScreenWidth, kScreenHeight});
        Frame();
        screen_ = eng::Engine::GetCore()->CaptureScreen();
        ASSERT_EQ(screen_.size(), static_cast<size_t>(kScreenWidth * kScreenHeight * 4));
        KeepPicture("gallery_" + std::string(p.name) + "_" + pose + ".png");
        for (const Placed& placed : placed_) {
            if (placed.page == page) {
                CheckLook(placed, {-480.0f, p.top}, pose);
            }
        }
    }

    // The sheet's colour inside the cell the view shows, at the size of its look, and not just
    // outside it; the bar over the feet where the look has one.
    void CheckLook(const Placed& placed, eng::Vector2DF origin, const std::string& pose)
    {
        const CharactorData& data = placed.view->GetData();
        const bool ownSheet = placed.model->large && !data.enlarged.sheet.empty();
        const UnitLook& look = ownSheet ? data.enlarged : data.normal;
        const float scale = placed.model->large && !ownSheet ? 1.5f : 1.0f;
        const float cell = look.cellSize;
        const eng::Vector2DF feet{placed.feet.X - origin.X, placed.feet.Y - origin.Y};
        const eng::Vector2DF corner{feet.X - scale * cell * 0.5f, feet.Y - scale * (cell - look.footOffset)};
        const auto source = placed.view->GetCoreTextureObject()->GetSrc();
        const eng::core::TextureData& sheet = Sheet(look.sheet);
        const std::string what = placed.name + " " + pose;

        // Clear of the cell's frame, corner mark and numbers, of the bar, and of the particles that
        // rise from the magic circle's feet.
        const float inside[][2] = {{0.85f, 0.15f}, {0.15f, 0.85f}, {0.85f, 0.85f}, {0.15f, 0.5f}};
        for (const auto& [u, v] : inside) {
            const Color expected = Texel(sheet, source.X + u * cell, source.Y + v * cell);
            const Color shown = Pixel(corner.X + scale * u * cell, corner.Y + scale * v * cell);
            EXPECT_TRUE(Near(shown, expected)) << what << " at (" << u << ", " << v << "): " << Text(shown)
                                               << " instead of " << Text(expected);
        }
        const float middle = corner.Y + scale * cell * 0.5f;
        for (const float x : {corner.X - 3.0f, corner.X + scale * cell + 3.0f}) {
            const Color expected = Texel(sheet, source.X + 0.85f * cell, source.Y + 0.5f * cell);
            EXPECT_FALSE(Near(Pixel(x, middle), expected)) << what << ": the sheet reaches past its cell at x " << x;
        }

        // Half the hit points: the bar's left half is green.
        const Color bar = Pixel(feet.X - 12.0f, feet.Y - data.hpBarHeight - 2.0f);
        const bool green = bar.G > 200 && bar.R < 60 && bar.B < 60;
        EXPECT_EQ(green, placed.bar) << what << ": bar " << Text(bar);
    }

    Color Pixel(float x, float y) const
    {
        const auto px = static_cast<int32_t>(std::floor(x)), py = static_cast<int32_t>(std::floor(y));
        if (px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) {
            ADD_FAILURE() << "sample (" << px << ", " << py << ") is off the screen";
            return {};
        }
        const size_t at = (static_cast<size_t>(py) * kScreenWidth + static_cast<size_t>(px)) * 4;
        return {screen_[at], screen_[at + 1], screen_[at + 2], screen_[at + 3]};
    }
    static Color Texel(const eng::core::TextureData& sheet, float x, float y)
    {
        const auto tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
        if (tx < 0 || ty < 0 || tx >= sheet.width || ty >= sheet.height) {
            ADD_FAILURE() << "texel (" << tx << ", " << ty << ") is off the sheet " << sheet.path;
            return {};
        }
        const size_t at = (static_cast<size_t>(ty) * sheet.width + static_cast<size_t>(tx)) * 4;
        return {sheet.pixels[at], sheet.pixels[at + 1], sheet.pixels[at + 2], sheet.pixels[at + 3]};
    }
    static bool Near(Color a, Color b)
    {
        return std::abs(a.R - b.R) <= 4 && std::abs(a.G - b.G) <= 4 && std::abs(a.B - b.B) <= 4;
    }
    static std::string Text(Color c)
    {
        return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ")";
    }

    // The sheet as the demo data holds it.
    const eng::core::TextureData& Sheet(std::u16string_view path)
    {
        const std::string name(path.begin(), path.end());
        auto& sheet = sheets_[name];
        if (!sheet) {
            std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / name, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            sheet = eng::core::DecodePicture(bytes, name);
            if (!sheet) {
                ADD_FAILURE() << "no sheet " << name;
                sheet = std::make_shared<eng::core::TextureData>(1, 1, name);
            }
        }
        return *sheet;
    }

    void KeepPicture(const std::string& name) const
    {
        eng::core::TextureData picture(kScreenWidth, kScreenHeight);
        picture.pixels = screen_;
        const std::vector<uint8_t> png = eng::core::EncodePng(picture);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    ReferencePtr<KwM::Game::Common::Stage> stage_;
    ReferencePtr<KwM::Game::Common::StageUserParameter> setups_ =
        KwM::MakeReference<KwM::Game::Common::StageUserParameter>();
    ReferencePtr<KwM::Game::World> world_ = KwM::MakeReference<KwM::Game::World>();
    std::shared_ptr<GalleryScene> scene_;
    std::shared_ptr<eng::CameraObject2D> camera_;
    std::vector<Placed> placed_;
    std::vector<uint8_t> screen_;
    std::map<std::string, std::shared_ptr<eng::core::TextureData>> sheets_;
};

TEST_F(GalleryRenderTest, EveryLookStandsOnTheFieldAtItsSizeWithItsBar)
{
    StderrCapture warnings;
    ShowField();
    PlaceGallery();
    const struct {
        const char* name;
        uint8_t state;
        bool large;
        int frames;
    } poses[] = {{"walking", 1, false, 20}, {"standing", 0, false, 40}, {"enlarged", 0, true, 5}};
    for (const auto& pose : poses) {
        SetPose(pose.state, pose.large, pose.frames);
        for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page) {
            CheckPage(page, pose.name);
        }
    }
    EXPECT_TRUE(warnings.Told("no decoration file")) << warnings.Said();
}

}  // namespace
}  // namespace Kw::Game::Test
