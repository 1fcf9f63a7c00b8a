/*
 * Checks the ground that the field draws from a stage's decoration file: its samplers, scale,
 * corners and what remains without a usable file. Each test writes files for stages of route Y
 * into a mounted folder, builds a small world with the matching stage id, shows it and looks at
 * the recorded draws. The file has to be written before the world is shown, and its code has to
 * agree with the id, or the field finds no file.
 */
#include <gtest/gtest.h>

#include "FieldTestSupport.h"
#include "battle/StageDecorationFile.h"

namespace Kw::Game::test {
namespace {

// Decoration files of stages the demo data has none for, in a folder mounted beside it.
class TerrainTest : public FieldTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the folder is mounted beside the demo data.
        FieldTest::SetUp();
        ASSERT_TRUE(folder_.Mount());
    }

    // The name must be the one made from the stage id: code "Y01" gives
    // StageAccessory/StageY01.dat, which belongs to Stage('Y', 1).
    void WriteFile(const std::string& code, const std::vector<uint8_t>& bytes) const
    {
        folder_.Write("StageAccessory/Stage" + code + ".dat", bytes);
    }
    // A file of `layers` terrain layers of the demo pictures.
    void WriteLayers(const std::string& code, int32_t layers) const
    {
        StageDecorationFile file;
        for (int32_t k = 0; k < layers; ++k) {
            file.terrainLayers.push_back({u"Grass", u"StripesA"});
        }
        RTS::BinaryWriter out;
        file.Write(out);
        WriteFile(code, out.Data());
    }

    // The terrain quad of the last frame.
    static DrawRecord Terrain()
    {
        // The terrain is found as the one draw of the material kind. With none, the check fails
        // and an empty record comes back, so the caller can go on without indexing an empty list.
        const auto terrain = DrawsWhere([](const DrawRecord& d) { return d.kind == DrawRecord::Kind::Material; });
        EXPECT_EQ(terrain.size(), 1u);
        return terrain.empty() ? DrawRecord{} : terrain[0];
    }

    // Names keep the order in which they were bound, and the tests compare that order as well.
    static std::vector<std::string> BoundSamplers(const DrawRecord& terrain)
    {
        std::vector<std::string> names;
        for (const auto& [name, texture] : terrain.materialTextures) {
            names.push_back(name);
        }
        return names;
    }

    MountedFolder folder_;
};

// Packs the id with difficulty 0: 'Y' is 0x59, so chapter 1 gives 0x590100.
constexpr int32_t Stage(char route, int32_t chapter)
{
    return route << 16 | chapter << 8;
}

TEST_F(TerrainTest, TheTerrainBindsOneSamplerPairPerLayerUpToFour)
{
    struct Case {
        int32_t layers;
        std::vector<std::string> samplers;
    };
    const Case cases[] = {
        {0, {}},
        {2, {"g_terrain1", "g_density1", "g_terrain2", "g_density2"}},
        {5, {"g_terrain1", "g_density1", "g_terrain2", "g_density2", "g_terrain3", "g_density3", "g_terrain4",
             "g_density4"}},
    };
    // Each case has a chapter of its own, so none meets another's file. The code is built before
    // chapter++ moves on, and its "Y0" prefix holds for chapters 1 to 9.
    int32_t chapter = 1;
    for (const Case& c : cases) {
        const std::string code = "Y0" + std::to_string(chapter);
        WriteLayers(code, c.layers);
        BuiltWorld built({"#####", "#...#", "#####"}, Stage('Y', chapter++));
        Show(*built.world);
        const DrawRecord terrain = Terrain();
        EXPECT_EQ(BoundSamplers(terrain), c.samplers) << c.layers << " layers";
        if (!terrain.materialTextures.empty()) {
            EXPECT_EQ(terrain.materialTextures[0].second, "Image/Map/Grass.png");
            EXPECT_EQ(terrain.materialTextures[1].second, "Stage/StripesA.png");
        }
        ASSERT_EQ(terrain.materialVectors.size(), 1u);
        EXPECT_EQ(terrain.materialVectors[0].first, "g_scale");
        // The scale is the field's size in tiles over 8: five columns give 0.625 and three rows
        // 0.375. Both are exact in binary, so plain equality will do.
        EXPECT_EQ(terrain.materialVectors[0].second.X, 5.0f / 8.0f);
        EXPECT_EQ(terrain.materialVectors[0].second.Y, 3.0f / 8.0f);
        // The scene shows a world that ends with this pass of the loop, so the scene is let go
        // first.
        scene.reset();
    }
}

// The quad covers the field's diamond exactly and replaces what is under it.
TEST_F(TerrainTest, TheTerrainQuadCoversTheWholeField)
{
    WriteLayers("Y01", 1);
    BuiltWorld built({"#####", "#...#", "#####"}, Stage('Y', 1));
    Show(*built.world);
    const DrawRecord terrain = Terrain();
    EXPECT_EQ(terrain.priority, 0);
    EXPECT_EQ(terrain.blend, eng::core::AlphaBlend::Opacity);
    // A tile along a row moves by (64, 32) and one down a column by (-64, 32). Five columns reach
    // (320, 160), three rows (-192, 96), and the far corner is their sum, (128, 256). The corners
    // go round the diamond from the origin.
    const eng::Vector2DF expected[4] = {{0, 0}, {320, 160}, {320 - 192, 160 + 96}, {-192, 96}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(terrain.positions[i].X, expected[i].X);
        EXPECT_EQ(terrain.positions[i].Y, expected[i].Y);
    }
}

// A missing or damaged file leaves the black ground, the grid and no decorations, and says so once.
TEST_F(TerrainTest, AMissingOrDamagedFileLeavesTheFieldBareAndSaysSoOnce)
{
    RTS::BinaryWriter damaged;
    damaged.WriteInt32(1026);
    damaged.WriteInt32(3);  // three layers announced, none there
    WriteFile("Y02", damaged.Data());
    struct Case {
        int32_t stageId;
        const char* message;
    };
    // Nothing is written for Y01 in this test, so that stage is the missing file and Y02 the
    // damaged one.
    for (const Case& c : {Case{Stage('Y', 1), "no decoration file"}, Case{Stage('Y', 2), "is damaged"}}) {
        testing::internal::CaptureStderr();
        BuiltWorld built({"#####", "#...#", "#####"}, c.stageId);
        Show(*built.world);
        // Further frames are drawn while the output is still captured, so a message repeated each
        // frame would be seen.
        Frame();
        Frame();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // The first and last places of the text agree unless it was said twice.
        EXPECT_EQ(said.find("drawn bare"), said.rfind("drawn bare")) << said;
        EXPECT_TRUE(BoundSamplers(Terrain()).empty());
        // The map has three open tiles, and each gets one grid frame; the walls get none.
        EXPECT_EQ(DrawsWhere([](const DrawRecord& d) { return d.texture == "Image/TipFrame.png"; }).size(), 3u);
        EXPECT_EQ(scene->field->GetObjectCount(), 0);
        scene.reset();
    }
}

}  // namespace
}  // namespace Kw::Game::test
