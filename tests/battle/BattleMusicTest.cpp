/*
 * Looks up the battle music for pairs of route and chapter and compares its path, loop start and
 * scale with a table, covering both named places and the fallback.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleMusic.h"

namespace Kw::Game::test {
namespace {

TEST(BattleMusicTest, TheWavesPlayTheMusicOfTheStagesPlace)
{
    struct Case {
        char16_t route;
        int32_t chapter;
        std::u16string path;
        float loopStart;
        float scale;
    };
    // F 1 and F 0 share path and loop start, so only the scale, 1.0 against 0.5, tells a named
    // chapter from the fallback.
    const Case cases[] = {
        {u'F', 1, u"BGM/Battle_Marrowby.ogg", 33.0f, 1.0f},
        {u'F', 16, u"BGM/Battle_Marrowby.ogg", 33.0f, 1.0f},
        {u'F', 21, u"BGM/Battle_Olvenmere.ogg", 29.091f, 1.0f},
        {u'F', 19, u"BGM/Battle_Brackenby.ogg", 4.286f, 1.0f},
        {u'F', 23, u"BGM/Battle_Last.ogg", 15.111f, 1.0f},
        {u'T', 2, u"BGM/Battle_Thistledeep.ogg", 27.429f, 1.0f},
        {u'T', 3, u"BGM/Battle_Scarnhall_In.ogg", 4.914f, 1.0f},
        // What the table does not name plays the same music at half the scale.
        {u'F', 0, u"BGM/Battle_Marrowby.ogg", 33.0f, 0.5f},
        {u'F', 24, u"BGM/Battle_Marrowby.ogg", 33.0f, 0.5f},
        {u'T', 1 << 8, u"BGM/Battle_Marrowby.ogg", 33.0f, 0.5f},
        {u'Y', 2, u"BGM/Battle_Marrowby.ogg", 33.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const Music music = BattleMusicFor(c.route, c.chapter);
        // The cast makes a failure print the route as a letter, as in F16.
        EXPECT_EQ(music.path, c.path) << static_cast<char>(c.route) << c.chapter;
        // Exact comparison: the result must be the very float the literal gives, with no
        // tolerance.
        EXPECT_EQ(music.loopStart, c.loopStart) << static_cast<char>(c.route) << c.chapter;
        EXPECT_EQ(music.scale, c.scale) << static_cast<char>(c.route) << c.chapter;
    }
}

}  // namespace
}  // namespace Kw::Game::test
