// Fonts placing their glyphs on shared pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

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

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void AddCharacters(std::set<char16_t>& characters, const std::string& utf8)
{
    for (const char16_t c : ToUtf16(utf8)) {
        if (c > u' ' && c != u'\u3000') {
            characters.insert(c);
        }
    }
}

// What the game can show: every printable ASCII character (file names, numbers, keys), the
// characters of the data's texts, conversations and credits, and those of the code's string
// literals (its messages and key help).
std::set<char16_t> CharactersTheGameShows()
{
    std::set<char16_t> characters;
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        characters.insert(c);
    }
    const std::filesystem::path source = KW_SOURCE_DIR;
    for (const char* folder : {"data/text", "data/conversations"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            if (entry.path().extension() == ".txt") {
                AddCharacters(characters, ReadText(entry.path()));
            }
        }
    }
    AddCharacters(characters, ReadText(source / "data/credits.txt"));
    static const std::regex literal(R"re("([^"\\\n]|\\.)*")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") {
            continue;
        }
        const std::string code = ReadText(entry.path());
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
            const std::string text = it->str();
            if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
                AddCharacters(characters, text);
            }
        }
    }
    return characters;
}

// Whether the quad's cell on its page holds a pixel that is not transparent.
bool LeavesInk(const FontData::GlyphQuad& quad)
{
    if (!quad.page) {
        return false;
    }
    const TextureData& page = *quad.page;
    const int left = static_cast<int>(quad.uv.X * page.width), top = static_cast<int>(quad.uv.Y * page.height);
    const int width = static_cast<int>(quad.uv.Width * page.width),
              height = static_cast<int>(quad.uv.Height * page.height);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if (page.pixels[(static_cast<size_t>(y) * page.width + x) * 4 + 3] != 0) {
                return true;
            }
        }
    }
    return false;
}

// Every font of the game draws every character the game can show: a glyph that the font has but
// draws as nothing at the font's size (the underscore of "UI/OptionUI_Ja.aip" at 20 pixels) reads
// as a space.
TEST(FontDataTest, EveryFontOfTheGameDrawsEveryCharacterTheGameShows)
{
    const auto trueType = SystemFont();
    ASSERT_FALSE(trueType->empty());
    const std::set<char16_t> characters = CharactersTheGameShows();
    ASSERT_GT(characters.size(), 500u) << "the sources were not found under " << KW_SOURCE_DIR;
    int fonts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KW_DEMO_DATA_DIR)) {
        if (entry.path().extension() != ".aff") {
            continue;
        }
        const auto bytes = ReadText(entry.path());
        const auto description = FontDescription::Read({bytes.begin(), bytes.end()});
        ASSERT_TRUE(description) << entry.path();
        auto font = FontData::Open(*description, trueType, entry.path().string());
        ASSERT_TRUE(font) << entry.path();
        ++fonts;
        std::u16string blank;
        for (const char16_t c : characters) {
            const auto quads = Quads(*font, std::u16string(1, c));
            if (quads.size() != 1 || !LeavesInk(quads[0])) {
                blank += c;
            }
        }
        EXPECT_TRUE(blank.empty()) << entry.path().filename() << " at " << description->size
                                   << " pixels draws nothing for \"" << ToUtf8(blank) << "\"";
    }
    EXPECT_GT(fonts, 10);
}

}  // namespace
}  // namespace eng::core
