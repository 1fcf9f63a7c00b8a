/*
 * Runs the file helpers and the data folder's lock against real files, with real processes where
 * it matters. Each test works in its own scratch folder and judges the result twice: by what the
 * call returned and by what then lies in the folder, so a leftover temporary file shows as well as
 * a wrong answer. Saves go through ReplaceFile and are read back with ReadFileBytes. Forked
 * children act as further copies of the game or leave the id of an ended process for the names of
 * temporary files, and the lock decides who may clear those away.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GameDataFiles.h"
#include "data/DataFolderLock.h"
#include "data/FileBytes.h"

using namespace GameDataTest;

namespace {

using Status = FileContent::Status;

TEST(FileBytes, ReadingNeverThrowsAndTellsMissingFromUnreadable)
{
    ScratchFolder folder;
    std::ofstream(folder.File("plain")) << "abc";
    std::ofstream(folder.File("empty"));
    std::filesystem::create_directories(folder.File("folder/inside"));
    std::ofstream(folder.File("huge"));
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(folder.File("huge"), kMaxKeptFileBytes + 1);  // sparse: costs no disk
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);  // no writer: a blocking open waits for ever

    // The problem is looked for as a part of the message, so the wording around it is free.
    // "plain/below" leads through a plain file, which the system reports differently from a name
    // that is not there, yet both must come out as Missing.
    const struct {
        std::string path;
        Status status;
        const char* problem;
    } cases[] = {
        {folder.File("plain"), Status::Read, ""},
        {folder.File("empty"), Status::Read, ""},
        {folder.File("missing"), Status::Missing, ""},
        {folder.File("plain/below"), Status::Missing, ""},
        {folder.File("folder"), Status::Unreadable, "it is a folder"},
        {"/proc/self/mem", Status::Unreadable, "Input/output error"},  // a read that fails
        {folder.File("huge"), Status::Unreadable, "more than the game ever writes"},
        {folder.File("fifo"), Status::Unreadable, "it is not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto content = ReadFile(c.path);
        EXPECT_EQ(content.status, c.status);
        EXPECT_NE(content.problem.find(c.problem), std::string::npos) << content.problem;
        // The short form gives a value for Status::Read alone, so an empty file is an empty vector
        // there and not the nullopt of a missing one.
        EXPECT_EQ(ReadFileBytes(c.path).has_value(), c.status == Status::Read);
    }
    EXPECT_EQ(ReadFile(folder.File("plain")).bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

std::vector<std::string> Names(const ScratchFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileBytes, ReplacingAFolderFailsAndLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    // With something inside it the folder cannot be replaced by a file, which makes the save fail
    // at its last step.
    std::filesystem::create_directories(folder.File("Config.dat/inside"));
    std::string problem;
    EXPECT_FALSE(ReplaceFile(folder.File("Config.dat"), std::vector<uint8_t>{1, 2}, problem));
    EXPECT_FALSE(problem.empty());
    // The listing holds the target's name alone: the failed save took its own temporary file away
    // again.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Config.dat"});
    EXPECT_TRUE(folder.Exists("Config.dat/inside"));

    EXPECT_TRUE(ReplaceFile(folder.File("Other.dat"), std::vector<uint8_t>{1, 2}, problem)) << problem;
    EXPECT_EQ(ReadFileBytes(folder.File("Other.dat")), (std::vector<uint8_t>{1, 2}));
}

// Two copies of the game saving at the same moments: each save succeeds, and a reader only ever
// finds one writer's whole file.
TEST(FileBytes, TwoProcessesReplacingOneFileLeaveOneWholeFileEachTime)
{
    ScratchFolder folder;
    const auto path = folder.File("SaveData.dat");
    constexpr int kSaves = 300;
    std::vector<pid_t> writers;
    for (uint8_t writer = 1; writer <= 2; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            // Writer 1 starts with 1500 bytes, then 1537, and save 95 wraps round to 1015; lengths
            // stay within 1000 to 4999. Each byte holds the writer's number, which lets the reader
            // see a mixture.
            for (int save = 0; save < kSaves; ++save) {
                // Lengths differ from save to save, so a file cut or overwritten in part shows.
                const std::vector<uint8_t> bytes(1000 + (save * 37 + writer * 500) % 4000, writer);
                std::string problem;
                // Failures are counted because a failed expectation in the child would not reach
                // the parent's test result.
                failures += ReplaceFile(path, bytes, problem) ? 0 : 1;
            }
            // _exit skips the destructors, so the child does not delete the scratch folder under
            // the other processes. An exit status keeps eight bits: 256 failures would read as 0,
            // a success, without the limit of 255.
            _exit(std::min(failures, 255));
        }
        writers.push_back(child);
    }
    int reads = 0;
    int mixed = 0;
    // Reads for as long as a writer lives: each pass reads once and then counts anew who still
    // runs. Before the first save is in place there is no file, and that pass counts no read.
    for (size_t running = writers.size(); running > 0;) {
        if (const auto bytes = ReadFileBytes(path)) {
            ++reads;
            // 1000 bytes is the shortest either writer saves, so an empty or shorter file counts
            // as mixed, as does one whose bytes differ.
            const bool whole = bytes->size() >= 1000 && std::all_of(bytes->begin(), bytes->end(), [&](uint8_t b) {
                return b == bytes->front();
            });
            mixed += whole ? 0 : 1;
        }
        running = 0;
        for (pid_t& writer : writers) {
            int status = 0;
            // WNOHANG returns at once while the child still runs, so the reading goes on. An ended
            // writer is set to 0 and skipped from then on, as waitpid takes 0 for a whole process
            // group.
            if (writer != 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves that failed: " << WEXITSTATUS(status);
                writer = 0;
            }
            running += writer != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    // Without one successful read, the check for mixed files would pass having seen nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"SaveData.dat"});
}

// A run killed while saving leaves its temporary file; the next start removes it, but never one a
// running copy is still writing, nor a folder of such a name, which only is stepped around.
TEST(FileBytes, OnlyTemporariesOfEndedProcessesAreRemoved)
{
    ScratchFolder folder;
    const pid_t ended = EndedProcess();
    const std::string endedName = "SaveData.dat.tmp-" + std::to_string(ended) + "-a1b2c3";
    const std::string liveName = "SaveData.dat.tmp-" + std::to_string(getpid()) + "-d4e5f6";
    const std::string endedFolder = "SaveData.dat.tmp-" + std::to_string(ended) + "-folder";
    // The bare ".tmp" name carries no process id and goes too. "Config.dat.tmp" belongs to another
    // file, and "12x" is no process id, so both stay.
    for (const auto& name : {std::string("SaveData.dat.tmp"), endedName, liveName, std::string("Config.dat.tmp"),
                             std::string("SaveData.dat.tmp-12x-abcdef")}) {
        std::ofstream(folder.File(name)) << "cut off";
    }
    std::filesystem::create_directories(folder.File(endedFolder + "/inside"));

    auto removed = RemoveStaleTemporaries(folder.File("SaveData.dat"));
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{folder.File("SaveData.dat.tmp"), folder.File(endedName)}));
    std::vector<std::string> kept = {"Config.dat.tmp", "SaveData.dat.tmp-12x-abcdef", endedFolder, liveName};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(folder), kept);

    // A folder now sits on the bare temporary name, and the save must succeed all the same.
    std::filesystem::create_directories(folder.File("SaveData.dat.tmp/inside"));
    std::string problem;
    EXPECT_TRUE(ReplaceFile(folder.File("SaveData.dat"), std::vector<uint8_t>{7}, problem)) << problem;
    EXPECT_EQ(ReadFileBytes(folder.File("SaveData.dat")), std::vector<uint8_t>{7});
}

// A copy in another process namespace writes under process ids that name nothing here: only the
// holder of the folder's lock, beside which no other copy writes, removes temporary files.
TEST(DataFolderLock, OnlyItsHolderRemovesStaleTemporaries)
{
    ScratchFolder folder;
    const pid_t ended = EndedProcess();
    const std::string name = "SaveData.dat.tmp-" + std::to_string(ended) + "-a1b2c3";
    std::ofstream(folder.File(name)) << "being written";
    {
        // Both objects live in this one process, so the lock must tell holders apart by object and
        // not by process. The second gets no lock and removes nothing, though the id in the name
        // has ended.
        const DataFolderLock holder(folder.Path().string());
        const DataFolderLock second(folder.Path().string());
        EXPECT_TRUE(second.RemoveStaleTemporaries("SaveData.dat").empty());
        EXPECT_TRUE(folder.Exists(name));
    }
    const DataFolderLock nowhere(folder.File("missing"));
    EXPECT_TRUE(nowhere.RemoveStaleTemporaries("SaveData.dat").empty());
    // The first holder was released at the end of its block, so this one gets the lock and the
    // same file now goes.
    const DataFolderLock holder(folder.Path().string());
    EXPECT_EQ(holder.RemoveStaleTemporaries("SaveData.dat"), std::vector<std::string>{folder.File(name)});
}

TEST(DataFolderLock, ASecondCopyIsRefusedUntilTheFirstEnds)
{
    using State = DataFolderLock::State;
    ScratchFolder folder;
    {
        const DataFolderLock first(folder.Path().string());
        EXPECT_EQ(first.GetState(), State::Held);
        const DataFolderLock second(folder.Path().string());
        EXPECT_EQ(second.GetState(), State::HeldByAnother);
    }
    // Destroying the first object is enough to free the folder; a file left behind by the lock
    // must not count as a holder.
    EXPECT_EQ(DataFolderLock(folder.Path().string()).GetState(), State::Held);
    const DataFolderLock nowhere(folder.File("missing"));
    EXPECT_EQ(nowhere.GetState(), State::Unavailable);
    EXPECT_NE(nowhere.Problem().find("missing"), std::string::npos) << nowhere.Problem();
}

}  // namespace
