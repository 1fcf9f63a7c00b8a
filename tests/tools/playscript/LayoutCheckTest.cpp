// The layout check of a drawn frame: texts cut by the screen, texts running out of the panel they
// start on and texts over each other are reported; a clean frame, a text drawn twice in one place
// and an invisible text are not.
#include <gtest/gtest.h>

#include "LayoutCheck.h"

namespace PlayScript {
namespace {

using eng::core::DrawRecord;

DrawRecord Quad(DrawRecord::Kind kind, float x, float y, float w, float h, int32_t layer = 0)
{
    DrawRecord draw;
    draw.kind = kind;
    draw.layer = layer;
    draw.positions = {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
    draw.colors.fill(eng::core::Color{255, 255, 255, 255});
    return draw;
}

DrawRecord Panel(float x, float y, float w, float h, int32_t layer = 0)
{
    DrawRecord draw = Quad(DrawRecord::Kind::Sprite, x, y, w, h, layer);
    draw.texture = "UI/Panel.png";
    return draw;
}

DrawRecord Text(const char16_t* text, float x, float y, float w, float h, int32_t layer = 0)
{
    DrawRecord draw = Quad(DrawRecord::Kind::Text, x, y, w, h, layer);
    draw.text = text;
    return draw;
}

TEST(LayoutCheckTest, EachFaultIsNamedAndACleanFrameHasNone)
{
    const DrawRecord backdrop = Panel(0, 0, 960, 540);
    const DrawRecord panel = Panel(100, 100, 200, 50);
    const struct {
        const char* what;
        std::vector<DrawRecord> draws;
        const char* fault;  // nullptr: none
    } cases[] = {
        {"clean", {backdrop, panel, Text(u"名前", 110, 110, 44, 22), Text(u"説明", 110, 200, 44, 22)}, nullptr},
        {"a text drawn twice", {panel, Text(u"影", 110, 110, 22, 22), Text(u"影", 110, 110, 22, 22)}, nullptr},
        {"an invisible text", {panel, Text(u"名前", 110, 110, 44, 22), [] {
             DrawRecord hidden = Text(u"隠れた", 120, 115, 66, 22);
             hidden.colors.fill(eng::core::Color{255, 255, 255, 0});
             return hidden;
         }()}, nullptr},
        {"a panel of another layer", {panel, Text(u"長い長い長い長い長い長い", 110, 110, 264, 22, 1)}, nullptr},
        {"past the right edge", {Text(u"右クリックで閉じる。", 780, 490, 220, 22)}, "is cut by the screen's edge"},
        {"above the top", {Text(u"上", 10, -4, 22, 22)}, "is cut by the screen's edge"},
        {"out of its panel", {backdrop, panel, Text(u"長い長い長い長い長い長い", 110, 110, 264, 22)},
         "runs out of its panel UI/Panel.png (100, 100)-(300, 150)"},
        {"over each other", {Text(u"スコア", 850, 130, 66, 22), Text(u"0", 850, 150, 11, 22)}, "overlap"},
    };
    for (const auto& c : cases) {
        const auto problems = LayoutProblems(c.draws, 960, 540);
        if (c.fault == nullptr) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].find(c.fault), std::string::npos) << c.what << ": " << problems[0];
    }
}

}  // namespace
}  // namespace PlayScript
