/*
 * Checks how a stage id leads to its decoration file and how that file's bytes become loaded
 * pictures. The id gives a code and a path; StageParameter then reads the bytes and fetches the
 * textures from the demo data. A picture that is missing or refused costs that picture alone,
 * while damaged bytes make the whole load fail and leave nothing behind.
 */
#include <gtest/gtest.h>

#include "FieldTestSupport.h"
#include "battle/StageDecorationFile.h"
#include "battle/StageParameter.h"

namespace Kw::Game::test {
namespace {

// The id holds the route letter from bit 16, the chapter from bit 8 and the difficulty below:
// 0x461503 is 'F', 21 and 3, which gives "F21". Chapters below ten are padded to two digits.
TEST(StageCodeTextTest, TheRouteLetterAndTwoDigitsOfTheChapterNameTheFile)
{
    struct Case {
        int32_t stageId;
        std::u16string code, path;
    };
    const Case cases[] = {
        {'F' << 16 | 3 << 8, u"F03", u"StageAccessory/StageF03.dat"},
        {'F' << 16 | 21 << 8 | 3, u"F21", u"StageAccessory/StageF21.dat"},  // every difficulty shares it
        {'T' << 16 | 5 << 8 | 1, u"T05", u"StageAccessory/StageT05.dat"},
        {5 << 8, u"", u""},  // no route letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageCodeText(c.stageId), c.code);
        EXPECT_EQ(StageDecorationPath(c.stageId), c.path);
    }
}

// The version is left at the type's default, which has to be one that stores shadow names, as the
// next test loads one.
std::vector<uint8_t> Bytes(const StageDecorationFile& file)
{
    RTS::BinaryWriter out;
    file.Write(out);
    return out.Data();
}

using StageParameterTest = FieldTest;

TEST_F(StageParameterTest, LoadsThePicturesTheFileNames)
{
    StageDecorationFile file;
    file.terrainLayers = {{u"Grass", u"StripesA"}};
    // From the pictures' folder, "../Shadow/Tree01" would lead to a picture that exists, the
    // shadow of the first kind. Its empty texture therefore comes from the refusal and not from a
    // missing file.
    file.kinds = {{u"Tree01", 0, 94, 0, 0, 0, 0, u"Tree01"},
                  {u"Bridge01", -32, 0, 0, 0, 0, 0, u""},
                  {u"Missing", 0, 0, 0, 0, 0, 0, u"Missing"},
                  {u"../Shadow/Tree01", 0, 0, 0, 0, 0, 0, u"..\\Tree01"}};
    file.placements = {{0, 1.5f, 2.0f}, {9, 1.0f, 1.0f}};
    StageParameter parameter;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(parameter.Load(Bytes(file))) << parameter.GetLoadError();
    const std::string said = testing::internal::GetCapturedStderr();

    ASSERT_EQ(parameter.terrainLayers.size(), 1u);
    EXPECT_TRUE(parameter.terrainLayers[0].terrain && parameter.terrainLayers[0].density);
    // Placements refer to kinds by index, so a kind without pictures must stay in the list or
    // later ones would shift.
    ASSERT_EQ(parameter.kinds.size(), 4u);
    EXPECT_TRUE(parameter.kinds[0].texture && parameter.kinds[0].shadow);
    EXPECT_EQ(parameter.kinds[0].anchorY, 94.0f);
    EXPECT_TRUE(parameter.kinds[1].bridge);
    EXPECT_FALSE(parameter.kinds[1].shadow);  // no shadow name, no shadow
    EXPECT_FALSE(parameter.kinds[2].texture || parameter.kinds[2].shadow);  // missing pictures
    // A name that would leave its folder loads nothing and is reported; the kind keeps its place.
    EXPECT_FALSE(parameter.kinds[3].texture || parameter.kinds[3].shadow);
    EXPECT_NE(said.find("\"../Shadow/Tree01\" is refused"), std::string::npos) << said;
    EXPECT_NE(said.find("\"..\\Tree01\" is refused"), std::string::npos) << said;
    ASSERT_EQ(parameter.placements.size(), 2u);
    EXPECT_EQ(parameter.placements[1].kind, 9);
}

TEST_F(StageParameterTest, ADamagedFileLeavesTheParameterEmpty)
{
    StageDecorationFile file;
    file.terrainLayers = {{u"Grass", u"StripesA"}};
    file.kinds = {{u"Tree01", 0, 94, 0, 0, 0, 0, u""}};
    std::vector<uint8_t> bytes = Bytes(file);
    // One byte less damages the end of the file; the terrain layer before it is intact and must
    // still not be kept.
    bytes.resize(bytes.size() - 1);
    StageParameter parameter;
    EXPECT_FALSE(parameter.Load(bytes));
    EXPECT_FALSE(parameter.GetLoadError().empty());
    EXPECT_TRUE(parameter.terrainLayers.empty() && parameter.kinds.empty() && parameter.placements.empty());
}

}  // namespace
}  // namespace Kw::Game::test
