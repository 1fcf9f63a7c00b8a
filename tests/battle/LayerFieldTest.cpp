#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FieldTestSupport.h"
#include "battle/FieldAccesary.h"
#include "battle/StageDecorationFile.h"
#include "engine/core/CoreLibrary.h"
#include "model/testing/LocalGame.h"

namespace Kw::Game::test {
namespace {

constexpr uint32_t kStageF07 = 'F' << 16 | 7 << 8 | 1;

StageDecorationFile DemoDecorations(const std::string& code)
{
    std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "StageAccessory" / ("Stage" + code + ".dat"),
                     std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StageDecorationFile file;
    std::string error;
    EXPECT_TRUE(file.Read(bytes, error)) << error;
    return file;
}

using LayerFieldTest = FieldTest;

// The river stage of chapter 7 over a whole local game: its decorations (the placement of a kind it
// lacks skipped), its bridge right over the ground, its three terrain layers and its stronger grid.
TEST_F(LayerFieldTest, ChapterSevensFieldShowsItsDecorationsTerrainAndGrid)
{
    KwM::Game::Testing::LocalGame game(KW_DEMO_DATA_DIR, kStageF07);
    ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    Show(game.Client());
    Frame();

    const StageDecorationFile file = DemoDecorations("F07");
    size_t placed = 0, trees = 0;
    for (const auto& placement : file.placements) {
        if (placement.kind >= 0 && static_cast<size_t>(placement.kind) < file.kinds.size()) {
            ++placed;
            trees += file.kinds[placement.kind].shadow.empty() ? 0 : 1;
        }
    }
    ASSERT_LT(placed, file.placements.size());  // the file holds a bad index
    const auto decorations = ObjectsOf<FieldAccesary>(*scene->field);
    EXPECT_EQ(decorations.size(), placed);
    EXPECT_EQ(DrawsAt(kShadowPriority).size(), trees);
    const auto bridge = DrawsWhere([](const DrawRecord& d) { return d.texture == "Image/Accesary/Bridge01.png"; });
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0].priority, kBridgePriority);
    for (const auto& decoration : decorations) {
        EXPECT_TRUE(decoration->GetTexture()) << "every picture of the demo stage exists";
    }

    const auto terrain = DrawsWhere([](const DrawRecord& d) { return d.kind == DrawRecord::Kind::Material; });
    ASSERT_EQ(terrain.size(), 1u);
    EXPECT_EQ(terrain[0].materialTextures.size(), 8u);
    const auto grid = DrawsWhere([](const DrawRecord& d) { return d.texture == "Image/TipFrame.png"; });
    const auto& stage = *game.Client().GetStage();
    const auto floors = std::count_if(stage.cells.begin(), stage.cells.end(), [](const auto& cell) { return cell.type == 0; });
    EXPECT_EQ(grid.size(), static_cast<size_t>(floors));
    for (const DrawRecord& frame : grid) {
        EXPECT_TRUE(frame.colors[0].A == 220 || frame.colors[0].A == 150);
    }
}

TEST_F(LayerFieldTest, EveryGoalGetsALargeGroundEffect)
{
    KwM::Game::Testing::LocalGame game(KW_DEMO_DATA_DIR, kStageF07);
    ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    Show(game.Client());
    const auto& goals = game.Client().GetStage()->goals;
    scene->field->PlaceGoalEffects(*game.Client().GetStage());
    Frame();
    const auto effects = ObjectsOf<TestEffect>(*scene->field);
    ASSERT_EQ(effects.size(), goals.size());
    const eng::Vector2DF screen = Projection::Ground(goals[0].x, goals[0].y);
    EXPECT_EQ(effects[0]->GetPosition().X, screen.X);
    EXPECT_EQ(effects[0]->GetPosition().Y, screen.Y);
    EXPECT_EQ(effects[0]->GetScale().X, 8.0f);
    EXPECT_EQ(effects[0]->GetDrawingPriority(), kGroundEffectPriority);
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_EQ(ObjectsOf<TestEffect>(*scene->field).size(), goals.size());  // the goal's effect loops
}

// A long battle's worth of one-shot effects: each registers with the field when added, and the
// field lets it go once it has played out, so neither the field's set nor the live engine objects
// grow with the number of effects shown.
TEST_F(LayerFieldTest, OneShotEffectsAreReleasedOnceTheyHavePlayed)
{
    const auto library = eng::core::CoreLibrary::Open(eng::test::kCoreLibrary);
    ASSERT_NE(library, nullptr);
    BuiltWorld built({"#####", "#...#", "#####"});
    Show(*built.world);
    constexpr int32_t kPerFrame = 25;
    constexpr int32_t kEffects = 100000;
    size_t mostResident = 0;
    int32_t liveAtWarmUp = 0;
    int32_t mostLive = 0;
    for (int32_t shown = 0, frame = 0; shown < kEffects; ++frame) {
        for (int32_t i = 0; i < kPerFrame; ++i, ++shown) {
            auto effect = std::make_shared<TestEffect>(u"Effect/TRAP_CREATED.efk");
            effect->SetPosition(static_cast<float>(i * 8), 40);
            scene->field->AddObject(effect);
        }
        Frame();
        mostResident = std::max(mostResident, scene->field->GetEffectCount());
        const int32_t live = library->GetGlobalReferenceCount();
        if (frame == 200) {
            liveAtWarmUp = live;
        }
        mostLive = std::max(mostLive, frame >= 200 ? live : 0);
    }
    // An effect lives its 32 frames and one more to go.
    EXPECT_LE(mostResident, static_cast<size_t>(kPerFrame * 36));
    EXPECT_LE(mostLive, liveAtWarmUp + kPerFrame * 4);
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    EXPECT_EQ(scene->field->GetEffectCount(), 0u);
    EXPECT_TRUE(ObjectsOf<TestEffect>(*scene->field).empty());
}

}  // namespace
}  // namespace Kw::Game::test
