// The message box's picture: the game's texts drawn whole with the game's font, never with the
// X server's core fonts, whatever the desktop has installed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/MessageBox.h"

namespace {

// What the game tells in a box: start-up failures and the notices left when the window closed.
struct Case {
    const char* name;
    std::string text;
};
const Case kCases[] = {
    {"damaged_package", "データパッケージ「Data.pack」を開けませんでした。"},
    {"engine_failed",
     "初期化に失敗しました。画面がないか、OpenGL 3.3に対応していないかスペックが不足している可能性があります。"},
    {"notices",
     "セーブデータ「SaveData.dat」を保存できませんでした。\n保存先に書き込めないか、空きがありません。\n\n"
     "セーブデータの保存先「/home/ゆきみ/.local/share/isodefence」を作れないため、\n"
     "セーブデータとオプションはゲームのフォルダー「/usr/games」に保存します。"},
    // File names and folders carry what texts rarely do.
    {"file_names",
     "「/home/yuki_mi/.local/share/isodefence/SaveData.dat」\n「UI/OptionUI_Ja.aip」 ~$#@&%+=-[](){}<>|;:',.!?^`*\\"},
};

// Every character has its glyph and the box keeps to a size that fits a small screen; the pictures
// stay in the build folder for a look (the damaged package's is also what the box on a virtual X
// server must show).
TEST(MessageBoxTest, DrawsEveryCharacterOfTheGamesTextsWithTheGamesFont)
{
    if (!std::filesystem::exists(eng::kMessageBoxFont)) {
        GTEST_SKIP() << eng::kMessageBoxFont << " is not installed";
    }
    for (const auto& c : kCases) {
        int missing = -1;
        const auto picture = eng::DrawMessageBox(c.text, &missing);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(missing, 0) << c.name;
        EXPECT_LE(picture->w, 660) << c.name;
        EXPECT_LE(picture->h, 400) << c.name;
        // Written aside and renamed over: the game's box test compares against this picture while
        // another run of this test may be writing it.
        const auto path = std::filesystem::path(KW_TEST_OUTPUT_DIR) / ("message_box_" + std::string(c.name) + ".bmp");
        auto aside = path;
        aside += "." + std::to_string(getpid());
        EXPECT_EQ(SDL_SaveBMP(picture.get(), aside.c_str()), 0) << SDL_GetError();
        std::filesystem::rename(aside, path);
    }
    int missing = -1;
    ASSERT_TRUE(eng::DrawMessageBox("\xF0\x9F\x98\x80 OK", &missing));
    EXPECT_EQ(missing, 1) << "a character the font lacks is counted";
}

// A line too wide for the box wraps between Japanese characters, which have no spaces to break at.
TEST(MessageBoxTest, LongLinesWrapBetweenCharacters)
{
    if (!std::filesystem::exists(eng::kMessageBoxFont)) {
        GTEST_SKIP() << eng::kMessageBoxFont << " is not installed";
    }
    const auto oneLine = eng::DrawMessageBox("あ");
    std::string longLine;
    for (int i = 0; i < 80; ++i) {
        longLine += "あ";
    }
    const auto wrapped = eng::DrawMessageBox(longLine);
    ASSERT_TRUE(oneLine && wrapped);
    EXPECT_LE(wrapped->w, 660);
    EXPECT_GE(wrapped->h, oneLine->h + 2 * 18) << "three lines or more";
}

}  // namespace
