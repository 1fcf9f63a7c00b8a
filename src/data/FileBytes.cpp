#include "data/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

// The problem of a descriptor that does not hold a readable file of a kept size, or the empty text.
std::string CheckPlainFile(int fd, uint64_t& size)
{
    struct stat info{};
    if (fstat(fd, &info) != 0) {
        return ErrorText(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder";
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a plain file";
    }
    size = static_cast<uint64_t>(info.st_size);
    if (size > kMaxKeptFileBytes) {
        return "it is " + std::to_string(size) + " bytes long, far more than the game ever writes";
    }
    return {};
}

// Reads to the end of the file; the size from fstat is only a first guess (files under /proc
// claim 0 and a file may grow while it is read).
std::string ReadAll(int fd, uint64_t size, std::vector<uint8_t>& bytes)
{
    bytes.resize(size > 0 ? size : 4096);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() >= kMaxKeptFileBytes) {
                return "it is longer than the game ever writes";
            }
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return ErrorText(errno);
        }
        if (got == 0) {
            bytes.resize(done);
            return {};
        }
        done += static_cast<size_t>(got);
    }
}

bool WriteAll(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Makes the folder's entry of a renamed file durable. Some file systems cannot sync a folder
// (EINVAL); they keep their entries durable on their own.
std::string SyncFolderOf(const std::string& path)
{
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open its folder to sync it: " + ErrorText(errno);
    }
    std::string problem;
    if (fsync(fd) != 0 && errno != EINVAL) {
        problem = "cannot sync its folder: " + ErrorText(errno);
    }
    close(fd);
    return problem;
}

constexpr const char* kTemporaryMark = ".tmp-";

// Makes, writes and syncs this process's temporary file for `path`. Its name carries the process
// id, so that a later run tells a live writer's file from a stale one, and a random part, so that
// whatever a former run left under a name (even a folder) never stands in the way. The reason
// when that fails; `temporary` names the file made, if any.
std::string WriteTemporary(const std::string& path, std::span<const uint8_t> bytes, std::string& temporary)
{
    std::string pattern = path + kTemporaryMark + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return "cannot create a temporary file beside it: " + ErrorText(errno);
    }
    temporary = pattern;
    std::string problem;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
        problem = "cannot write " + temporary + ": " + ErrorText(errno);
    }
    if (close(fd) != 0 && problem.empty()) {
        problem = "cannot write " + temporary + ": " + ErrorText(errno);
    }
    return problem;
}

// Whether `name` is a temporary file of `base` that no running process writes: the older fixed
// name, or one whose process id names no process.
bool IsStaleTemporaryName(const std::string& name, const std::string& base)
{
    if (name == base + ".tmp") {
        return true;
    }
    const std::string prefix = base + kTemporaryMark;
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash || dash > 9) {
        return false;
    }
    const pid_t writer = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    return kill(writer, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool IsSymbolicLink(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

FileContent ReadFile(const std::string& path)
{
    FileContent content;
    // Opening a FIFO without a writer would block until one comes.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            content.status = FileContent::Status::Unreadable;
            content.problem = ErrorText(error);
        } else if (IsSymbolicLink(path)) {
            // A link whose file is away (a drive not mounted) is not a file never written.
            std::error_code ignored;
            content.status = FileContent::Status::Unreadable;
            content.problem =
                "it is a link to \"" + std::filesystem::read_symlink(path, ignored).string() + "\", which is not there";
        }
        return content;
    }
    uint64_t size = 0;
    content.problem = CheckPlainFile(fd, size);
    if (content.problem.empty()) {
        content.problem = ReadAll(fd, size, content.bytes);
    }
    close(fd);
    content.status = content.problem.empty() ? FileContent::Status::Read : FileContent::Status::Unreadable;
    if (!content.problem.empty()) {
        content.bytes.clear();
    }
    return content;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path)
{
    auto content = ReadFile(path);
    if (content.status != FileContent::Status::Read) {
        return std::nullopt;
    }
    return std::move(content.bytes);
}

std::optional<std::vector<uint8_t>> ReadFileBytesReporting(const std::string& path)
{
    auto content = ReadFile(path);
    if (content.status == FileContent::Status::Unreadable) {
        std::fprintf(stderr, "%s cannot be read: %s\n", path.c_str(), content.problem.c_str());
    }
    if (content.status != FileContent::Status::Read) {
        return std::nullopt;
    }
    return std::move(content.bytes);
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& problem)
{
    std::string temporary;
    problem = WriteTemporary(path, bytes, temporary);
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = "cannot put it in place: " + ErrorText(errno);
    }
    if (!problem.empty()) {
        if (!temporary.empty()) {
            unlink(temporary.c_str());
        }
        return false;
    }
    problem = SyncFolderOf(path);
    return problem.empty();
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& path)
{
    const std::string base = std::filesystem::path(path).filename().string();
    std::vector<std::string> removed;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(FolderOf(path), error), end; !error && entry != end;
         entry.increment(error)) {
        const auto& found = entry->path();
        struct stat info{};
        if (IsStaleTemporaryName(found.filename().string(), base) && lstat(found.c_str(), &info) == 0 &&
            !S_ISDIR(info.st_mode) && unlink(found.c_str()) == 0) {
            removed.push_back(found.string());
        }
    }
    return removed;
}

std::optional<std::string> MoveAside(const std::string& path, std::string& problem)
{
    std::string aside = path + ".bad";
    std::error_code error;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++n) {
        aside = path + ".bad" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        problem = ErrorText(errno);
        return std::nullopt;
    }
    return aside;
}
