/*
 * Checks how loaded text files become the strings the game shows. The first tests fill tables of
 * their own with a few entries and pin the lookup rules: which source wins, what a miss gives,
 * when derived texts are taken, how credits rows are laid out. The DemoTexts suite loads the
 * generated files into the shared TextTable and CreditsTable instances and looks there for gaps
 * and for wording that disagrees. Throughout, a miss is an empty text and not an error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameDataFiles.h"
#include "base/TextConversion.h"
#include "data/CreditsTable.h"
#include "data/OptionMenuText.h"
#include "data/ParameterTable.h"
#include "data/TextTable.h"

using namespace GameDataTest;
using TutorialSet = TextTable::TutorialSet;

namespace {

// A second Load adds to the table and overwrites the keys it shares with the first, so load order
// decides the text. The stage lookup builds its key from the route letter and a two-digit chapter:
// 'F' and 1 give F01_Name. A number is not a text, so Count reads as a miss.
TEST(TextTable, LaterFileWinsAndNumbersAreSkipped)
{
    TextTable table;
    table.Load(ParameterBytes({{u"F01_Name", std::u16string(u"from Stages")}, {u"Count", 3}}));
    table.Load(ParameterBytes({{u"F01_Name", std::u16string(u"from Menu")}}));
    EXPECT_EQ(table.Get(u"F01_Name"), u"from Menu");
    EXPECT_EQ(table.GetStageName(u'F', 1), u"from Menu");
    EXPECT_EQ(table.Get(u"Count"), u"");
}

// This text is built in and beats a loaded one, whether asked for by key or by kind. Slots count
// from 0 and keys from 1, so slot 1 is the key ending in _2.
TEST(TextTable, FixedReinforcementTextWins)
{
    TextTable table;
    table.Load(ParameterBytes({{u"DoTTower_R_Desc_2", std::u16string(u"from the file")}}));
    EXPECT_EQ(table.Get(u"DoTTower_R_Desc_2"), u"リセット時間が1秒短くなる");
    EXPECT_EQ(table.GetTrapReinforceDesc(12, 1), u"リセット時間が1秒短くなる");
}

// Asked twice because the first miss must leave nothing behind that changes the second answer.
TEST(TextTable, AbsentKeyIsEmpty)
{
    TextTable table;
    EXPECT_EQ(table.Get(u"Nowhere"), u"");
    EXPECT_EQ(table.Get(u"Nowhere"), u"");
}

// The second Load changes what Get returns but not the heroine name already taken, so files have
// to be loaded before names are asked for by kind.
TEST(TextTable, DerivedTextsAreCopiesTakenAtTheBuild)
{
    TextTable table;
    table.Load(ParameterBytes({{u"Tavel_Name", std::u16string(u"before")}}));
    EXPECT_EQ(table.GetHeroineName(0), u"before");
    table.Load(ParameterBytes({{u"Tavel_Name", std::u16string(u"after")}}));
    EXPECT_EQ(table.GetHeroineName(0), u"before");
    EXPECT_EQ(table.Get(u"Tavel_Name"), u"after");
}

// Kinds from peers or "none chosen" (heroine 23) never reach past a table.
TEST(TextTable, OutOfRangeLookupsGiveTheEmptyText)
{
    TextTable table;
    table.Load(ParameterBytes({{u"T03_Name", std::u16string(u"T3")}, {u"F23_Hint", std::u16string(u"F23")}}));
    // Lookups return references, so their addresses can be checked in one loop. The arguments lie
    // below and past the ranges, and some fall on gaps inside them, such as heroine 12 or trap 0.
    // T 3 and F 23, loaded above, are the last real chapters and must still answer.
    const std::u16string* lookups[] = {
        &table.GetStageName(u'F', 0), &table.GetStageName(u'F', 24), &table.GetStageName(u'X', 1),
        &table.GetStageDescription(u'T', 4), &table.GetStageHint(u'T', -1),
        &table.GetHeroineKey(23), &table.GetHeroineName(-1), &table.GetHeroineDesc(255),
        &table.GetSkillName(23, 0), &table.GetSkillName(0, 3), &table.GetSkillDesc(0, -1),
        &table.GetHeroineKey(12), &table.GetTrapKey(0), &table.GetTrapButtonImage(0),
        &table.GetTrapName(18), &table.GetTrapDesc(21), &table.GetTrapReinforceName(5, 3),
        &table.GetTrapReinforceDesc(-1, 0), &table.GetTrapButtonImage(19), &table.GetUpgradeKey(11),
        &table.GetUpgradeName(-1), &table.GetUpgradeDesc(100)};
    for (size_t i = 0; i < std::size(lookups); ++i) {
        EXPECT_EQ(*lookups[i], u"") << "lookup " << i;
    }
    EXPECT_EQ(table.GetStageName(u'T', 3), u"T3");
    EXPECT_EQ(table.GetStageHint(u'F', 23), u"F23");
}

// A row of the role column is the role, an ideographic space and a newline, so row 2 keeps a blank
// line and Art stays level with C. A value of * also becomes an ideographic space. Row 4 has
// neither name nor role, and Roll_9 beyond that gap adds nothing.
TEST(Credits, RowsWithoutRolesKeepTheirLines)
{
    CreditsTable table;
    table.Load(ParameterBytes({{u"Name_1", std::u16string(u"A")}, {u"Name_2", std::u16string(u"*")},
                               {u"Name_3", std::u16string(u"C")}, {u"Roll_1", std::u16string(u"Lead")},
                               {u"Roll_3", std::u16string(u"Art")}, {u"Roll_9", std::u16string(u"far")}}));
    EXPECT_EQ(Credits::BuildRollText(table), u"Lead\u3000\n\u3000\nArt\u3000\n");
    EXPECT_EQ(Credits::BuildNameText(table), u"A\n\u3000\nC\n");
}

// Without Name_1 the name column is empty, even though Name_2 exists. The role column still has
// two rows: the * of row 1 becomes one ideographic space before the usual one, and row 2 has just
// the usual one.
TEST(Credits, NoFirstNameGivesAnEmptyNameColumn)
{
    CreditsTable table;
    table.Load(ParameterBytes({{u"Roll_1", std::u16string(u"*")}, {u"Name_2", std::u16string(u"B")}}));
    EXPECT_EQ(Credits::BuildNameText(table), u"");
    EXPECT_EQ(Credits::BuildRollText(table), u"\u3000\u3000\n\u3000\n");
    // Asked after the build: looking up the absent role must not have created it, while * counts
    // as present.
    EXPECT_TRUE(table.Has(u"Roll_1"));
    EXPECT_FALSE(table.Has(u"Roll_2"));
}

// The generated text files hold every key the game reads, and the built tables answer by kind.
class DemoTexts : public ::testing::Test {
protected:
    // Runs once for the suite, so its tests share the loaded instances and must not change them.
    static void SetUpTestSuite()
    {
        ParameterTable parameters;
        ASSERT_EQ(LoadStartupDataFiles(DemoLoader(), parameters, TextTable::Instance(), CreditsTable::Instance()),
                  std::nullopt);
    }
    TextTable& texts_ = TextTable::Instance();
};

// Compares exact wording, so a table shifted by one kind fails here even when none of its texts is
// empty.
TEST_F(DemoTexts, AnswerByKind)
{
    EXPECT_EQ(texts_.GetHeroineKey(0), u"Tavel");
    EXPECT_EQ(texts_.GetHeroineKey(19), u"Ashvel");
    EXPECT_EQ(texts_.GetHeroineName(0), u"タヴェル");
    EXPECT_EQ(texts_.GetSkillName(5, 2), u"連鎖氷結");
    EXPECT_EQ(texts_.GetTrapKey(7), u"Decoy");
    EXPECT_EQ(texts_.GetTrapButtonImage(2), u"Image/Button/AttackingFloor");
    EXPECT_EQ(texts_.GetTrapReinforceDesc(12, 1), u"リセット時間が1秒短くなる");
    EXPECT_EQ(texts_.GetUpgradeKey(10), u"TrapDurationUp");
    EXPECT_EQ(texts_.GetStageName(u'F', 1), u"はじまりの草原");
    EXPECT_EQ(texts_.GetStageDescription(u'T', 1), u"妖精の物語 第1章。\n三人の妖精と力を合わせよう。");
    EXPECT_EQ(texts_.Get(TextTable::TutorialKey(TutorialSet::Gamepad, 3, u"03")),
              u"L2/R2ボタンで売却を選び、R1ボタンで近くのトラップを売れる。\nSHAREボタンで次の敵を呼ぼう。");
    EXPECT_EQ(OptionMenuText::VolumeVoiceDesc(), u"ボイスの音量を変えます。");
}

TEST_F(DemoTexts, HaveEveryTextOfTheTables)
{
    for (int32_t kind = 0; kind < TextTable::kHeroineKinds; ++kind) {
        const bool hasTexts = !texts_.GetHeroineKey(kind).empty();
        // Heroine kinds have gaps: 0 to 11 and 16 to 21 carry texts, 12 to 15 and those from 22 on
        // do not. The slot loop ends at once for a kind without a key.
        EXPECT_EQ(hasTexts, kind < 12 || (kind >= 16 && kind <= 21)) << kind;
        for (int32_t slot = 0; hasTexts && slot < TextTable::kSlots; ++slot) {
            EXPECT_FALSE(texts_.GetHeroineName(kind).empty() || texts_.GetHeroineDesc(kind).empty() ||
                         texts_.GetSkillName(kind, slot).empty() || texts_.GetSkillDesc(kind, slot).empty())
                << kind;
        }
    }
    for (int32_t kind = 1; kind < TextTable::kTrapKinds; ++kind) {
        for (int32_t slot = 0; slot < TextTable::kSlots; ++slot) {
            EXPECT_FALSE(texts_.GetTrapName(kind).empty() || texts_.GetTrapDesc(kind).empty() ||
                         texts_.GetTrapReinforceName(kind, slot).empty() ||
                         texts_.GetTrapReinforceDesc(kind, slot).empty())
                << kind;
        }
    }
    for (int32_t id = 0; id < TextTable::kUpgrades; ++id) {
        EXPECT_FALSE(texts_.GetUpgradeName(id).empty() || texts_.GetUpgradeDesc(id).empty()) << id;
    }
    for (const auto& [route, chapters] : {std::pair{u'F', 23}, std::pair{u'T', 3}}) {
        for (int32_t chapter = 1; chapter <= chapters; ++chapter) {
            EXPECT_FALSE(texts_.GetStageName(route, chapter).empty() ||
                         texts_.GetStageDescription(route, chapter).empty() ||
                         texts_.GetStageHint(route, chapter).empty())
                << chapter;
        }
    }
}

// Get answers an unknown key with an empty text and reports nothing, so a key dropped from the
// files is caught by asking for it here. A new menu key must be added to the list to be covered.
TEST_F(DemoTexts, HaveEveryMenuKey)
{
    for (const auto* key :
         {u"Menu_Score", u"Menu_Time", u"Menu_Battle_Sell", u"Menu_Battle_TrySell", u"Menu_Battle_PutTrap",
          u"Menu_Battle_Lack_Currency", u"Menu_Battle_TryPutOnOut", u"Menu_Battle_TryPutOnFloor",
          u"Menu_Battle_Lack_MP", u"Menu_Battle_Spell_Next", u"Menu_Battle_Spell1", u"Menu_Battle_Spell2",
          u"Menu_Battle_Lack_Gage", u"Menu_Battle_LastSpell", u"Menu_StageSelect_GetCharacter",
          u"Menu_StageSelect_GetTrap", u"Menu_StageSelect_Start", u"Menu_StageSelect_Start_PC",
          u"Menu_StageSelect_Start_PS", u"Menu_StageSelect_ReinforceTrap", u"Menu_StageSelect_ReinforceTrap_PC",
          u"Menu_StageSelect_ReinforceTrap_PS", u"Menu_StageSelect_SelectTrap", u"Menu_StageSelect_SelectTrap_PC",
          u"Menu_StageSelect_SelectTrap_PS", u"Menu_StageSelect_SelectCharacter",
          u"Menu_StageSelect_SelectCharacter_PC", u"Menu_StageSelect_SelectCharacter_PS",
          u"Menu_StageSelect_ReinforceCharacter", u"Menu_StageSelect_ReinforceCharacter_PC",
          u"Menu_StageSelect_ReinforceCharacter_PS", u"Menu_StageSelect_Easy", u"Menu_StageSelect_Hard",
          u"Menu_StageSelect_Tresilly"}) {
        EXPECT_FALSE(texts_.Get(key).empty());
    }
    for (const auto& text : {OptionMenuText::GraphicsQuality(), OptionMenuText::GraphicsQualityDesc(),
                             OptionMenuText::VolumeBGM(), OptionMenuText::VolumeBGMDesc(), OptionMenuText::VolumeSE(),
                             OptionMenuText::VolumeSEDesc(), OptionMenuText::VolumeVoice(),
                             OptionMenuText::VolumeVoiceDesc()}) {
        EXPECT_FALSE(text.empty());
    }
}

// The skill on Shift has one name, the battle's key help's: its prompt and the loading hints call it
// so (the lessons too, which the tutorial's tests read), the Q and E skills spells, and nothing
// "スキル".
TEST_F(DemoTexts, NameTheShiftSkillAsTheKeyHelpDoes)
{
    const std::u16string lastWord = u"ラストワード";
    EXPECT_NE(texts_.Get(u"Menu_Battle_LastSpell").find(lastWord), std::u16string::npos);
    std::vector<std::u16string> spoken;
    for (const auto& [route, chapters] : {std::pair{u'F', 23}, {u'T', 3}}) {
        for (int32_t chapter = 1; chapter <= chapters; ++chapter) {
            spoken.push_back(texts_.GetStageHint(route, chapter));
        }
    }
    // Guards against passing on nothing: a table of empty hints would break neither rule of the
    // loop below.
    int32_t gaugeHints = 0;
    for (const auto& text : spoken) {
        EXPECT_EQ(text.find(u"スキル"), std::u16string::npos) << RTS::Utf16ToUtf8String(text);
        // The gauge fills for the skill on Shift.
        if (text.find(u"ゲージがたまったら") != std::u16string::npos) {
            ++gaugeHints;
            EXPECT_NE(text.find(lastWord), std::u16string::npos) << RTS::Utf16ToUtf8String(text);
        }
    }
    EXPECT_GT(gaugeHints, 0) << "no stage hint tells of the gauge: the hints were not read";
}

// The words the generator wrote into a picture, from the data tree's list of them; empty for none.
std::u16string PictureLabel(const std::string& path)
{
    // A line starts with the path and a tab and ends with the label after its last tab. Matching
    // the tab too keeps a path from matching a longer one that begins with it. A file that does
    // not open gives the empty result.
    std::ifstream in(DemoPath("Fixtures/Labels/Pictures.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(path + "\t")) return RTS::AStringFromCString(line.substr(line.rfind('\t') + 1).c_str());
    }
    return {};
}

// The wave's start button has one name on the screen: every lesson that names the keyboard's start
// key (the one the keyboard's start prompt names) names, for the pad, the button the pad's prompt
// names over the field.
TEST_F(DemoTexts, NameThePadsStartButtonAsTheStartPromptDoes)
{
    const std::u16string keyboardPrompt = PictureLabel("UI/Battle/StartWaving_PC_Ja.png");
    const std::u16string padPrompt = PictureLabel("UI/Battle/StartWaving_PS_Ja.png");
    const size_t keyEnd = keyboardPrompt.find(u"キー"), buttonEnd = padPrompt.find(u"ボタン");
    // The test has to stop here when a word is not found: npos + 2 wraps round to 1, and the key
    // would be cut to the prompt's first character.
    ASSERT_NE(keyEnd, std::u16string::npos) << RTS::Utf16ToUtf8String(keyboardPrompt);
    ASSERT_NE(buttonEnd, std::u16string::npos) << RTS::Utf16ToUtf8String(padPrompt);
    // キー is 2 units long and ボタン is 3, so both names keep their closing word.
    const std::u16string key = keyboardPrompt.substr(0, keyEnd + 2), button = padPrompt.substr(0, buttonEnd + 3);
    int32_t lessons = 0;
    for (int32_t chapter = 1; chapter <= 3; ++chapter) {
        for (int32_t number = 1; number <= 24; ++number) {
            // Lesson 7 gives 07 and lesson 24 gives 24.
            const std::u16string part{static_cast<char16_t>(u'0' + number / 10),
                                      static_cast<char16_t>(u'0' + number % 10)};
            const std::u16string& keyboard =
                texts_.Get(TextTable::TutorialKey(TutorialSet::KeyboardMouse, chapter, part));
            // An absent lesson is an empty text and is skipped here too, so 24 may lie past a
            // chapter's last lesson.
            if (keyboard.find(key) == std::u16string::npos) continue;
            ++lessons;
            const std::u16string& pad = texts_.Get(TextTable::TutorialKey(TutorialSet::Gamepad, chapter, part));
            EXPECT_NE(pad.find(button), std::u16string::npos)
                << "chapter " << chapter << " lesson " << RTS::Utf16ToUtf8String(part) << ": "
                << RTS::Utf16ToUtf8String(pad) << " beside the prompt's " << RTS::Utf16ToUtf8String(padPrompt);
        }
    }
    // An exact count, so lessons that drop out of the search through new wording are noticed.
    // Adding or removing such a lesson means changing it.
    EXPECT_EQ(lessons, 7);
}

TEST_F(DemoTexts, CreditsRollHasOneLinePerRow)
{
    const auto names = Credits::BuildNameText();
    const auto roles = Credits::BuildRollText();
    EXPECT_EQ(std::count(names.begin(), names.end(), u'\n'), 9);
    EXPECT_EQ(std::count(roles.begin(), roles.end(), u'\n'), 9);
    // Eight characters of role, the ideographic space and the newline make 10.
    EXPECT_EQ(roles.substr(0, 10), u"企画・プログラム\u3000\n");
}

}  // namespace
