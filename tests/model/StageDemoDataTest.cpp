/*
 * Checks that the generated demo data on disk can be read and played by the game's own loaders.
 * Files under KW_DEMO_DATA_DIR are read into byte vectors and handed to Stage, Conversation or
 * ParameterTable, and the tests then look at the loaded objects. Stages are addressed by a packed
 * id, from which DataFileNames gives the candidate file names. The data tree has to be generated
 * before the tests run. The parameter table is a singleton, so what one test loads into it is not
 * cleared when that test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/TextConversion.h"
#include "data/ParameterTable.h"
#include "model/common/DataFileNames.h"
#include "model/common/KindTable.h"
#include "model/conversation/Conversation.h"
#include "model/stage/Stage.h"
#include "model/stage/StageEventEnemy.h"

namespace KwM::Game::Common {
namespace {

// Reads files from the generated demo data tree the way the stage callback reads them from the
// packages: the names come from DataFileNames, the first existing stage name wins.
bool ReadDemoFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / name, std::ios::binary);
    // An empty name joins to the data directory itself, and on some platforms a stream opens on a
    // directory without an error, so the name is tested as well as the stream. On failure bytes
    // keeps its old content.
    if (name.empty() || !in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The first name that can be read decides the result: if its content does not load, the later
// names are not tried. When no name can be read, the stage is left untouched.
bool LoadDemoStage(uint32_t stageId, Stage& stage)
{
    std::vector<uint8_t> bytes;
    for (const auto& name : DataFileNames::StageFiles(stageId)) {
        if (ReadDemoFile(name, bytes)) {
            stage.stageId = static_cast<int32_t>(stageId);
            return stage.Load(bytes);
        }
    }
    return false;
}

// Packs the route letter from bit 16 up, the chapter into bits 8 to 15 and the difficulty into the
// low byte: StageId(u'F', 6, 2) is 0x460602, since 'F' is 0x46. Chapter and difficulty must stay
// below 256, or they would run into the field above.
constexpr uint32_t StageId(char16_t route, uint32_t chapter, uint32_t difficulty = 0)
{
    return static_cast<uint32_t>(route) << 16 | chapter << 8 | difficulty;
}

// The tutorial stage has a wave for each of its three wave lessons.
TEST(StageDemoDataTest, ShortStagesOfBothRoutesHaveOneEntranceOneGoalAndTwoOrThreeWaves)
{
    // The first element is written out as a std::pair so that the element type of the list can be
    // deduced; the braced elements after it convert to that type.
    for (const auto& [id, waves] : {std::pair{StageId(u'F', 2), 2}, {StageId(u'T', 1), 2}, {StageId(u'F', 1), 3}}) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        ASSERT_TRUE(LoadDemoStage(id, stage)) << std::hex << id << " " << stage.GetLoadError();
        EXPECT_EQ(stage.entrances.size(), 1u);
        EXPECT_EQ(stage.goals.size(), 1u);
        for (const auto& difficulty : stage.difficulties) {
            EXPECT_EQ(difficulty.waveCount, waves);
            EXPECT_GT(difficulty.maxLife, 0);
        }
    }
}

TEST(StageDemoDataTest, RouteTStageComesFromItsPropFile)
{
    std::vector<uint8_t> bytes;
    const auto names = DataFileNames::StageFiles(StageId(u'T', 1, 3));
    ASSERT_EQ(names.size(), 2u);
    // The first name has to be absent, because LoadDemoStage stops at the first name it can read
    // and would never reach the second.
    EXPECT_FALSE(ReadDemoFile(names[0], bytes));
    EXPECT_TRUE(ReadDemoFile(names[1], bytes));
}

TEST(StageDemoDataTest, ChapterSixHoldsEveryEventKindAndTileType)
{
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    ASSERT_TRUE(LoadDemoStage(StageId(u'F', 6, 2), stage)) << stage.GetLoadError();
    for (const auto& difficulty : stage.difficulties) {
        std::set<int32_t> kinds;
        // at() throws when a difficulty has no lane, which fails the test instead of reading past
        // the end. Kinds are gathered from lane 0 alone, so that lane must hold the full range by
        // itself.
        for (const auto& event : difficulty.lanes.at(0)) {
            kinds.insert(event->GetKind());
        }
        // The set drops repeats, so its size equals the kind count when each kind occurs at least
        // once, however often it is used.
        EXPECT_EQ(kinds.size(), static_cast<size_t>(StageEvent::kKindCount));
    }
    std::set<int32_t> tiles;
    for (const auto& cell : stage.cells) {
        tiles.insert(cell.type);
    }
    EXPECT_EQ(tiles.size(), static_cast<size_t>(StageCell::kTypeCount));
    EXPECT_EQ(stage.entrances.size(), 2u);
    EXPECT_EQ(stage.goals.size(), 2u);
    EXPECT_EQ(stage.placedTraps.size(), 4u);
    EXPECT_EQ(stage.warpFloors.size(), 2u);
}

TEST(StageDemoDataTest, ChapterSixBossIsTunedByTheParameterFiles)
{
    // The files go into the table before the stage is loaded, so that the stage's enemy parameters
    // can take their values from it.
    for (const char* file : {"Parameter/Enemies.dat", "Parameter/EnemyReinforcements.dat"}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadDemoFile(file, bytes)) << file;
        ParameterTable::Instance().Load(bytes);
    }
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    ASSERT_TRUE(LoadDemoStage(StageId(u'F', 6), stage)) << stage.GetLoadError();
    int bosses = 0;
    for (const auto& parameter : stage.enemyParameters) {
        bosses += parameter.isBoss ? 1 : 0;
        if (parameter.name == u"F06_Boss") {
            EXPECT_TRUE(parameter.isBoss && parameter.isLarge);
            EXPECT_EQ(parameter.hp, 2.0f);
        }
    }
    EXPECT_EQ(bosses, 1);
}

// The width and height of a generated PNG picture, from its header; zeros when it cannot be read.
std::pair<float, float> PictureSize(const std::u16string& name)
{
    std::vector<uint8_t> bytes;
    // The name is narrowed one character at a time, which keeps it intact only for ASCII names.
    // The size check covers the last byte read below, at offset 23.
    if (!ReadDemoFile(std::string(name.begin(), name.end()) + ".png", bytes) || bytes.size() < 24) {
        return {0.0f, 0.0f};
    }
    // PNG stores numbers with the highest byte first. The 8-byte signature, the chunk length and
    // the chunk type fill the first 16 bytes, so the width starts at 16 and the height at 20.
    // Bytes 00 00 05 00 give 5 * 256 = 1280.
    const auto big = [&](size_t at) {
        return static_cast<float>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    return {big(16), big(20)};
}

// While a message shows, each window picture in sight lies wholly inside the 1280 x 720 script
// space, its anchor (0-8, row by row) putting that point of the picture on its position. How many
// windows it saw.
int32_t ExpectWindowsInSight(const ConversationView& view, const std::string& script)
{
    if (view.text.empty()) {
        return 0;
    }
    int32_t seen = 0;
    for (const ConversationImage& image : view.images) {
        if (image.name.find(u"ConversationUI_Window") == std::u16string::npos || image.opacityCurrent == 0) {
            continue;
        }
        ++seen;
        const auto [width, height] = PictureSize(image.name);
        EXPECT_GT(width, 0.0f) << script << ": " << RTS::Utf16ToUtf8String(image.name) << " has no picture";
        // Without a size the bounds check below would mean nothing, and the failure is already
        // reported.
        if (width <= 0.0f) continue;
        // The anchor's remainder by 3 is its column and its quotient its row, each moving the
        // corner back by half a picture per step. Anchor 7 is column 1, row 2: a 400 x 100 picture
        // placed at (640, 720) has its left at 640 - 200 = 440 and its top at 720 - 100 = 620, and
        // just fits.
        const float left = image.currentX - width * 0.5f * static_cast<float>(image.anchor % 3);
        const float top = image.currentY - height * 0.5f * static_cast<float>(image.anchor / 3 % 3);
        EXPECT_TRUE(left >= 0 && top >= 0 && left + width <= 1280 && top + height <= 720)
            << script << ": the window lies at (" << left << ", " << top << ")";
    }
    return seen;
}

// Every conversation a demo stage names exists in both languages, loads, shows its window on the
// screen while a message shows, and plays to its end when the player confirms every message.
TEST(StageDemoDataTest, ConversationsOfTheStoryStagesPlayInBothLanguages)
{
    for (const uint32_t id : {StageId(u'F', 1), StageId(u'F', 6)}) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        ASSERT_TRUE(LoadDemoStage(id, stage)) << stage.GetLoadError();
        ASSERT_FALSE(stage.conversations.empty());
        for (const auto& [wave, name] : stage.conversations) {
            for (const int32_t language : {0, DataFileNames::kTraditionalChinese}) {
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(ReadDemoFile(DataFileNames::ConversationFile(name, language), bytes))
                    << DataFileNames::ConversationFile(name, language);
                Conversation conversation;
                ASSERT_TRUE(conversation.LoadScript(bytes)) << conversation.GetLoadError();
                int updates = 0;
                const std::string script = DataFileNames::ConversationFile(name, language);
                ConversationView view;
                int32_t windowsSeen = 0;
                // The limit of 10000 updates turns a script that never ends into a failed
                // expectation below instead of a hanging test.
                for (; conversation.IsWaiting() && updates < 10000; ++updates) {
                    conversation.Update(true, false);
                    conversation.Draw(view);
                    windowsSeen += ExpectWindowsInSight(view, script);
                }
                EXPECT_FALSE(conversation.IsWaiting()) << DataFileNames::ConversationFile(name, language);
                // ExpectWindowsInSight has nothing to check when a message shows no window at all,
                // so the sum over the whole script is needed to catch a conversation without
                // windows.
                EXPECT_GT(windowsSeen, 0) << script << ": no window showed under its messages";
            }
        }
    }
}

// Every enemy kind a stage may send is sent by one of the story's stages, so that the game plays
// it: a kind added without one would be played by nobody.
TEST(StageDemoDataTest, EveryKindAStageMaySendIsSentByAStoryStage)
{
    std::set<uint8_t> sent;
    // Chapters count from 1 and the difficulty byte stays 0, so this loads F 1 to 23 and T 1 to 3.
    // One stage that fails to load ends the test, since the set of sent kinds would be incomplete.
    for (const auto& [route, chapters] : {std::pair{u'F', 23u}, {u'T', 3u}}) {
        for (uint32_t chapter = 1; chapter <= chapters; ++chapter) {
            const auto stage = KwM::MakeReference<Stage>();
            ASSERT_TRUE(LoadDemoStage(StageId(route, chapter), *stage)) << std::hex << StageId(route, chapter);
            for (const auto& difficulty : stage->difficulties) {
                for (const auto& lane : difficulty.lanes) {
                    for (const auto& event : lane) {
                        if (const auto* enemy = dynamic_cast<const StageEventEnemy*>(event.get())) {
                            sent.insert(enemy->enemyKind);
                        }
                    }
                }
            }
        }
    }
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        // The comparison works both ways: a kind with a server creator must be sent, and a kind
        // without one must not be. The kind is widened to int because a uint8_t would print as a
        // character.
        EXPECT_EQ(sent.contains(row.kind), row.serverCreator) << int{row.kind} << " " << row.prefix;
    }
}

TEST(StageDemoDataTest, TutorialStageGivesItsHeroineAndOpensChapterTwo)
{
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    ASSERT_TRUE(LoadDemoStage(StageId(u'F', 1), stage)) << stage.GetLoadError();
    EXPECT_EQ(stage.storyHeroine, 0);
    ASSERT_FALSE(stage.followUps.empty());
    // The key is compared as a whole id, 0x460200, so the follow-up has to name route F, chapter 2
    // and difficulty 0 together.
    EXPECT_EQ(stage.followUps[0].stageKey, static_cast<int32_t>(StageId(u'F', 2)));
    EXPECT_EQ(Stage::GetLoadingImageKey(u'F', 1), u"LoadingF01");
}

}  // namespace
}  // namespace KwM::Game::Common
