#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Whole-file reading and replacing for the files the game keeps beside it (the save and the
// option file). Nothing here throws: every failure comes back with its reason.

// Files the game keeps are far smaller; a larger one is refused rather than read into memory.
inline constexpr uint64_t kMaxKeptFileBytes = 64u << 20;

struct FileContent {
    enum class Status { Read, Missing, Unreadable };

    Status status = Status::Missing;
    std::vector<uint8_t> bytes;  // when read
    std::string problem;         // why it is unreadable: a folder of that name, a read error, ...
};

// Never waits: a FIFO or a device of that name is unreadable, not a file to wait on. A link to a
// file that is not there is unreadable too, not missing.
FileContent ReadFile(const std::string& path);

// Whether `path` itself is a symbolic link.
bool IsSymbolicLink(const std::string& path);

// The whole content of a file, or nothing when it is missing or cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
// The same, telling on standard error why a file that is there cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytesReporting(const std::string& path);

// Writes `bytes` to a temporary file of this process beside `path` ("SaveData.dat.tmp-PID-XXXXXX",
// never one another process may be writing), syncs it, renames it over `path` and syncs the
// folder, so that a crash or a power loss at any moment leaves either the old file or the new one,
// never a part of one, and two processes replacing the same file at once leave one whole file.
// False (with the reason) when any step fails; the temporary file is then removed.
bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& problem);

// Removes the temporary files that runs killed while replacing `path` left behind: those of
// processes that no longer run, and the older "path.tmp". Folders of such names stay. The names
// removed. The game calls it only while it holds the folder's lock (DataFolderLock), since a copy
// in another process namespace writes under process ids that name nothing here.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path);

// Renames a damaged or unreadable file (or folder) to `path` + ".bad", or to the first free
// ".bad1", ".bad2", ... so that an earlier one is kept too. The new name, or nothing (with the
// reason) when it cannot be moved.
std::optional<std::string> MoveAside(const std::string& path, std::string& problem);
