#pragma once

#include <string>
#include <vector>

// Keeps a second copy of the game from writing the player's files while this one runs (two
// windows on one desktop share the data folder): an exclusive lock on kLockFileName in the folder,
// held while the object lives and let go by the system when the process ends, however it ends.
class DataFolderLock {
public:
    static constexpr const char* kLockFileName = "Game.lock";

    enum class State {
        Held,           // this copy may write the folder's files
        HeldByAnother,  // another copy runs on the folder: this one must not write
        Unavailable,    // no lock can be made there (a read-only folder): nothing to guard
    };

    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return state_; }
    // Why the lock is unavailable, for standard error.
    const std::string& Problem() const { return problem_; }

    // Removes what saves cut off by a kill left of the folder's file of that name (its stale
    // temporary files), only while this copy holds the lock: no other copy then writes there, so
    // a temporary file whose process id names no process here is not a live one of a copy in
    // another process namespace (a sandbox sharing the folder). The paths removed.
    std::vector<std::string> RemoveStaleTemporaries(const std::string& fileName) const;

private:
    std::string folder_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string problem_;
};
