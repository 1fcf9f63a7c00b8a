// Kills a process that saves over and over, a hundred times at random moments, and checks that
// what each kill leaves behind loads: the last complete save or the one being written, never a
// part of one, and the next start removes the unfinished temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "GameDataFiles.h"
#include "data/DataFolderLock.h"
#include "data/SaveData.h"

using namespace GameDataTest;

namespace {

constexpr int kKills = 100;
// A synced save takes about 10 ms on a disk (two syncs), far less on a memory file system; the
// kills land anywhere within a few saves.
constexpr int kMaxDelayMicroseconds = 40000;

// The child: starts as the game does (taking the folder's lock, which lets it remove a stale
// temporary file, and loading), tells the
// parent through the pipe that its saves begin, and then saves a rising number of points until it
// is killed.
int TemporaryFiles(const ScratchFolder& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        count += entry.path().filename().string().starts_with("SaveData.dat.tmp") ? 1 : 0;
    }
    return count;
}

[[noreturn]] void SaveUntilKilled(const std::string& path, int started)
{
    std::freopen("/dev/null", "w", stderr);
    const DataFolderLock lock(std::filesystem::path(path).parent_path().string());
    lock.RemoveStaleTemporaries("SaveData.dat");
    SaveData save;
    save.SetPath(path);
    save.Load();
    const char byte = 1;
    (void)::write(started, &byte, 1);
    for (;;) {
        ++save.reinforcePoints;
        save.Save();
    }
}

TEST(SaveDataKill, EverySaveThatSurvivesAKillLoads)
{
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    std::mt19937 random(25);
    int32_t lastPoints = -1;
    int killedWhileWriting = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // The delay counts from the child's first save, so that a slow start (a sanitizer's, a
        // busy machine's) does not put every kill before it.
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveUntilKilled(path, started[1]);
        }
        ::close(started[1]);
        char byte = 0;
        const bool saving = ::read(started[0], &byte, 1) == 1;
        ::close(started[0]);
        ASSERT_TRUE(saving);
        usleep(static_cast<useconds_t>(random() % kMaxDelayMicroseconds));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        killedWhileWriting += TemporaryFiles(folder) > 0 ? 1 : 0;
        const auto survivor = ReadFile(path);
        if (survivor.status == FileContent::Status::Missing && lastPoints < 0) {
            continue;  // killed before its first save
        }
        SaveData loaded;
        ASSERT_TRUE(loaded.Read(survivor.bytes)) << "after kill " << kill;
        EXPECT_GE(loaded.reinforcePoints, lastPoints) << "after kill " << kill;
        lastPoints = loaded.reinforcePoints;
    }
    EXPECT_GT(lastPoints, 0);
    std::printf("%d kills, %d of them while a save was being written; %d saves in all\n", kKills, killedWhileWriting,
                lastPoints);

    const DataFolderLock lock(folder.Path().string());
    lock.RemoveStaleTemporaries("SaveData.dat");
    SaveData next;
    next.SetPath(path);
    EXPECT_EQ(next.Load(), SaveData::LoadResult::Loaded);
    EXPECT_EQ(TemporaryFiles(folder), 0);
    EXPECT_FALSE(folder.Exists("SaveData.dat.bad"));
}

}  // namespace
