// The layout check of a drawn frame: texts cut by the screen, texts running out of the panel they
// start on or sitting on its edge, texts over each other or running into each other, and pictures
// drawn over texts are reported, the words written into pictures counting as texts; a clean
// frame, a text drawn twice in one place and an invisible text are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// A frame and the one fault it has, or none.
struct Case {
    const char* what;
    std::vector<DrawRecord> draws;
    const char* fault;  // nullptr: none
};

template <size_t N>
void ExpectFaults(const Case (&cases)[N], const PictureLabels& labels = {})
{
    for (const Case& c : cases) {
        const auto problems = LayoutProblems(c.draws, 960, 540, labels);
        if (c.fault == nullptr) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].find(c.fault), std::string::npos) << c.what << ": " << problems[0];
    }
}

TEST(LayoutCheckTest, EachFaultIsNamedAndACleanFrameHasNone)
{
    const DrawRecord backdrop = Panel(0, 0, 960, 540);
    const DrawRecord panel = Panel(100, 100, 200, 50);
    const Case cases[] = {
        {"clean", {backdrop, panel, Text(u"名前", 110, 110, 44, 22), Text(u"説明", 110, 200, 44, 22)}, nullptr},
        {"a text drawn twice", {panel, Text(u"影", 110, 110, 22, 22), Text(u"影", 110, 110, 22, 22)}, nullptr},
        {"an invisible text",
         {panel, Text(u"名前", 110, 110, 44, 22),
          [] {
              DrawRecord hidden = Text(u"隠れた", 120, 115, 66, 22);
              hidden.colors.fill(eng::core::Color{255, 255, 255, 0});
              return hidden;
          }()},
         nullptr},
        {"a panel of another layer", {panel, Text(u"長い長い長い長い長い長い", 110, 110, 264, 22, 1)}, nullptr},
        {"past the right edge", {Text(u"右クリックで閉じる。", 780, 490, 220, 22)}, "is cut by the screen's edge"},
        {"above the top", {Text(u"上", 10, -4, 22, 22)}, "is cut by the screen's edge"},
        {"out of its panel",
         {backdrop, panel, Text(u"長い長い長い長い長い長い", 110, 110, 264, 22)},
         "runs out of its panel UI/Panel.png (100, 100)-(300, 150)"},
        {"over each other", {Text(u"スコア", 850, 130, 66, 22), Text(u"0", 850, 150, 11, 22)}, "overlap"},
        {"on its panel's side",
         {panel, Text(u"1200", 100, 110, 44, 22)},
         "touches the border of its panel UI/Panel.png"},
        {"on its panel's top", {panel, Text(u"1200", 110, 100, 44, 22)}, nullptr},
        {"onto a picture laid over its panel",
         {backdrop, Panel(200, 60, 100, 200), Text(u"長い長い長い長い", 110, 110, 176, 22)},
         "runs onto UI/Panel.png (200, 60)-(300, 260), laid over its panel"},
        {"on a picture laid over its panel", {backdrop, panel, Text(u"名前", 110, 110, 44, 22)}, nullptr},
        {"running into each other",
         {Text(u"ボイス音量", 300, 200, 110, 22), Text(u"100%", 420, 200, 44, 22)},
         "run into each other"},
        {"apart on one line", {Text(u"ボイス音量", 300, 200, 100, 20), Text(u"100%", 420, 200, 40, 20)}, nullptr},
        {"a picture over a text",
         {Text(u"1200", 840, 440, 44, 22), Panel(800, 400, 120, 120)},
         "the picture UI/Panel.png at (800, 400)-(920, 520) is drawn over \"1200\""},
        {"a picture of a layer above", {Text(u"1200", 840, 440, 44, 22), Panel(800, 400, 120, 120, 1)}, nullptr},
        {"a window across the screen", {Text(u"1200", 840, 440, 44, 22), Panel(0, 370, 960, 170)}, nullptr},
        {"a picture laid over at a higher priority",
         {Text(u"1200", 840, 440, 44, 22),
          [] {
              DrawRecord portrait = Panel(800, 400, 120, 120);
              portrait.priority = 10;
              return portrait;
          }()},
         nullptr},
        {"a text under a dialog",
         {Text(u"クエルミアガード", 290, 100, 380, 40), Panel(60, 40, 840, 460, 1), Text(u"低い", 300, 120, 44, 22, 1)},
         nullptr},
        {"a text under a window of a higher priority",
         [] {
             DrawRecord window = Panel(0, 370, 960, 170), speaker = Text(u"タヴェル", 30, 380, 88, 22);
             window.priority = speaker.priority = 10;
             return std::vector<DrawRecord>{Text(u"攻", 17, 399, 26, 26), window, speaker};
         }(),
         nullptr},
        {"texts of two layers", {Text(u"5", 118, 206, 11, 18), Text(u"WASD：移動", 10, 200, 100, 18, 1)}, nullptr},
    };
    ExpectFaults(cases);
}

// A see-through picture laid over a text lets it show through unread: a band over lines of the key
// help, or a message box's word left under a later box's dimmer and words. A screen that shows
// through a box's dimmer, and a band that only grazes a line, are meant.
TEST(LayoutCheckTest, TextsShowingThroughWhatIsLaidOverThemAreSeen)
{
    const auto dim = [](DrawRecord draw, uint8_t alpha) {
        draw.texture.clear();
        draw.colors.fill(eng::core::Color{0, 0, 0, alpha});
        return draw;
    };
    const DrawRecord keyHelp = Text(u"WASD：移動\n右クリック：方向変更\nQ：スペル1", 10, 200, 180, 54);
    const auto band = [&](float top, int32_t priority) {
        DrawRecord drawn = dim(Panel(0, top, 960, 50), 160);
        drawn.priority = priority;
        return drawn;
    };
    const auto box = [&](const char16_t* message, int32_t layer) {
        return std::vector<DrawRecord>{dim(Panel(0, 0, 960, 544, layer), 200), Text(message, 380, 250, 200, 40, layer)};
    };
    const auto join = [](std::vector<DrawRecord> a, const std::vector<DrawRecord>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"a band over lines of the key help",
         {keyHelp, band(215, 20)},
         "the see-through picture (plain) at (0, 215)-(960, 265) lies over \"WASD"},
        {"a band grazing the key help's first line", {keyHelp, band(152, 20)}, nullptr},
        {"a band under its own words",
         {band(215, 0), Text(u"ホストの応答を待っています...", 335, 230, 290, 20)},
         nullptr},
        {"a word of a box left under a later box", join(box(u"接続中...", 1), box(u"接続に失敗しました。", 2)),
         "\"接続中...\" at (380, 250)-(580, 290) shows faintly under \"接続に失敗しました。\""},
        {"a screen under a box",
         join({Panel(0, 0, 960, 540), Text(u"戻る", 400, 260, 44, 22)}, box(u"切断されました。", 1)), nullptr},
    };
    ExpectFaults(cases);
}

// The rows of a list and the cells of a grid keep inside the panel the list starts on, whatever
// their texts do; pictures of one size that do not line up are no list.
TEST(LayoutCheckTest, RowsOfAListKeepInsideTheirPanel)
{
    const DrawRecord backdrop = Panel(0, 0, 960, 540);
    const DrawRecord list = Panel(80, 86, 395, 320);
    const auto rows = [](float step, float x = 85) {
        std::vector<DrawRecord> drawn;
        for (int row = 0; row < 3; ++row) {
            drawn.push_back(Panel(x, 100 + step * static_cast<float>(row), 390, 100));
            drawn.push_back(Text(u"当たった敵を押し返す。", x + 5, 140 + step * static_cast<float>(row), 220, 17));
        }
        return drawn;
    };
    const auto frame = [&](std::vector<DrawRecord> drawn) {
        drawn.insert(drawn.begin(), {backdrop, list});
        return drawn;
    };
    const auto icons = [&](int count) {
        std::vector<DrawRecord> drawn{backdrop, list};
        for (int i = 0; i < count; ++i) {
            drawn.push_back(Panel(90 + static_cast<float>(i % 5) * 77, 96 + static_cast<float>(i / 5) * 77, 72, 72));
        }
        return drawn;
    };
    const Case cases[] = {
        {"three rows inside", frame(rows(100)), nullptr},
        {"the third row below the panel", frame(rows(120)),
         "the row UI/Panel.png at (85, 340)-(475, 440) runs out of its list's panel UI/Panel.png (80, 86)-(475, 406)"},
        {"a grid of four rows", icons(20), nullptr},
        {"a grid of five rows", icons(21), "the row UI/Panel.png at (90, 404)-(162, 476) runs out of its list's panel"},
        {"two plates of one size apart", {backdrop, list, Panel(100, 100, 60, 60), Panel(420, 380, 60, 60)}, nullptr},
        {"a list on the bare screen", rows(120), nullptr},
        {"a marker laid under a list",
         [&] {
             DrawRecord marker = Panel(40, 60, 120, 120);
             marker.priority = -1;
             auto drawn = icons(10);
             drawn.insert(drawn.begin() + 2, marker);
             return drawn;
         }(),
         nullptr},
    };
    ExpectFaults(cases);
}

// The words of a picture drawn whole land where the picture is drawn, at its scale; a picture shown
// in part (a cell of a sheet) carries none.
TEST(LayoutCheckTest, WordsWrittenInPicturesCountAsTexts)
{
    PictureLabels labels;
    labels["Image/Button/Bomb.png"] = {40, 40, 12, 10, 16, 20, u"T8"};
    labels["Conversation/Chara/Tavel_Normal.png"] = {280, 380, 100, 170, 80, 40, u"タヴェル"};
    const auto button = [](float x, float y, float side) {
        DrawRecord draw = Quad(DrawRecord::Kind::Sprite, x, y, side, side);
        draw.texture = "Image/Button/Bomb.png";
        return draw;
    };
    DrawRecord portrait = Quad(DrawRecord::Kind::Sprite, 100, 350, 280, 380);
    portrait.texture = "Conversation/Chara/Tavel_Normal.png";
    DrawRecord cell = Quad(DrawRecord::Kind::Sprite, 100, 100, 40, 80);
    cell.texture = "Image/Button/Bomb.png";
    const Case cases[] = {
        {"a cost beside the name", {button(300, 470, 40), Text(u"300", 304, 512, 33, 16)}, nullptr},
        {"a cost over the name",
         {button(300, 470, 40), Text(u"300", 304, 490, 33, 16)},
         "\"T8\" at (312, 480)-(328, 500) (written in Image/Button/Bomb.png) and \"300\""},
        {"the name of a smaller button", {button(304, 474, 32), Text(u"3", 317, 497, 10, 8)}, nullptr},
        {"a name below the screen", {portrait}, "\"タヴェル\" at (200, 520)-(280, 560) (written in"},
        {"part of a picture", {cell, Text(u"300", 112, 110, 20, 16)}, nullptr},
        {"the names of neighbouring buttons", {button(300, 470, 40), button(320, 470, 40)}, nullptr},
        {"a text running into a name", {button(300, 470, 40), Text(u"300", 270, 480, 38, 20)}, "run into each other"},
    };
    ExpectFaults(cases, labels);
}

// The generator's lists are read by picture; a line without its four fields is left out.
TEST(LayoutCheckTest, ReadsTheGeneratorsListsOfWords)
{
    const auto folder = std::filesystem::temp_directory_path() / "layout_check_labels";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Pictures.txt") << "UI/A.png\t40 40\t1 2 30 20\tボム\nbroken line\n";
    std::ofstream(folder / "Layouts.txt") << "UI/TitleUI.aip:Story\t300 44\t100 10 90 24\tストーリー\n";
    const PictureLabels labels = ReadPictureLabels(folder);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(labels.size(), 2u);
    const PictureLabel& bomb = labels.at("UI/A.png");
    EXPECT_EQ(bomb.text, u"ボム");
    EXPECT_EQ(bomb.pictureWidth, 40);
    EXPECT_EQ(bomb.top, 2);
    EXPECT_EQ(bomb.height, 20);
    EXPECT_EQ(labels.at("UI/TitleUI.aip:Story").text, u"ストーリー");
}

}  // namespace
}  // namespace PlayScript
