/*
 * Checks the stage decoration format by writing sample files to bytes and reading them back,
 * whole, cut short or with bad values. One sample with terrain layers, kinds and placements feeds
 * most of the tests, and its version number decides whether the kind extension is written. A
 * refused read must return false, give an error text and, where a file is cut short, leave the
 * object empty. The last two tests need no bytes: they check which kind names are bridges and
 * which names may become picture paths.
 */
#include <gtest/gtest.h>

#include <limits>

#include "battle/StageDecorationFile.h"

namespace Kw::Game {
namespace {

// Two terrain layers, a standing tree with a part of its picture and a shadow, a flat rock and a
// bridge, placed three times (once with an index outside the kinds).
StageDecorationFile SampleFile(int32_t version)
{
    StageDecorationFile file;
    file.version = version;
    // The two layers, like the three kinds, differ from each other, so records read in the wrong
    // order would show.
    file.terrainLayers = {{u"Grass", u"StripesA"}, {u"Sand", u"StripesB"}};
    file.kinds = {{u"Tree01", 4, 90, 0, 0, 64, 96, u"Tree01"}, {u"Rock01", 0, 0, 0, 0, 0, 0, u""},
                  {u"Bridge01", 0, 16, 0, 0, 0, 0, u""}};
    file.placements = {{0, 2.5f, 3.0f}, {1, 4.0f, 1.5f}, {7, 1.0f, 1.0f}};
    return file;
}

std::vector<uint8_t> Bytes(const StageDecorationFile& file)
{
    RTS::BinaryWriter out;
    file.Write(out);
    return out.Data();
}

// Compares every field that SampleFile sets in a kind. A field added to the format has to be added
// here too, or its loss in a round trip goes unnoticed.
bool SameKinds(const StageDecorationFile::Kind& a, const StageDecorationFile::Kind& b)
{
    return a.name == b.name && a.anchorX == b.anchorX && a.anchorY == b.anchorY && a.sourceX == b.sourceX &&
           a.sourceY == b.sourceY && a.sourceWidth == b.sourceWidth && a.sourceHeight == b.sourceHeight &&
           a.shadow == b.shadow;
}

// The size difference works out as 72 bytes: for each of three kinds, four 4-byte integers and a
// 4-byte name length make 20, so 60, and the one shadow name "Tree01" adds six UTF-16 units of two
// bytes, 12. An empty shadow name still costs its length.
TEST(StageDecorationFileTest, BothVersionsRoundTripAndDifferOnlyByTheKindExtension)
{
    const StageDecorationFile extended = SampleFile(1026);
    StageDecorationFile readExtended;
    std::string error;
    ASSERT_TRUE(readExtended.Read(Bytes(extended), error)) << error;
    StageDecorationFile readOld;
    const std::vector<uint8_t> oldBytes = Bytes(SampleFile(1025));
    ASSERT_TRUE(readOld.Read(oldBytes, error)) << error;

    // Each kind of the newer file carries four source integers and an (empty or not) shadow name.
    EXPECT_EQ(Bytes(extended).size() - oldBytes.size(), 3 * 20 + 2 * std::u16string(u"Tree01").size());
    EXPECT_EQ(readOld.version, 1025);
    ASSERT_EQ(readExtended.kinds.size(), 3u);
    ASSERT_EQ(readOld.kinds.size(), 3u);
    // The older sample was given the same source size and shadow in memory, but its version does
    // not store them. They must come back as zero and empty, while the fields common to both
    // versions survive.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(SameKinds(readExtended.kinds[k], extended.kinds[k]));
        const auto& old = readOld.kinds[k];
        EXPECT_EQ(old.name, extended.kinds[k].name);
        EXPECT_EQ(old.anchorY, extended.kinds[k].anchorY);
        EXPECT_EQ(old.sourceWidth, 0);
        EXPECT_TRUE(old.shadow.empty());
    }
    for (const StageDecorationFile* read : {&readOld, &readExtended}) {
        ASSERT_EQ(read->terrainLayers.size(), 2u);
        EXPECT_EQ(read->terrainLayers[1].density, u"StripesB");
        ASSERT_EQ(read->placements.size(), 3u);
        EXPECT_EQ(read->placements[2].kind, 7);  // kept; the field skips it
        EXPECT_EQ(read->placements[0].x, 2.5f);
    }
}

TEST(StageDecorationFileTest, EveryCutShortFileIsRefusedAndLeavesNothing)
{
    const std::vector<uint8_t> whole = Bytes(SampleFile(1026));
    for (size_t size = 0; size < whole.size(); ++size) {
        // The object is filled before the read, so the check for emptiness proves that a failed
        // Read clears old contents and does not merely leave a new object untouched. The sizes run
        // from 0 to one byte less than the whole.
        StageDecorationFile file = SampleFile(1026);
        std::string error;
        EXPECT_FALSE(file.Read({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)}, error)) << size;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(file.kinds.empty() && file.terrainLayers.empty() && file.placements.empty());
    }
}

// A count says how many records follow; no count may ask for more records than the bytes left
// could hold, so a tiny file cannot make the reader loop or allocate much.
TEST(StageDecorationFileTest, CountsBeyondTheBytesLeftAreRefused)
{
    struct Case {
        const char* what;
        int32_t terrain, kinds, placements;
    };
    // The counts are chosen to break careless arithmetic: 2^30 records of a size divisible by four
    // come to 0 in 32 bits, and -1 turned into an unsigned size is huge. The two placements are
    // the modest case, just more than the bytes that follow.
    for (const Case& c : {Case{"terrain", std::numeric_limits<int32_t>::max(), 0, 0}, Case{"kinds", 0, 1 << 30, 0},
                          Case{"placements", 0, 0, 2}, Case{"negative", -1, 0, 0}}) {
        RTS::BinaryWriter out;
        // The header is the version and then all three counts, before any record.
        out.WriteInt32(1026);
        out.WriteInt32(c.terrain);
        out.WriteInt32(c.kinds);
        out.WriteInt32(c.placements);
        out.WriteInt32(0);  // 12 bytes: not even one placement
        out.WriteInt32(0);
        StageDecorationFile file;
        std::string error;
        EXPECT_FALSE(file.Read(out.Data(), error)) << c.what;
    }
}

TEST(StageDecorationFileTest, APositionThatIsNoNumberDamagesTheFile)
{
    StageDecorationFile sample = SampleFile(1026);
    // The file keeps its full length, so no length check can catch this. Comparisons with NaN are
    // false, so a plain range test would let it through too; the reader has to ask whether the
    // value is finite.
    sample.placements[1].y = std::numeric_limits<float>::quiet_NaN();
    StageDecorationFile file;
    std::string error;
    EXPECT_FALSE(file.Read(Bytes(sample), error));
    EXPECT_NE(error.find("finite"), std::string::npos) << error;
}

TEST(StageDecorationFileTest, OnlyTheTwoBridgeNamesMakeBridges)
{
    // The whole name must match, case included: a small b, another number or a trailing space
    // makes an ordinary kind.
    for (const auto& [name, bridge] : {std::pair<const char16_t*, bool>{u"Bridge01", true}, {u"Bridge02", true},
                                       {u"bridge02", false}, {u"Bridge03", false}, {u"Bridge01 ", false}}) {
        StageDecorationFile::Kind kind;
        kind.name = name;
        EXPECT_EQ(kind.IsBridge(), bridge);
    }
}

TEST(StageDecorationFileTest, NamesBecomePathsOnlyInsideTheirFolders)
{
    EXPECT_EQ(StageDecorationFile::TerrainPath(u"Grass"), u"Image/Map/Grass.png");
    EXPECT_EQ(StageDecorationFile::DensityPath(u"StripesA"), u"Stage/StripesA.png");
    EXPECT_EQ(StageDecorationFile::PicturePath(u"Tree01"), u"Image/Accesary/Tree01.png");
    EXPECT_EQ(StageDecorationFile::ShadowPath(u"Tree01"), u"Image/Shadow/Tree01.png");
    // An empty path stands for a refused name. The last name is built with its length of 9 because
    // a plain literal would end at the zero character and arrive as the harmless "Tree".
    const std::u16string refused[] = {u"", u"..", u"../Stage/StageF01", u"Tree/01", u"Tree\\01", u"/etc/passwd",
                                      std::u16string(u"Tree\0.png", 9)};
    for (const std::u16string& name : refused) {
        EXPECT_TRUE(StageDecorationFile::PicturePath(name).empty());
        EXPECT_TRUE(StageDecorationFile::ShadowPath(name).empty());
        EXPECT_TRUE(StageDecorationFile::TerrainPath(name).empty());
        EXPECT_TRUE(StageDecorationFile::DensityPath(name).empty());
    }
}

}  // namespace
}  // namespace Kw::Game
