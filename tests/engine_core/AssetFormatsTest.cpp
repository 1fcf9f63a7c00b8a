/*
 * Writes descriptions of fonts, image packages and effects to bytes and reads them back, checking
 * that the values survive and that damaged bytes are refused. Read answers with an empty optional
 * instead of a partly filled description. Each test first proves the intact bytes readable, since
 * otherwise the refusals that follow would prove nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/impl/AssetFormats.h"

namespace eng::core {
namespace {

// Write does not check the values, which lets the tests produce complete files with forbidden
// contents and see Read refuse them.
template <typename T>
std::vector<uint8_t> Written(const T& value)
{
    RTS::BinaryWriter writer;
    value.Write(writer);
    return writer.Data();
}

// Every shorter prefix of a valid file is refused, never read as zeros.
template <typename T>
void ExpectEveryTruncationRefused(const std::vector<uint8_t>& bytes)
{
    // Runs from the empty file up to one byte short of the whole; the full length is left to the
    // callers, where it must succeed.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(T::Read(prefix).has_value()) << "length " << length;
    }
}

TEST(AssetFormatsTest, FontDescriptionRoundTripsAndRefusesDamage)
{
    FontDescription font;
    font.fontFile = u"Font/ipag.ttf";
    font.size = 24;
    font.color = {10, 20, 30, 255};
    font.outline = 2;
    font.outlineColor = {1, 2, 3, 4};
    const auto bytes = Written(font);
    const auto read = FontDescription::Read(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->fontFile, font.fontFile);
    EXPECT_EQ(read->size, 24);
    EXPECT_EQ(read->color, font.color);
    EXPECT_EQ(read->outline, 2);
    EXPECT_EQ(read->outlineColor, font.outlineColor);
    ExpectEveryTruncationRefused<FontDescription>(bytes);

    font.size = 0;
    EXPECT_FALSE(FontDescription::Read(Written(font)).has_value());
    // The size is made valid again, so that only the empty file name can be the reason for the
    // refusal.
    font.size = 12;
    font.fontFile.clear();
    EXPECT_FALSE(FontDescription::Read(Written(font)).has_value());
}

TEST(AssetFormatsTest, ImagePackageRoundTripsAndRefusesDamage)
{
    ImagePackageDescription package;
    package.elements.push_back({u"Background", {0, 0, 960, 540}, 0, 0, {1, 2, 3}});
    package.elements.push_back({u"Story", {100, 200, 64, 32}, 1, 3, {}});
    const auto bytes = Written(package);
    const auto read = ImagePackageDescription::Read(bytes);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->elements.size(), 2u);
    EXPECT_EQ(read->elements[1].name, u"Story");
    EXPECT_EQ(read->elements[1].area.Y, 200);
    EXPECT_EQ(read->elements[1].subKind, 3);
    EXPECT_EQ(read->elements[0].picture, (std::vector<uint8_t>{1, 2, 3}));
    ExpectEveryTruncationRefused<ImagePackageDescription>(bytes);

    // A hostile element count is refused before anything is reserved for it.
    auto hostile = bytes;
    // In little-endian order the four bytes make 0x7FFFFFFF, or 2147483647. This is still positive
    // as a signed number, so a check for negative counts alone would let it through.
    hostile[8] = 0xFF;
    hostile[9] = 0xFF;
    hostile[10] = 0xFF;
    hostile[11] = 0x7F;
    EXPECT_FALSE(ImagePackageDescription::Read(hostile).has_value());
}

TEST(AssetFormatsTest, EffectRoundTripsAndRefusesDamage)
{
    EffectDescription effect;
    effect.texture = u"Effect/Texture/Snow01.png";
    effect.looping = true;
    effect.perEmission = 3;
    effect.speedMax = 2.5f;
    effect.columns = 4;
    effect.rows = 2;
    effect.frames = 8;
    effect.blend = AlphaBlend::Add;
    const auto bytes = Written(effect);
    const auto read = EffectDescription::Read(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->looping);
    EXPECT_EQ(read->perEmission, 3);
    EXPECT_FLOAT_EQ(read->speedMax, 2.5f);
    EXPECT_EQ(read->frames, 8);
    EXPECT_EQ(read->blend, AlphaBlend::Add);
    ExpectEveryTruncationRefused<EffectDescription>(bytes);

    // The sheet has 4 * 2 = 8 cells, so the 8 frames above are the most it allows.
    effect.frames = 9;  // more frames than the sheet has cells
    EXPECT_FALSE(EffectDescription::Read(Written(effect)).has_value());
    effect.frames = 8;
    // Every ordered comparison with NaN is false, so a plain test for too small or too large would
    // miss it.
    effect.gravity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(EffectDescription::Read(Written(effect)).has_value());
}

}  // namespace
}  // namespace eng::core
