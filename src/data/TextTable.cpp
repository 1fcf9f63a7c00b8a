/*
 * Keeps the loaded texts in one map and copies those of heroines, traps, upgrades and stages into
 * tables indexed by kind or chapter. Load fills the map, and BuildBuiltin then derives the tables
 * once. The lookups trigger that build themselves, so loading has to be finished before the first
 * of them: a later Load changes the map but not the copies. The indexed getters go through a few
 * shared helpers that turn an index outside a table into one shared empty text.
 */
#include "data/TextTable.h"

#include "data/ParameterFile.h"
#include "data/StageKey.h"

namespace {

// Key words by kind; an empty word is a kind without texts.
constexpr std::u16string_view kHeroineWords[TextTable::kHeroineKinds] = {
    u"Tavel", u"Quenby", u"Dorvelle", u"Pemmel", u"Vostrine", u"Frimble", u"Kestrin", u"Braskor",
    u"Fenlo", u"Oriwen", u"Dunwick", u"Tressily", u"", u"", u"", u"",
    u"Turnell", u"Halvessa", u"Zelphine", u"Ashvel", u"Tamsel", u"Selvane", u""};

// The position is the upgrade id, so the order must stay: id 7 is "MoneyUp" and reads
// "MoneyUp_Name" and "MoneyUp_Desc".
constexpr std::u16string_view kUpgradeWords[TextTable::kUpgrades] = {
    u"HomeLifeUp", u"HomeAttack", u"HomeShield", u"PlayerHPUp", u"PlayerMPUp", u"PlayerSpeedUp",
    u"PlayerSpawnSpeedUp", u"MoneyUp", u"TrapResetSpeedUp", u"MobHPUp", u"TrapDurationUp"};

struct RouteLength {
    char16_t route;
    int32_t chapters;
};
// Chapters count from 1, so these lengths give the keys F01 to F23 and T01 to T03.
constexpr RouteLength kRoutes[] = {{u'F', 23}, {u'T', 3}};

// This reinforcement text is fixed in the game, whatever the text files say.
constexpr std::u16string_view kFixedKey = u"DoTTower_R_Desc_2";
constexpr std::u16string_view kFixedText = u"リセット時間が1秒短くなる";

// The getters return references, so their empty result must be an object that outlives the call.
const std::u16string kEmpty;

std::u16string Join(std::u16string_view a, std::u16string_view b)
{
    std::u16string text(a);
    text += b;
    return text;
}

bool InRange(int32_t index, int32_t size) { return index >= 0 && index < size; }

}  // namespace

TextTable& TextTable::Instance()
{
    static TextTable table;
    return table;
}

ParameterFile::LoadReport TextTable::Load(std::span<const uint8_t> bytes) { return ParameterFile::ReadTexts(bytes, texts_); }

const std::u16string& TextTable::Get(std::u16string_view key)
{
    // Building first puts the fixed reinforcement text into the map, so this lookup finds it too.
    BuildBuiltin();
    return ParameterFile::TextOrEmpty(texts_, key);
}

// Indexing the map adds an absent key with an empty text. The result is a copy, so the derived
// tables do not follow later changes to the map.
std::u16string TextTable::TextOf(const std::u16string& key) { return texts_[key]; }

// Forms the text keys by adding suffixes to the key word: "Bomb" reads "Bomb_Name" and
// "Bomb_Desc", and with the prefix "_R_Name_" also "Bomb_R_Name_1" to "Bomb_R_Name_3".
void TextTable::FillDescribed(Described& entry, std::u16string_view key, std::u16string_view namePrefix,
                              std::u16string_view descPrefix)
{
    const std::u16string word(key);
    entry.key = word;
    entry.name = TextOf(word + u"_Name");
    entry.desc = TextOf(word + u"_Desc");
    // Upgrades pass empty prefixes because they have no slots; their slot texts stay as they were.
    if (namePrefix.empty()) {
        return;
    }
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Slots count from 0 but keys from 1: slot 2 reads the key ending in '3'. One character is
        // enough only while kSlots is at most 9.
        const std::u16string number(1, static_cast<char16_t>(u'1' + slot));
        entry.slotNames[slot] = TextOf(Join(word, namePrefix) + number);
        entry.slotDescs[slot] = TextOf(Join(word, descPrefix) + number);
    }
}

void TextTable::AddNameDescKeys(int32_t upgradeId, std::u16string_view key)
{
    if (InRange(upgradeId, kUpgrades)) {
        FillDescribed(upgrades_[upgradeId], key, u"", u"");
    }
}

// Copies the texts as they stand at this moment. For kinds 1 and up, the build overwrites whatever
// an earlier call stored.
void TextTable::AddTrapKeys(int32_t trapKind, std::u16string_view key)
{
    if (InRange(trapKind, kTrapKinds)) {
        FillDescribed(traps_[trapKind], key, u"_R_Name_", u"_R_Desc_");
    }
}

// built_ is set only at the end, so the steps in between must read through TextOf: Get or an
// indexed getter would call back into this method without end.
void TextTable::BuildBuiltin()
{
    if (built_) {
        return;
    }
    // Has to come before the trap loop, which copies this text into slotDescs[1] of kind 12,
    // "DoTTower". It replaces a text that a file gave for the same key.
    texts_.insert_or_assign(std::u16string(kFixedKey), std::u16string(kFixedText));
    // Kind 0 has an empty word and is left out, so its path stays empty instead of naming the bare
    // folder. Kind 8 gets "Image/Button/Bomb".
    for (int32_t kind = 1; kind < kTrapKinds; ++kind) {
        trapButtonImages_[kind] = Join(u"Image/Button/", kTrapWords[kind]);
    }
    for (int32_t kind = 0; kind < kHeroineKinds; ++kind) {
        // Without this check a kind with no word would look up "_Name" and "_Desc" and add those
        // keys to the map.
        if (!kHeroineWords[kind].empty()) {
            FillDescribed(heroines_[kind], kHeroineWords[kind], u"_S_Name_", u"_S_Desc_");
        }
    }
    for (int32_t kind = 1; kind < kTrapKinds; ++kind) {
        AddTrapKeys(kind, kTrapWords[kind]);
    }
    for (int32_t id = 0; id < kUpgrades; ++id) {
        AddNameDescKeys(id, kUpgradeWords[id]);
    }
    FillRoutes();
    built_ = true;
}

void TextTable::FillRoutes()
{
    for (const auto& [route, chapters] : kRoutes) {
        // Creates the route's entry on first use. The lists are only appended to, so a second run
        // would double them; built_ prevents that.
        auto& texts = routes_[route];
        for (int32_t chapter = 1; chapter <= chapters; ++chapter) {
            const auto key = StageKey::Text(route, chapter);
            // All three lists grow by one for each chapter, even when a text is absent, so chapter
            // n stays at index n - 1 in each: "F05_Name" lands at index 4.
            texts.names.push_back(TextOf(key + u"_Name"));
            texts.descriptions.push_back(TextOf(key + u"_Desc"));
            texts.hints.push_back(TextOf(key + u"_Hint"));
        }
    }
}

// Only composes the key and does not check that a text exists. Lesson "01" gives
// "Tutorial_Mouse_01" for chapter 1 with the mouse and "Tutorial_F02_PS4_01" for chapter 2 with
// the gamepad.
std::u16string TextTable::TutorialKey(TutorialSet set, int32_t chapter, std::u16string_view lesson)
{
    std::u16string key = u"Tutorial_";
    if (chapter != 1) {
        key += StageKey::Text(u'F', chapter) + u"_";
    }
    key += Join(set == TutorialSet::Gamepad ? u"PS4" : u"Mouse", u"_");
    key += lesson;
    return key;
}

// Gives a pointer into a member array, or null for an index outside it. The span may be made
// before the build runs, because the build fills the arrays in place.
const TextTable::Described* TextTable::Entry(std::span<const Described> table, int32_t index)
{
    BuildBuiltin();
    return InRange(index, static_cast<int32_t>(table.size())) ? &table[index] : nullptr;
}

const TextTable::Described* TextTable::Heroine(int32_t kind) { return Entry(heroines_, kind); }
const TextTable::Described* TextTable::Trap(int32_t kind) { return Entry(traps_, kind); }
const TextTable::Described* TextTable::Upgrade(int32_t id) { return Entry(upgrades_, id); }

namespace {

using Described = TextTable::Described;
using Slots = std::array<std::u16string, TextTable::kSlots>;

// The member pointer picks the text, so the null check for an unknown kind is written once for all
// the getters that use it.
const std::u16string& FieldOf(const Described* entry, std::u16string Described::*field)
{
    return entry ? entry->*field : kEmpty;
}

const std::u16string& SlotOf(const Described* entry, Slots Described::*slots, int32_t slot)
{
    // The entry is tested first, so a null one is never read, and a slot outside 0 to 2 gives the
    // empty text.
    return entry && InRange(slot, TextTable::kSlots) ? (entry->*slots)[slot] : kEmpty;
}

}  // namespace

const std::u16string& TextTable::GetHeroineKey(int32_t kind) { return FieldOf(Heroine(kind), &Described::key); }
const std::u16string& TextTable::GetHeroineName(int32_t kind) { return FieldOf(Heroine(kind), &Described::name); }
const std::u16string& TextTable::GetHeroineDesc(int32_t kind) { return FieldOf(Heroine(kind), &Described::desc); }

const std::u16string& TextTable::GetSkillName(int32_t kind, int32_t slot)
{
    return SlotOf(Heroine(kind), &Described::slotNames, slot);
}

const std::u16string& TextTable::GetSkillDesc(int32_t kind, int32_t slot)
{
    return SlotOf(Heroine(kind), &Described::slotDescs, slot);
}

const std::u16string& TextTable::GetTrapKey(int32_t kind) { return FieldOf(Trap(kind), &Described::key); }
const std::u16string& TextTable::GetTrapName(int32_t kind) { return FieldOf(Trap(kind), &Described::name); }
const std::u16string& TextTable::GetTrapDesc(int32_t kind) { return FieldOf(Trap(kind), &Described::desc); }

const std::u16string& TextTable::GetTrapReinforceName(int32_t kind, int32_t slot)
{
    return SlotOf(Trap(kind), &Described::slotNames, slot);
}

const std::u16string& TextTable::GetTrapReinforceDesc(int32_t kind, int32_t slot)
{
    return SlotOf(Trap(kind), &Described::slotDescs, slot);
}

const std::u16string& TextTable::GetTrapButtonImage(int32_t kind)
{
    // Trap serves here as the range check and also runs the build, so the image array is filled
    // before it is read.
    return Trap(kind) ? trapButtonImages_[kind] : kEmpty;
}

const std::u16string& TextTable::GetUpgradeKey(int32_t id) { return FieldOf(Upgrade(id), &Described::key); }
const std::u16string& TextTable::GetUpgradeName(int32_t id) { return FieldOf(Upgrade(id), &Described::name); }
const std::u16string& TextTable::GetUpgradeDesc(int32_t id) { return FieldOf(Upgrade(id), &Described::desc); }

// A stage the tables do not know (a route or chapter from a peer's room or a damaged save) has the
// empty text rather than a placeholder word: the screens that show it then show nothing there.
const std::u16string& TextTable::StageText(char16_t route, int32_t chapter,
                                           std::vector<std::u16string> RouteTexts::*list)
{
    BuildBuiltin();
    // Uses find because indexing the map would add an entry for every unknown route asked for.
    const auto found = routes_.find(route);
    if (found == routes_.end()) {
        return kEmpty;
    }
    const auto& texts = found->second.*list;
    // Chapter 23 of 'F' reads index 22, the last one; chapter 24 gives index 23, which equals the
    // size, and so the empty text. Chapter 0 gives -1 and is refused too.
    return InRange(chapter - 1, static_cast<int32_t>(texts.size())) ? texts[chapter - 1] : kEmpty;
}

const std::u16string& TextTable::GetStageName(char16_t route, int32_t chapter)
{
    return StageText(route, chapter, &RouteTexts::names);
}

const std::u16string& TextTable::GetStageDescription(char16_t route, int32_t chapter)
{
    return StageText(route, chapter, &RouteTexts::descriptions);
}

const std::u16string& TextTable::GetStageHint(char16_t route, int32_t chapter)
{
    return StageText(route, chapter, &RouteTexts::hints);
}
