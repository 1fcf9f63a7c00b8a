#pragma once

#include <filesystem>
#include <memory>

namespace PlayScript {

// The game's folder made read-only for a run, and writable again when this goes (so that it can
// be removed). Taking away the write bits does not stop root, so when a file can still be made
// there the folder is also marked immutable, which binds root too.
class ReadOnlyFolder {
public:
    // Null, with the reason on standard error, when the folder stays writable.
    static std::unique_ptr<ReadOnlyFolder> Make(const std::filesystem::path& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    ReadOnlyFolder(std::filesystem::path folder, std::filesystem::perms permissions);

    std::filesystem::path folder_;
    std::filesystem::perms permissions_;
    bool immutable_ = false;
};

}  // namespace PlayScript
