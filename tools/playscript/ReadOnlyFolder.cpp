/*
 * Takes write access to a folder away for as long as an object lives and gives it back in the
 * destructor. The write bits go first, and a probe file then shows whether that was enough; the
 * immutable flag is set only when the probe could still be made. Make creates the object before
 * its first change, so a failure after that also runs the destructor and restores the permissions.
 */
#include "ReadOnlyFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlayScript {

namespace fs = std::filesystem;

namespace {

// Whether a file can be made in the folder (it is removed again at once).
bool CanWriteIn(const fs::path& folder)
{
    const fs::path probe = folder / ".playscript_probe";
    // O_EXCL refuses a name that already exists, so the unlink below removes only a file made
    // here.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// Sets or clears the folder's immutable flag; the reason when that fails.
std::string SetImmutable(const fs::path& folder, bool on)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    int flags = 0;
    std::string problem;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        problem = std::strerror(errno);
    } else {
        // FS_IOC_SETFLAGS replaces the whole set, so the flags read above are written back with
        // one bit changed.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
            problem = std::strerror(errno);
        }
    }
    close(fd);
    return problem;
}

}  // namespace

std::unique_ptr<ReadOnlyFolder> ReadOnlyFolder::Make(const fs::path& folder)
{
    std::error_code error;
    const fs::perms permissions = fs::status(folder, error).permissions();
    std::unique_ptr<ReadOnlyFolder> made(new ReadOnlyFolder(folder, permissions));
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
    if (!CanWriteIn(folder)) {
        return made;
    }
    if (const std::string problem = SetImmutable(folder, true); !problem.empty()) {
        std::fprintf(stderr, "playscript: cannot make %s read-only: %s\n", folder.c_str(), problem.c_str());
        return nullptr;
    }
    made->immutable_ = true;
    return made;
}

ReadOnlyFolder::ReadOnlyFolder(fs::path folder, fs::perms permissions)
    : folder_(std::move(folder)), permissions_(permissions)
{
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The flag has to go first: the kernel refuses to change the permissions of an immutable
    // folder, even for root.
    if (immutable_) {
        SetImmutable(folder_, false);
    }
    std::error_code error;
    fs::permissions(folder_, permissions_, fs::perm_options::replace, error);
}

}  // namespace PlayScript
