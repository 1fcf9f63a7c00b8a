/*
 * Builds the path of a voice line by joining a fixed prefix, a speaker's word and four digits that
 * pick the line. Heroines are looked up by using their kind as an index, bosses by searching a
 * table of kinds; both lookups end in the same builder. An empty word stands for a speaker without
 * a voice and leads to an empty path. The tables are constants, so calls share no state and may
 * come in any order.
 */
#include "model/client/VoiceNames.h"

#include <array>
#include <iterator>
#include <string_view>

#include "model/common/KindTable.h"

namespace KwM::Game {
namespace {

constexpr std::u16string_view kPrefix = u"SoundEffect/GameVoice/BB_";

// By heroine kind; the fairies of the trio (12-14) and the copy (15) speak through others.
constexpr auto kHeroineWords = std::to_array<std::u16string_view>(
    {u"tavel",   u"quenby",   u"dorvelle", u"pemmel",  u"vostrine", u"frimbel", u"kestro", u"braskor",
     u"fenlo",   u"oriwen",   u"dunwick",  u"tressil", u"",         u"",        u"",       u"",
     u"turnell", u"halvessa", u"zelphine", u"ashvel",  u"tamsel",   u"selvane"});
// The kind itself is the index into the words, so a silent kind needs its empty entry to keep the
// later ones in place. The check compares lengths only; two swapped words would still compile.
static_assert(kHeroineWords.size() == std::size(kHeroineKinds), "a word for every heroine kind");

constexpr std::array<std::u16string_view, 7> kHeroineDigits = {u"0100", u"0200", u"0300", u"0600",
                                                               u"2000", u"2100", u"2200"};

// By cut-in boss; the giant robot says nothing.
struct BossWord {
    uint8_t kind;
    std::u16string_view word;
};
constexpr BossWord kBossWords[] = {
    {21, u"tressil"}, {24, u"fenlo"},   {25, u"braskor"},  {26, u"tamsel"},   {27, u"ashvel"},
    {28, u"turnell"}, {29, u"dunwick"}, {31, u"quillet"},  {32, u"vellora"},  {33, u"quenby"},
    {34, u"oriwen"},  {35, u"pemmel"},  {36, u"dorvelle"}, {37, u"selvane"},  {39, u"vostrine"},
    {40, u"tavel"},   {41, u"kestro"},  {42, u"halvessa"}, {43, u"zelphine"}, {44, u""},
};
static_assert(RowsAreTheCutinBosses(kBossWords), "a voice for every boss with a cut-in, and for no other kind");

// One named result, so that it is built in place rather than moved out.
std::u16string VoiceName(std::u16string_view word, std::u16string_view digits)
{
    std::u16string name;
    // Heroine kind 0 with digits 0600 gives SoundEffect/GameVoice/BB_tavel_0600. An empty word
    // leaves the name empty, where joining anyway would give a path without a speaker.
    if (!word.empty()) name.append(kPrefix).append(word).append(u"_").append(digits);
    return name;
}

// The few bosses that speak another line on one stage.
std::u16string_view BossDigits(uint8_t enemyKind, char16_t routeLetter, int32_t chapter, int32_t waveIndex)
{
    if (routeLetter == u'F' && enemyKind == 24 && chapter == 6) return u"0502";
    // Wave index 1, and those from 3 on, fall through to the common line on this stage.
    if (routeLetter == u'F' && enemyKind == 40 && chapter == 22) {
        if (waveIndex == 0) return u"0501";
        if (waveIndex == 2) return u"0502";
    }
    return u"0500";
}

}  // namespace

std::u16string GetHeroineVoice(uint8_t heroineKind, int32_t voiceIndex)
{
    // The kind is unsigned and needs an upper bound only; the voice index is signed, so the
    // table's size is cast to keep that comparison signed.
    if (heroineKind >= kHeroineWords.size() || voiceIndex < 0 || voiceIndex >= static_cast<int32_t>(kHeroineDigits.size())) {
        return {};
    }
    return VoiceName(kHeroineWords[heroineKind], kHeroineDigits[voiceIndex]);
}

std::u16string GetBossVoice(uint8_t enemyKind, char16_t routeLetter, int32_t chapter, int32_t waveIndex)
{
    for (const auto& [kind, word] : kBossWords) {
        // A row with an empty word, such as kind 44, never matches, so that boss ends at the empty
        // result below.
        if (kind == enemyKind && !word.empty()) {
            return VoiceName(word, BossDigits(enemyKind, routeLetter, chapter, waveIndex));
        }
    }
    return {};
}

}  // namespace KwM::Game
