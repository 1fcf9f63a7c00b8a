#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/ParameterFile.h"

// Every text the game shows, by key, and the per-kind tables built from it once: heroine, trap and
// upgrade names and descriptions, stage texts by route and chapter; the tutorial's lessons name
// their texts by key (TutorialKey). The kind accessors take kinds that may come from a peer or from
// "none chosen" (heroine 23): anything outside a table gives the empty text, never a read past it.
// Main thread only: lookups insert absent keys and build the derived tables on first use.
class TextTable {
public:
    static constexpr int32_t kHeroineKinds = 23;
    // The word of each trap kind, by kind: it names the kind's text keys and its button picture,
    // and the trap tables are as long as this list. An empty word is a kind without texts.
    static constexpr std::u16string_view kTrapWords[] = {
        u"",           u"SlowingFloor", u"AttackingFloor", u"AttackingTower",
        u"DoTFloor",   u"Barricade",    u"BlowOffFloor",   u"Decoy",
        u"Bomb",       u"StunMine",     u"MineBomb",       u"HeavyFireTower",
        u"DoTTower",   u"RestartFloor", u"StunFloor",      u"DebuffFloor",
        u"FlameTower", u"CannonTower"};
    static constexpr int32_t kTrapKinds = static_cast<int32_t>(std::size(kTrapWords));
    static constexpr int32_t kUpgrades = 11;
    static constexpr int32_t kSlots = 3;  // skills of a heroine, reinforcement rows of a trap

    enum class TutorialSet { KeyboardMouse, Gamepad };

    // The one table of the process.
    static TextTable& Instance();

    // Adds the text entries of one file, later files replacing equal keys; numbers are skipped.
    ParameterFile::LoadReport Load(std::span<const uint8_t> bytes);

    // The text of the key; an absent key is added with the empty text, which is returned.
    const std::u16string& Get(std::u16string_view key);

    // Fills the derived tables from the texts loaded so far; later calls do nothing. Every lookup
    // below runs it first; start-up runs it once all text files are in.
    void BuildBuiltin();
    // Record the key and its texts ("_Name", "_Desc", and for traps "_R_Name_1".."_R_Desc_3") for
    // a player upgrade or a trap kind; used by the build, ignored outside the tables.
    void AddNameDescKeys(int32_t upgradeId, std::u16string_view key);
    void AddTrapKeys(int32_t trapKind, std::u16string_view key);

    // Heroine kinds 0-22 (12-15 and 22 have no texts); skill slot 2 is the spell.
    const std::u16string& GetHeroineKey(int32_t kind);
    const std::u16string& GetHeroineName(int32_t kind);
    const std::u16string& GetHeroineDesc(int32_t kind);
    const std::u16string& GetSkillName(int32_t kind, int32_t slot);
    const std::u16string& GetSkillDesc(int32_t kind, int32_t slot);

    // Trap kinds 0 to kTrapKinds - 1 (0 is empty); the button image is a path without extension.
    const std::u16string& GetTrapKey(int32_t kind);
    const std::u16string& GetTrapName(int32_t kind);
    const std::u16string& GetTrapDesc(int32_t kind);
    const std::u16string& GetTrapReinforceName(int32_t kind, int32_t slot);
    const std::u16string& GetTrapReinforceDesc(int32_t kind, int32_t slot);
    const std::u16string& GetTrapButtonImage(int32_t kind);

    // Player upgrades 0-10.
    const std::u16string& GetUpgradeKey(int32_t id);
    const std::u16string& GetUpgradeName(int32_t id);
    const std::u16string& GetUpgradeDesc(int32_t id);

    // The chapter-th (from 1) text of the route; the empty text when the route has no such stage.
    const std::u16string& GetStageName(char16_t route, int32_t chapter);
    const std::u16string& GetStageDescription(char16_t route, int32_t chapter);
    const std::u16string& GetStageHint(char16_t route, int32_t chapter);

    // The key of a tutorial lesson's text: "Tutorial_", for a chapter after the first the stage key
    // text of route 'F' and "_", then "Mouse" or "PS4", "_" and the lesson's own part ("01").
    static std::u16string TutorialKey(TutorialSet set, int32_t chapter, std::u16string_view lesson);

    // The texts of one heroine, trap or upgrade.
    struct Described {
        std::u16string key, name, desc;
        std::array<std::u16string, kSlots> slotNames, slotDescs;  // skills or reinforcements
    };
private:
    struct RouteTexts {
        std::vector<std::u16string> names, descriptions, hints;
    };

    std::u16string TextOf(const std::u16string& key);
    void FillDescribed(Described& entry, std::u16string_view key, std::u16string_view namePrefix,
                       std::u16string_view descPrefix);
    void FillRoutes();
    const Described* Entry(std::span<const Described> table, int32_t index);
    const Described* Heroine(int32_t kind);
    const Described* Trap(int32_t kind);
    const Described* Upgrade(int32_t id);
    const std::u16string& StageText(char16_t route, int32_t chapter,
                                    std::vector<std::u16string> RouteTexts::*list);

    ParameterFile::TextMap texts_;
    bool built_ = false;
    std::array<Described, kHeroineKinds> heroines_;
    std::array<Described, kTrapKinds> traps_;
    std::array<std::u16string, kTrapKinds> trapButtonImages_;
    std::array<Described, kUpgrades> upgrades_;
    std::map<char16_t, RouteTexts> routes_;
};
