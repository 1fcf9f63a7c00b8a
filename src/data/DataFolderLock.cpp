#include "data/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/FileBytes.h"

// flock rather than fcntl locks: they belong to the open file, not to the process, so a second
// open in the same process is refused as a second copy's would be, and closing another
// descriptor of the file never drops them.
DataFolderLock::DataFolderLock(const std::string& folder) : folder_(folder.empty() ? std::string(".") : folder)
{
    const std::string path = folder_ + "/" + kLockFileName;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        problem_ = "cannot make " + path + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    const int error = errno;
    state_ = error == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
    problem_ = "cannot lock " + path + ": " + std::strerror(error);
    close(fd_);
    fd_ = -1;
}

DataFolderLock::~DataFolderLock()
{
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::vector<std::string> DataFolderLock::RemoveStaleTemporaries(const std::string& fileName) const
{
    if (state_ != State::Held) {
        return {};
    }
    return ::RemoveStaleTemporaries(folder_ + "/" + fileName);
}
