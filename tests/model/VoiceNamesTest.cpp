/*
 * Checks that the two voice lookups build the expected sound path from numeric ids, and give an
 * empty string, not a fallback voice, for ids without one.
 */
#include <gtest/gtest.h>

#include "model/client/VoiceNames.h"

namespace KwM::Game {
namespace {

TEST(VoiceNamesTest, HeroineVoices)
{
    // The suffix does not grow evenly with the second argument: 0 gives 0100, 3 gives 0600, 5
    // gives 2100 and 6 gives 2200.
    EXPECT_EQ(GetHeroineVoice(0, 0), u"SoundEffect/GameVoice/BB_tavel_0100");
    EXPECT_EQ(GetHeroineVoice(3, 5), u"SoundEffect/GameVoice/BB_pemmel_2100");
    EXPECT_EQ(GetHeroineVoice(21, 6), u"SoundEffect/GameVoice/BB_selvane_2200");
    EXPECT_EQ(GetHeroineVoice(16, 3), u"SoundEffect/GameVoice/BB_turnell_0600");
    // 12 to 15 form a gap, since 16 and 21 do have voices. The int cast makes a failure print a
    // number, not a character.
    for (const uint8_t silent : {12, 13, 14, 15, 22, 255}) EXPECT_EQ(GetHeroineVoice(silent, 0), u"") << int(silent);
    // 6 still names a voice above, so 7 and -1 test just outside the range at both ends.
    EXPECT_EQ(GetHeroineVoice(0, 7), u"");
    EXPECT_EQ(GetHeroineVoice(0, -1), u"");
}

TEST(VoiceNamesTest, BossVoices)
{
    struct Case {
        uint8_t kind;
        char16_t route;
        int32_t chapter;
        int32_t wave;
        std::u16string name;
    };
    // Kind 40 varies by wave on route F, yet wave 0 on route T gives 0500, not 0501. Kind 24 at
    // wave 3 changes between chapters 5 and 6. Kind 21 names a different voice here than in the
    // heroine lookup, so the numberings are separate.
    const Case cases[] = {
        {40, u'F', 22, 1, u"SoundEffect/GameVoice/BB_tavel_0500"},
        {40, u'F', 22, 0, u"SoundEffect/GameVoice/BB_tavel_0501"},
        {40, u'F', 22, 2, u"SoundEffect/GameVoice/BB_tavel_0502"},
        {40, u'T', 22, 0, u"SoundEffect/GameVoice/BB_tavel_0500"},
        {24, u'F', 6, 3, u"SoundEffect/GameVoice/BB_fenlo_0502"},
        {24, u'F', 5, 3, u"SoundEffect/GameVoice/BB_fenlo_0500"},
        {21, u'A', 1, 0, u"SoundEffect/GameVoice/BB_tressil_0500"},
        {43, u'A', 1, 0, u"SoundEffect/GameVoice/BB_zelphine_0500"},
        {22, u'F', 1, 0, u""},
        {0, u'F', 1, 0, u""},
        {38, u'F', 1, 0, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetBossVoice(c.kind, c.route, c.chapter, c.wave), c.name) << int(c.kind);
}

}  // namespace
}  // namespace KwM::Game
