/*
 * Picks the wave music of a stage by scanning a fixed table for the first row with its route and
 * chapter. The paths are views of string literals, so a returned copy stays valid for the whole
 * run.
 */
#include "battle/BattleMusic.h"

#include <algorithm>
#include <array>

namespace Kw::Game {

namespace {

struct Row {
    char16_t route;
    // The filler is compared like a real chapter, so callers must not pass -1 as a chapter.
    std::array<int32_t, 3> chapters;  // -1 fills the rest
    Music music;
};

const Row kRows[] = {
    {u'F', {1, 9, 16}, {u"BGM/Battle_Marrowby.ogg", 33.0f, 1.0f}},
    {u'F', {2, 21, -1}, {u"BGM/Battle_Olvenmere.ogg", 29.091f, 1.0f}},
    {u'F', {3, 12, -1}, {u"BGM/Battle_Plain.ogg", 0.0f, 1.0f}},
    {u'F', {4, 17, -1}, {u"BGM/Battle_Thistledeep.ogg", 27.429f, 1.0f}},
    {u'F', {5, 13, -1}, {u"BGM/Battle_Scarnhall_Out.ogg", 0.0f, 1.0f}},
    {u'F', {6, 11, -1}, {u"BGM/Battle_WendryMountain.ogg", 20.843f, 1.0f}},
    {u'F', {7, -1, -1}, {u"BGM/Battle_Hell.ogg", 29.143f, 1.0f}},
    {u'F', {8, 14, -1}, {u"BGM/Battle_BambooForest.ogg", 38.4f, 1.0f}},
    {u'F', {10, 18, 19}, {u"BGM/Battle_Brackenby.ogg", 4.286f, 1.0f}},
    {u'F', {15, -1, -1}, {u"BGM/Battle_Scarnhall_In.ogg", 4.914f, 1.0f}},
    {u'F', {20, -1, -1}, {u"BGM/Battle_Brontaric.ogg", 12.356f, 1.0f}},
    {u'F', {22, -1, -1}, {u"BGM/Battle_LastOlvenmere.ogg", 15.628f, 1.0f}},
    {u'F', {23, -1, -1}, {u"BGM/Battle_Last.ogg", 15.111f, 1.0f}},
    {u'T', {1, 2, -1}, {u"BGM/Battle_Thistledeep.ogg", 27.429f, 1.0f}},
    {u'T', {3, -1, -1}, {u"BGM/Battle_Scarnhall_In.ogg", 4.914f, 1.0f}},
};

constexpr Music kFallback{u"BGM/Battle_Marrowby.ogg", 33.0f, 0.5f};

}  // namespace

Music BattleMusicFor(char16_t route, int32_t chapter)
{
    for (const Row& row : kRows) {
        // Route F with chapter 18 matches the row {10, 18, 19} and gives the Brackenby piece;
        // route T with chapter 4 matches no row and gets the fallback.
        if (row.route == route && std::ranges::find(row.chapters, chapter) != row.chapters.end()) {
            return row.music;
        }
    }
    return kFallback;
}

}  // namespace Kw::Game
