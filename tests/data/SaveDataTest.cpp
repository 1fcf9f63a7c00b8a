/*
 * Checks how a save record is turned into bytes and back, how it meets files on disk that are
 * damaged, newer, unreadable or missing, and how stage results and spending change it. The format
 * tests pass byte vectors straight to Read, while the file tests plant something at a path in a
 * scratch folder, call SetPath and then Load, and look at what lies there afterwards. Whole
 * records are mostly compared through their written bytes. Player notices collect in a queue
 * shared by the process, so tests that check its content empty it first, and captured standard
 * error shows the warnings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>

#include "GameDataFiles.h"
#include "StderrCapture.h"
#include "data/DataFolderLock.h"
#include "data/SaveData.h"
#include "data/StageKey.h"

using namespace GameDataTest;
using KwM::Game::Common::StageResult;

namespace {

// A key is made from route letter, chapter and difficulty. These two are the only stages with a
// record in a new game's file.
constexpr uint32_t F01Easy = StageKey::Make(u'F', 1, 0);
constexpr uint32_t F01Normal = StageKey::Make(u'F', 1, 1);

// Turns a record into bytes, so that one comparison covers every field the writer puts out. The
// room password is not among them, as it is written empty. Another version number gives the bytes
// a different version for the tests of newer files.
std::vector<uint8_t> Saved(const SaveData& save, int32_t version = SaveData::kVersion)
{
    RTS::BinaryWriter writer;
    save.Write(writer, version);
    return writer.Data();
}

// Writes straight to the final name, without a temporary file or a rename, so a test can plant any
// bytes where Load will look.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A new game's file, written out field by field from the file layout.
std::vector<uint8_t> NewGameFile()
{
    RTS::BinaryWriter w;
    w.WriteInt32(9);
    // The order and width of these writes are the format itself. A field moved or resized here has
    // to change in SaveData and in the fixture files as well.
    for (int i = 0; i < 20; ++i) w.WriteInt32(0);  // counters
    w.WriteInt32(5);                                // heroine
    for (const int32_t slot : {2, 0, 0, 0}) w.WriteInt32(slot);
    w.WriteInt32(1);     // difficulty
    w.WriteInt32(u'F');  // route
    w.WriteInt32(1);     // chapter
    w.WriteString(u"Room");
    w.WriteString(u"");  // password
    // A list is its count followed by its elements: here one heroine, number 5, and below it one
    // trap, number 2.
    w.WriteInt32(1), w.WriteInt32(5);  // heroines
    w.WriteInt32(1), w.WriteInt32(2);  // traps
    // This count has to match the number of records the loop writes, or the reader would take the
    // next fields for another record.
    w.WriteInt32(2);                   // stage records
    for (const uint32_t id : {F01Easy, F01Normal}) {
        w.WriteUInt32(id);
        w.WriteUInt8(0);  // cleared: one raw byte
        w.WriteInt32(0);  // score
        w.WriteInt32(0);  // rank
        w.WriteInt32(214748364);
        // 7 is 3 and 4 together, the bits that ResultUnlocksStagesHeroinesAndTraps hands out in
        // two steps. With all three set the stage is open.
        w.WriteInt32(7);  // unlock bits
        w.WriteInt32(0);  // heroine bests
    }
    w.WriteInt32(0), w.WriteInt32(0);  // level tables
    w.WriteInt32(0);                   // points
    w.WriteInt32(0), w.WriteInt32(0);  // heroine and trap notices
    w.WriteInt32(1), w.WriteInt32(0);  // message notices {0}
    for (int i = 0; i < 3; ++i) w.WriteInt32(0);
    return w.Data();
}

// Ties three things to one layout: what Save produces, the fixture on disk and the bytes built by
// hand above. The password set here must not show up in any of them.
TEST(SaveData, NewGameWritesTheGoldenFileAndReadsItBack)
{
    SaveData save;
    save.roomPassword = u"secret";
    ASSERT_TRUE(save.Save());
    EXPECT_EQ(save.Buffer(), NewGameFile());
    EXPECT_EQ(DemoFile("Fixtures/SaveData/fresh.dat"), NewGameFile());

    SaveData loaded;
    // A value that differs from the default proves that Read replaces the field: the file holds 0
    // points, and the 99 must be gone afterwards.
    loaded.reinforcePoints = 99;
    ASSERT_TRUE(loaded.Read(NewGameFile()));
    EXPECT_EQ(Saved(loaded), NewGameFile());
    EXPECT_EQ(loaded.reinforcePoints, 0);
    EXPECT_TRUE(loaded.IsStageOpen(F01Easy));
    EXPECT_FALSE(loaded.GetClearedStageFlag(F01Easy));
}

// Reading and writing again must give the same bytes, so a field that either side drops, reorders
// or normalizes shows up even if no test names it.
TEST(SaveData, CurrentFixturesRoundTripByteForByte)
{
    for (const char* name : {"fresh", "midgame", "hard-cleared-only"}) {
        const auto bytes = DemoFile(std::string("Fixtures/SaveData/") + name + ".dat");
        SaveData save;
        ASSERT_TRUE(save.Read(bytes)) << name;
        EXPECT_EQ(Saved(save), bytes) << name;
    }
}

// The round trip above would also pass if two fields were swapped in both Read and Write. Checking
// named values against a known file catches that.
TEST(SaveData, MidGameFixtureReadsItsRecord)
{
    SaveData save;
    ASSERT_TRUE(save.Read(DemoFile("Fixtures/SaveData/midgame.dat")));
    EXPECT_EQ(save.selectedHeroine, 8);
    EXPECT_EQ(save.trapLoadout, (std::array<uint8_t, 4>{2, 3, 5, 0}));
    EXPECT_EQ(save.selectedChapter, 14);
    EXPECT_EQ(save.roomName, u"防衛隊の部屋");
    EXPECT_EQ(save.roomPassword, u"");
    EXPECT_EQ(save.unlockedHeroines, (std::set<uint8_t>{0, 1, 3, 5, 8, 11}));
    EXPECT_TRUE(save.GetClearedStageFlag(StageKey::Make(u'F', 14, 1)));
    EXPECT_TRUE(save.IsStageOpen(StageKey::Make(u'F', 14, 2)));
    // Chapter 14 is cleared on difficulty 1, yet chapter 15 stays shut: being open comes from the
    // unlock bits of a stage's own record, not from clearing the one before.
    EXPECT_FALSE(save.IsStageOpen(StageKey::Make(u'F', 15, 1)));
    EXPECT_TRUE(save.IsStageOpen(StageKey::Make(u'T', 3, 0)));
    // at() throws for a key without a record, so a missing stage fails the test instead of quietly
    // adding an empty record as operator[] would.
    EXPECT_EQ(save.stageRecords.at(StageKey::Make(u'F', 4, 0)).heroineBests.size(), 2u);
    EXPECT_EQ(save.GetPlayerReinforceLevels(7), (SaveData::Levels{3, 0, 0}));
    EXPECT_EQ(save.GetTrapReinforceLevels(3), (SaveData::Levels{1, 1, 1}));
    EXPECT_EQ(save.reinforcePoints, 50);
    EXPECT_EQ(save.messageNotices, (std::vector<int32_t>{1, 5, 7}));
    EXPECT_TRUE(save.lowResultNoticed && save.hardUnlockNoticed && save.routeTNoticed);
}

// Fields that an old version did not store must come out with their defaults, while the ones it
// did store are read. The three fixtures go back step by step, each lacking more than the one
// before.
TEST(SaveData, OlderVersionsKeepTheDefaultsOfFieldsTheyLack)
{
    SaveData v8;
    ASSERT_TRUE(v8.Read(DemoFile("Fixtures/SaveData/version8.dat")));
    EXPECT_EQ(v8.eventCounters[5], 3);
    EXPECT_EQ(v8.selectedRoute, u'F');
    EXPECT_EQ(v8.roomName, u"Room");
    EXPECT_EQ(v8.messageNotices, (std::vector<int32_t>{0, 1}));

    SaveData v5;
    ASSERT_TRUE(v5.Read(DemoFile("Fixtures/SaveData/version5.dat")));
    // Version 8 stored event counters and version 5 did not, so all twenty stay at zero here.
    EXPECT_EQ(v5.eventCounters, (std::array<int32_t, 20>{}));
    EXPECT_FALSE(v5.lowResultNoticed || v5.hardUnlockNoticed || v5.routeTNoticed);
    EXPECT_EQ(v5.newTrapNotices, (std::vector<uint8_t>{3}));
    EXPECT_EQ(v5.messageNotices, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(v5.GetPlayerReinforceLevels(3), (SaveData::Levels{1, 0, 0}));

    SaveData v1;
    ASSERT_TRUE(v1.Read(DemoFile("Fixtures/SaveData/version1.dat")));
    EXPECT_EQ(v1.stageRecords.size(), 3u);
    // The records of version 1 are read, but none of the stages checked counts as open, not even
    // the two that a new game opens.
    EXPECT_FALSE(v1.IsStageOpen(F01Easy));
    EXPECT_FALSE(v1.IsStageOpen(F01Normal));
    EXPECT_FALSE(v1.GetClearedStageFlag(F01Easy));
    // The raw field says cleared while GetClearedStageFlag answers false just above, so the two
    // are not interchangeable.
    EXPECT_TRUE(v1.stageRecords.at(F01Easy).cleared);
    EXPECT_EQ(v1.stageRecords.at(F01Easy).bestTicks, StageRecord::kNoTime);
    EXPECT_EQ(v1.messageNotices, (std::vector<int32_t>{0}));
}

// Short, damaged or unknown files leave the record exactly as it was.
TEST(SaveData, DamagedBytesChangeNothing)
{
    const auto good = DemoFile("Fixtures/SaveData/midgame.dat");
    std::vector<std::vector<uint8_t>> damaged;
    // Cuts the file at lengths 0, 7, 14 and so on, always short of the whole, so the empty file is
    // among the inputs and cuts land inside fields as well as between them.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    damaged.push_back(good);
    damaged.back().push_back(0);  // a byte after the last field
    // The version is the first four bytes of the file. 10 is one above the current 9: Read refuses
    // it like damage, and telling a newer file from a damaged one is left to Load.
    for (const int32_t version : {10, -1, 0x7fffffff}) {
        damaged.push_back(good);
        std::memcpy(damaged.back().data(), &version, 4);
    }
    const auto untouched = Saved(SaveData());
    for (size_t i = 0; i < damaged.size(); ++i) {
        // A fresh record for each input, so that a change made by one failed read cannot hide
        // behind another.
        SaveData save;
        EXPECT_FALSE(save.Read(damaged[i])) << "input " << i;
        EXPECT_EQ(Saved(save), untouched) << "input " << i;
    }
}

TEST(SaveData, HostileCountEndsWithTheData)
{
    RTS::BinaryWriter writer;
    SaveData().Write(writer, 0);  // version 0: heroine, loadout, difficulty, then the lists
    auto bytes = writer.Data();
    // Keeps the version and the six numbers after it (heroine, four loadout slots, difficulty), 28
    // bytes in all, so that the next four bytes are read as the count of the first list.
    bytes.resize(4 + 6 * 4);
    const int32_t hostile = std::numeric_limits<int32_t>::max();
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&hostile), reinterpret_cast<const uint8_t*>(&hostile) + 4);
    // Ten bytes are far fewer than the count promises. The reader has to stop where they end
    // instead of looping or reserving memory for two billion elements.
    bytes.resize(bytes.size() + 10, 5);
    const auto start = std::chrono::steady_clock::now();
    SaveData save;
    EXPECT_FALSE(save.Read(bytes));
    // A loop that ran through the whole count would still return false in the end; the time limit
    // is what tells it from one that stops early.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(save.unlockedHeroines, (std::set<uint8_t>{5}));
}

TEST(SaveData, DamagedFileIsKeptAsideAndNeverOverwritten)
{
    TakeNotices();  // left by earlier tests of the process
    StderrCapture warnings;
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    // Three bytes are too few even for the version number.
    const std::vector<uint8_t> first = {9, 0, 0};
    WriteFile(path, first);

    SaveData save;
    save.SetPath(path);
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Rejected);
    EXPECT_EQ(Saved(save), Saved(SaveData()));
    EXPECT_FALSE(folder.Exists("SaveData.dat"));
    EXPECT_EQ(ReadFileBytes(path + ".bad"), first);
    EXPECT_EQ(TakeNotices(), std::vector<std::u16string>{u"セーブデータが壊れていたため、新しいゲームとして始めます。\n"
                                                         u"元のファイルは「SaveData.dat.bad」として残してあります。"});

    // Saving works after a rejected load because the damaged file has already been moved away,
    // which leaves its name free for the new game.
    ASSERT_TRUE(save.Save());
    WriteFile(path, {42});
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Rejected);
    // The second damaged file takes the next free name, .bad1, so the first one kept is not
    // overwritten.
    EXPECT_EQ(ReadFileBytes(path + ".bad"), first);
    EXPECT_EQ(ReadFileBytes(path + ".bad1"), (std::vector<uint8_t>{42}));
    TakeNotices();
    EXPECT_TRUE(warnings.Told("the damaged file is kept as")) << warnings.Said();
}

// A save of a later game is no damaged file: it stays as it is, and this game never writes it.
TEST(SaveData, NewerVersionIsKeptUntouchedAndNothingIsSaved)
{
    TakeNotices();  // left by earlier tests of the process
    StderrCapture warnings;
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    SaveData later;
    later.reinforcePoints = 12;
    // The fields are those of this version and only the number is one higher, so the number alone
    // must decide the outcome.
    const auto newer = Saved(later, SaveData::kVersion + 1);
    WriteFile(path, newer);

    SaveData save;
    save.SetPath(path);
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Newer);
    EXPECT_EQ(Saved(save), Saved(SaveData()));
    EXPECT_FALSE(save.IsSaving());
    // The record can still change in memory during play; only writing it is refused.
    save.reinforcePoints = 3;
    EXPECT_FALSE(save.Save());
    EXPECT_EQ(ReadFileBytes(path), newer);
    EXPECT_FALSE(folder.Exists("SaveData.dat.bad"));
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"「SaveData.dat」は新しいバージョン"), std::u16string::npos);

    // A version far beyond any later game's is a damaged file.
    WriteFile(path, Saved(later, 0x7fffff00));
    save.SetPath(path);
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Rejected);
    EXPECT_TRUE(folder.Exists("SaveData.dat.bad"));
    // Saving is on again, since the rejected file was moved aside and nothing at the path needs
    // protecting any more.
    EXPECT_TRUE(save.IsSaving());
    TakeNotices();
    EXPECT_TRUE(warnings.Told("comes from a newer version")) << warnings.Said();
}

// A save that cannot be read at all is handled like a damaged one: the game plays on from a new
// game and the next save cannot destroy what is there.
TEST(SaveData, UnreadableSaveIsMovedAsideWithoutThrowing)
{
    TakeNotices();  // left by earlier tests of the process
    StderrCapture warnings;
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    // This makes a folder named SaveData.dat with another folder inside. It cannot be read as a
    // file, and a rename moves it with its content, which the check for .bad/earlier shows.
    std::filesystem::create_directories(path + "/earlier");

    SaveData save;
    save.SetPath(path);
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Rejected);
    EXPECT_EQ(Saved(save), Saved(SaveData()));
    EXPECT_TRUE(folder.Exists("SaveData.dat.bad/earlier"));
    save.reinforcePoints = 3;
    ASSERT_TRUE(save.Save());
    SaveData loaded;
    loaded.SetPath(path);
    EXPECT_EQ(loaded.Load(), SaveData::LoadResult::Loaded);
    EXPECT_EQ(loaded.reinforcePoints, 3);

    // A FIFO is not waited on: it goes aside like any file that cannot be read.
    std::filesystem::remove(path);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a plain
    // open in Load would hang the test here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(loaded.Load(), SaveData::LoadResult::Rejected);
    EXPECT_TRUE(folder.Exists("SaveData.dat.bad1"));
    ASSERT_TRUE(loaded.Save());

    // A read error where nothing can be moved: reported, and nothing is written there.
    SaveData failing;
    // On Linux this file opens, but reading it from address 0 fails, and nothing under /proc can
    // be renamed. It therefore reaches the case where both the read and the move fail.
    failing.SetPath("/proc/self/mem");
    EXPECT_EQ(failing.Load(), SaveData::LoadResult::Rejected);
    EXPECT_EQ(Saved(failing), Saved(SaveData()));
    EXPECT_FALSE(failing.IsSaving());
    EXPECT_FALSE(failing.Save());
    EXPECT_TRUE(warnings.Told("cannot move \"/proc/self/mem\" aside")) << warnings.Said();
    const auto notices = TakeNotices();
    // One notice for each of the three rejected loads, in order. The first two name the kept file
    // and the last says that progress will not be saved.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_NE(notices[0].find(u"「SaveData.dat.bad」として残して"), std::u16string::npos);
    EXPECT_NE(notices[1].find(u"「SaveData.dat.bad1」として残して"), std::u16string::npos);
    EXPECT_NE(notices[2].find(u"「mem」を残しておくため、このゲームの進行状況は保存しません"), std::u16string::npos);
}

// A save file that is a link leading nowhere (its drive away) is no new game's missing file: the
// player is told, and the link stays where it is, untouched by any save of this run.
TEST(SaveData, ALinkThatLeadsNowhereIsKeptAndNothingIsSaved)
{
    TakeNotices();
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    const auto target = folder.File("away/SaveData.dat");
    // The folder "away" is never made, so the link exists while its target does not. A check that
    // follows links would take this for a missing file and start a new game.
    std::filesystem::create_symlink(target, path);

    SaveData save;
    save.SetPath(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Rejected);
    EXPECT_FALSE(save.IsSaving());
    EXPECT_FALSE(save.Save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("it is a link, kept where it is"), std::string::npos);
    // A save that ends in a rename would replace the link itself with a plain file, so both the
    // link and its target are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::read_symlink(path), target);
    EXPECT_FALSE(folder.Exists("SaveData.dat.bad"));
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"セーブデータを読み込めなかった"), std::u16string::npos);
    EXPECT_NE(notices[0].find(u"「SaveData.dat」を残しておくため、このゲームの進行状況は保存しません"),
              std::u16string::npos);
}

// A missing file is the ordinary first start: the record keeps what it held, here 4 points, rather
// than being reset, and nothing is put aside.
TEST(SaveData, MissingFileKeepsTheRecord)
{
    ScratchFolder folder;
    SaveData save;
    save.reinforcePoints = 4;
    save.SetPath(folder.File("SaveData.dat"));
    EXPECT_EQ(save.Load(), SaveData::LoadResult::Missing);
    EXPECT_EQ(save.reinforcePoints, 4);
    EXPECT_FALSE(folder.Exists("SaveData.dat.bad"));
}

// A save that stopped after writing its temporary file and before the rename leaves the last
// complete save in place; the next start removes the temporary file.
TEST(SaveData, InterruptedSaveLeavesTheOldSaveLoadable)
{
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    SaveData save;
    save.SetPath(path);
    save.reinforcePoints = 7;
    ASSERT_TRUE(save.Save());

    save.reinforcePoints = 8;
    RTS::BinaryWriter unfinished;
    save.Write(unfinished);
    auto partial = unfinished.Data();
    // Half of the bytes stand for a write that was cut off. They lie under the temporary name,
    // where Load must not look.
    partial.resize(partial.size() / 2);
    WriteFile(path + ".tmp", partial);

    SaveData loaded;
    loaded.SetPath(path);
    EXPECT_EQ(loaded.Load(), SaveData::LoadResult::Loaded);
    EXPECT_EQ(loaded.reinforcePoints, 7);
    // Removing leftovers goes through the folder's lock, so a process has to hold it first;
    // otherwise it could delete the file another one is still writing.
    const DataFolderLock lock(folder.Path().string());
    EXPECT_EQ(lock.RemoveStaleTemporaries("SaveData.dat"), std::vector<std::string>{path + ".tmp"});

    // The record still holds 8 points, so this save shows that the earlier leftover does not get
    // in the way of a later one.
    ASSERT_TRUE(save.Save());
    EXPECT_EQ(loaded.Load(), SaveData::LoadResult::Loaded);
    EXPECT_EQ(loaded.reinforcePoints, 8);
    EXPECT_FALSE(folder.Exists("SaveData.dat.tmp"));
}

// Every failed save is tried and reported on standard error, but the player hears of it once,
// until saving works again.
TEST(SaveData, FailingSavesAreToldOncePerStretch)
{
    TakeNotices();  // left by earlier tests of the process
    ScratchFolder folder;
    SaveData save;
    // The folder does not exist yet, which makes each save fail until the test creates it.
    save.SetPath(folder.File("missing-folder/SaveData.dat"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save.Save());
    EXPECT_FALSE(save.Save());
    EXPECT_EQ(TakeNotices(), std::vector<std::u16string>{u"セーブデータ「SaveData.dat」を保存できませんでした。\n"
                                                         u"保存先に書き込めないか、空きがありません。"});
    std::filesystem::create_directory(folder.File("missing-folder"));
    // One success ends the stretch of failures, so the failure after it is told to the player
    // again.
    EXPECT_TRUE(save.Save());
    std::filesystem::remove_all(folder.File("missing-folder"));
    EXPECT_FALSE(save.Save());
    EXPECT_EQ(TakeNotices().size(), 1u);
    const std::string said = testing::internal::GetCapturedStderr();
    size_t told = 0;
    // Moves on one character past each match, so each report is counted once: two failures before
    // the folder existed and one after it was removed.
    for (size_t at = said.find("cannot save to"); at != std::string::npos; at = said.find("cannot save to", at + 1))
        ++told;
    EXPECT_EQ(told, 3u) << "every failed save, on standard error";
}

TEST(SaveData, ResetKeepsSelectionAndRoomTexts)
{
    SaveData save;
    save.selectedRoute = u'T';
    save.selectedChapter = 3;
    save.roomName = u"Mine";
    save.selectedHeroine = 0;
    // Clearing the records first shows that Reset builds the opening stages anew instead of just
    // leaving them alone.
    save.stageRecords.clear();
    save.Reset();
    EXPECT_EQ(save.selectedRoute, u'T');
    EXPECT_EQ(save.selectedChapter, 3);
    EXPECT_EQ(save.roomName, u"Mine");
    EXPECT_EQ(save.selectedHeroine, 5);
    EXPECT_TRUE(save.IsStageOpen(F01Normal));
}

// Counter 5 stops at 23. The first 22 calls leave counter 0 alone, the 23rd reaches the limit and
// adds one to it, and the 24th changes neither.
TEST(SaveData, CountEventReachingALimitCountsCounterZero)
{
    SaveData save;
    for (int i = 0; i < 22; ++i) save.CountEvent(5);
    EXPECT_EQ(save.eventCounters[0], 0);
    save.CountEvent(5);
    save.CountEvent(5);
    EXPECT_EQ(save.eventCounters[5], 23);
    EXPECT_EQ(save.eventCounters[0], 1);

    save.eventCounters[0] = 18;
    save.CountEvent(0);  // reaching its own limit counts itself once more, then clamps
    EXPECT_EQ(save.eventCounters[0], 19);

    const auto before = save.eventCounters;
    testing::internal::CaptureStderr();
    // There are twenty counters, 0 to 19. An index just outside either end is reported and changes
    // nothing.
    save.CountEvent(20);
    save.CountEvent(-1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("there is no event counter -1"), std::string::npos);
    EXPECT_EQ(save.eventCounters, before);
}

// Builds a valid cleared result for the tests to vary. Heroine 5 is the one a new game has, and
// the key is cast because the result stores it signed.
StageResult Cleared(uint32_t stageId, int32_t rank, int32_t score = 100, int32_t ticks = 3000)
{
    StageResult result;
    result.cleared = true;
    result.stageKey = static_cast<int32_t>(stageId);
    result.rank = rank;
    result.score = score;
    result.elapsedTicks = ticks;
    result.heroineKind = 5;
    return result;
}

TEST(SaveData, RankStepsGiveOnePointEach)
{
    SaveData save;
    const int32_t ranks[] = {2, 3, 1, 3};
    // Points are paid for the rise over the best rank so far: 2 from nothing, then 1 for going
    // from 2 to 3, then none for a 1 and none for another 3.
    const int32_t points[] = {2, 3, 3, 3};
    for (size_t i = 0; i < std::size(ranks); ++i) {
        save.CheckAchievements(Cleared(F01Easy, ranks[i]));
        EXPECT_EQ(save.reinforcePoints, points[i]) << "result " << i;
    }
    const auto& record = save.stageRecords.at(F01Easy);
    EXPECT_TRUE(record.cleared);
    EXPECT_EQ(record.bestRank, 3);
    EXPECT_EQ(record.heroineBests.at(5).bestRank, 3);
    EXPECT_EQ(save.eventCounters[14], 1);
    EXPECT_EQ(save.eventCounters[5], 1);
}

// Online, the hosting peer gives every value of a result: one out of range records nothing at all,
// not even the notice of a low result.
TEST(SaveData, AResultOutOfRangeRecordsNothing)
{
    struct Case {
        const char* name;
        void (*spoil)(StageResult&);
    };
    const Case cases[] = {
        {"rank beyond 3", [](StageResult& r) { r.rank = 1'000'000; }},
        {"largest rank", [](StageResult& r) { r.rank = std::numeric_limits<int32_t>::max(); }},
        {"negative rank", [](StageResult& r) { r.rank = -2; }},
        {"negative score", [](StageResult& r) { r.score = -1; }},
        {"negative time", [](StageResult& r) { r.elapsedTicks = -5; }},
        {"difficulty 4", [](StageResult& r) { r.stageKey = static_cast<int32_t>(StageKey::Make(u'F', 1, 4)); }},
        {"route X", [](StageResult& r) { r.stageKey = static_cast<int32_t>(StageKey::Make(u'X', 1, 0)); }},
        {"chapter 0", [](StageResult& r) { r.stageKey = static_cast<int32_t>(StageKey::Make(u'F', 0, 0)); }},
        {"chapter 100", [](StageResult& r) { r.stageKey = static_cast<int32_t>(StageKey::Make(u'T', 100, 0)); }},
        {"heroine 22", [](StageResult& r) { r.heroineKind = 22; }},
        {"failed, rank beyond 3",
         [](StageResult& r) {
             r.cleared = false;
             r.rank = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData save;
        save.reinforcePoints = 5;
        const auto before = Saved(save);
        // Each case starts from a result that would be recorded and spoils a single value, so a
        // refusal can only come from that value.
        StageResult result = Cleared(StageKey::Make(u'F', 2, 0), 3);
        c.spoil(result);
        testing::internal::CaptureStderr();
        save.CheckAchievements(result);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("a stage result is not recorded"), std::string::npos);
        EXPECT_EQ(Saved(save), before);
    }
    // The edges of the ranges are results like any other.
    SaveData save;
    // Chapter 99, difficulty 3, rank 3 and heroine 21 are the highest values accepted, and a score
    // and time of 0 the lowest.
    StageResult edge = Cleared(StageKey::Make(u'T', 99, 3), 3, 0, 0);
    edge.heroineKind = 21;
    save.CheckAchievements(edge);
    EXPECT_EQ(save.reinforcePoints, 3);
    EXPECT_EQ(save.stageRecords.at(StageKey::Make(u'T', 99, 3)).heroineBests.at(21).bestTicks, 0);
}

// The points of a stage never pass 3, whatever rank a file left in its record, and their sum stops
// at the largest count instead of turning negative.
TEST(SaveData, ResultPointsNeitherExceedThreeAStageNorOverflow)
{
    SaveData save;
    // One below the largest count, so adding 3 would overflow, which is undefined for a signed
    // integer.
    save.reinforcePoints = std::numeric_limits<int32_t>::max() - 1;
    save.CheckAchievements(Cleared(F01Easy, 3));
    EXPECT_EQ(save.reinforcePoints, std::numeric_limits<int32_t>::max());

    SaveData damaged;
    // The plain difference from -1000 to 3 would pay 1003 points.
    damaged.stageRecords[F01Easy].bestRank = -1000;
    damaged.CheckAchievements(Cleared(F01Easy, 3));
    EXPECT_EQ(damaged.reinforcePoints, 3);
    EXPECT_EQ(damaged.stageRecords.at(F01Easy).bestRank, 3);
}

TEST(SaveData, LowResultNoticeComesOnce)
{
    SaveData save;
    StageResult failed;
    failed.stageKey = static_cast<int32_t>(F01Easy);
    save.CheckAchievements(failed);
    save.CheckAchievements(failed);
    save.CheckAchievements(Cleared(F01Easy, 1));
    EXPECT_EQ(save.messageNotices, (std::vector<int32_t>{0, 5}));
    EXPECT_TRUE(save.stageRecords.at(F01Easy).cleared);  // a failure records nothing, a low clear does
    EXPECT_EQ(save.eventCounters[14], 1);
    EXPECT_EQ(save.reinforcePoints, 1);
}

TEST(SaveData, ResultUnlocksStagesHeroinesAndTraps)
{
    SaveData save;
    auto result = Cleared(StageKey::Make(u'F', 5, 1), 3);
    result.unlockedHeroines = {0, 5};
    result.unlockedTraps = {1, 3};
    // Each entry is a stage key and the unlock bits to add to it. 3 and 4 are each only a part,
    // while 7 opens the stage at once.
    result.unlockedStages = {{static_cast<int32_t>(StageKey::Make(u'F', 6, 0)), 3},
                             {static_cast<int32_t>(StageKey::Make(u'F', 6, 2)), 4},
                             {static_cast<int32_t>(StageKey::Make(u'T', 1, 0)), 7}};
    save.CheckAchievements(result);
    EXPECT_EQ(save.messageNotices, (std::vector<int32_t>{0, 6, 7, 2}));
    // Heroine 5 was unlocked already, so only 0 is announced as new.
    EXPECT_EQ(save.newHeroineNotices, (std::vector<uint8_t>{0}));
    EXPECT_EQ(save.newTrapNotices, (std::vector<uint8_t>{1, 3}));
    EXPECT_FALSE(save.IsStageOpen(StageKey::Make(u'F', 6, 0)));
    EXPECT_TRUE(save.IsStageOpen(StageKey::Make(u'T', 1, 0)));
    EXPECT_EQ(save.selectedHeroine, 5);  // two heroines now: the choice stays
    // Trap 2 from the new game and the new 1 and 3 are put in ascending order, and the slot left
    // over is filled with 0.
    EXPECT_EQ(save.trapLoadout, (std::array<uint8_t, 4>{1, 2, 3, 0}));

    // The 4 joins the 3 stored by the first result and makes 7. If bits replaced each other
    // instead of adding up, the stage would stay shut.
    result.unlockedStages = {{static_cast<int32_t>(StageKey::Make(u'F', 6, 0)), 4}};
    save.CheckAchievements(result);
    EXPECT_TRUE(save.IsStageOpen(StageKey::Make(u'F', 6, 0)));
    EXPECT_EQ(save.messageNotices.size(), 4u);  // chapter 5 is cleared now: no second notice
}

TEST(SaveData, LoadoutIsRebuiltOnlyForFiveTrapsOrFewer)
{
    SaveData save;
    // Trap 0 is unlocked but not placed, as 0 in a slot also stands for an empty one; the other
    // four fill the loadout.
    save.unlockedTraps = {0, 2, 4, 6, 8};
    save.CheckAchievements(Cleared(F01Easy, 3));
    EXPECT_EQ(save.trapLoadout, (std::array<uint8_t, 4>{2, 4, 6, 8}));

    save.unlockedTraps = {1, 2, 3, 4, 5, 6};
    // With six traps unlocked the player's own choice must survive a result, even with two slots
    // empty.
    save.trapLoadout = {6, 5, 0, 0};
    save.CheckAchievements(Cleared(F01Easy, 3));
    EXPECT_EQ(save.trapLoadout, (std::array<uint8_t, 4>{6, 5, 0, 0}));
}

TEST(SaveData, ReinforcingSpendsPointsUpToLevelFive)
{
    SaveData save;
    save.reinforcePoints = 5;
    // A heroine's first step costs 1 and the second 2, which takes 5 points down to 2. That is too
    // few for the third, so the answer is 1 and the step is refused.
    EXPECT_EQ(save.GetPlayerReinforceCost(0, 0), 1);
    EXPECT_TRUE(save.ReinforcePlayer(0));
    EXPECT_TRUE(save.ReinforcePlayer(0));
    EXPECT_EQ(save.reinforcePoints, 2);
    EXPECT_EQ(save.CanReinforcePlayer(0), 1);
    EXPECT_FALSE(save.ReinforcePlayer(0));

    save.heroineLevels[1] = {5, 0, 0};
    EXPECT_EQ(save.CanReinforcePlayer(1), 1);  // too few points is told first
    save.reinforcePoints = 100;
    EXPECT_EQ(save.CanReinforcePlayer(1), 2);

    // Each trap step costs 3 more than the last, 40 points for all five. With 60 left, the answer
    // 2 below can only mean the highest level.
    const int32_t costs[] = {2, 5, 8, 11, 14};
    for (int32_t level = 0; level < 5; ++level) {
        EXPECT_EQ(save.GetTrapReinforceCost(4, 1), costs[level]);
        EXPECT_TRUE(save.ReinforceTrap(4, 1));
    }
    EXPECT_EQ(save.CanReinforceTrap(4, 1), 2);
    // Each trap has three levels, numbered 0 to 2, so 3 is refused.
    EXPECT_FALSE(save.ReinforceTrap(4, 3));
    EXPECT_EQ(save.GetTrapReinforceLevels(4), (SaveData::Levels{0, 5, 0}));
}

TEST(SaveData, ResetReinforcementsRefundsEveryStep)
{
    SaveData save;
    save.trapLevels[3] = {3, 0, 0};
    save.heroineLevels[2] = {2, 0, 1};
    save.ResetReinforcements();
    // Trap level 3 gives back 2 + 5 + 8 = 15, heroine level 2 gives 1 + 2 = 3, and heroine level 1
    // gives 1.
    EXPECT_EQ(save.reinforcePoints, 15 + 3 + 1);
    EXPECT_TRUE(save.trapLevels.empty() && save.heroineLevels.empty());
}

// Levels outside 0-5 in a file would make costs negative and refunds overflow.
TEST(SaveData, LevelsFromAFileStayInRange)
{
    SaveData source;
    source.trapLevels[2] = {1000000, -50, 2};
    SaveData save;
    ASSERT_TRUE(save.Read(Saved(source)));
    // Levels out of range are pulled to the nearest end and the file is still accepted, unlike the
    // damaged bytes that make Read fail.
    EXPECT_EQ(save.GetTrapReinforceLevels(2), (SaveData::Levels{5, 0, 2}));
    EXPECT_GT(save.GetTrapReinforceCost(2, 1), 0);
}

}  // namespace
