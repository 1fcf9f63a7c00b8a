// Fonts placing their glyphs on shared pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CoreTestSupport.h"
#include "engine/core/impl/FontData.h"

namespace eng::core {
namespace {

std::shared_ptr<const std::vector<uint8_t>> SystemFont()
{
    std::ifstream in(std::filesystem::path(test::kSystemFontFolder) / "ipag.ttf", std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
}

std::vector<FontData::GlyphQuad> Quads(FontData& font, std::u16string_view text)
{
    std::vector<FontData::GlyphQuad> quads;
    font.Layout(text, WritingDirection::Horizontal, 0, quads);
    return quads;
}

TEST(FontDataTest, FontsShareGlyphPagesAndRenderAgainOnceTheyAreCleared)
{
    const auto trueType = SystemFont();
    ASSERT_FALSE(trueType->empty());
    auto pages = std::make_shared<GlyphPages>();
    FontDescription small, outlined;
    small.size = 16;
    outlined.size = 40;
    outlined.outline = 2;
    auto first = FontData::Open(small, trueType, "small", pages);
    auto second = FontData::Open(outlined, trueType, "outlined", pages);
    ASSERT_TRUE(first && second);

    const auto a = Quads(*first, u"abc");
    const auto b = Quads(*second, u"日本語");
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(a[0].page, b[0].page);
    EXPECT_EQ(pages->PageCount(), 1u);
    // Each glyph has a place of its own on the page.
    EXPECT_NE(a[2].uv.X, b[0].uv.X);

    const auto oldPage = a[0].page;
    pages->Clear();
    first->ForgetGlyphs();
    const auto again = Quads(*first, u"abc");
    ASSERT_EQ(again.size(), 3u);
    EXPECT_NE(again[0].page, oldPage);
    EXPECT_EQ(again[0].uv.X, a[0].uv.X);  // placed anew from the first shelf
}

}  // namespace
}  // namespace eng::core
