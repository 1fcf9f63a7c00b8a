#include "data/FileBytes.h"

#include <fcntl.h>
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

// Makes the folder's entry of a renamed file durable. Some file systems cannot sync a folder
// (EINVAL); they keep their entries durable on their own.
std::string SyncFolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// Writes and syncs the temporary file; the reason when that fails.
std::string WriteTemporary(const std::string& temporary, std::span<const uint8_t> bytes)
{
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot create " + temporary + ": " + ErrorText(errno);
    }
    std::string problem;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
        problem = "cannot write " + temporary + ": " + ErrorText(errno);
    }
    if (close(fd) != 0 && problem.empty()) {
        problem = "cannot write " + temporary + ": " + ErrorText(errno);
    }
    return problem;
}

}  // namespace

FileContent ReadFile(const std::string& path)
{
    FileContent content;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            content.status = FileContent::Status::Unreadable;
            content.problem = ErrorText(error);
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

std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }

bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& problem)
{
    const std::string temporary = TemporaryPath(path);
    problem = WriteTemporary(temporary, bytes);
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = "cannot put it in place: " + ErrorText(errno);
    }
    if (!problem.empty()) {
        unlink(temporary.c_str());
        return false;
    }
    problem = SyncFolderOf(path);
    return problem.empty();
}

bool RemoveStaleTemporary(const std::string& path)
{
    const std::string temporary = TemporaryPath(path);
    struct stat info{};
    return lstat(temporary.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && unlink(temporary.c_str()) == 0;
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
