/*
 * Looks files up across an ordered list of mounts, each a zip package or a folder. A path is first
 * turned into a normalised key, then the mounts are asked in the order they were added, and the
 * first that contains the key answers. Whole files come back as byte vectors, or wrapped in a
 * counted object that owns them.
 */
#include "engine/core/impl/PackageFileSystem.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/impl/Counted.h"
#include "engine/core/impl/FolderMount.h"
#include "engine/core/impl/PackagePath.h"
#include "engine/core/impl/Utf.h"
#include "engine/core/impl/ZipPackage.h"

namespace eng::core {

namespace {

class StaticFileImpl : public Counted<StaticFile> {
public:
    StaticFileImpl(std::vector<uint8_t> bytes, std::u16string path) : bytes_(std::move(bytes)), path_(std::move(path)) {}
    const uint8_t* GetData() const override { return bytes_.data(); }
    int32_t GetSize() const override { return static_cast<int32_t>(bytes_.size()); }
    std::u16string GetPath() const override { return path_; }

private:
    std::vector<uint8_t> bytes_;
    std::u16string path_;
};

}  // namespace

bool PackageFileSystem::AddPackage(const std::u16string& path, const std::u16string& password)
{
    auto package = ZipPackage::Open(ToUtf8(path), ToUtf8(password));
    if (!package) {
        return false;
    }
    mounts_.push_back(std::move(package));
    return true;
}

bool PackageFileSystem::AddPackage(const std::u16string& path)
{
    return AddPackage(path, u"");
}

bool PackageFileSystem::AddRootDirectory(const std::u16string& path)
{
    const std::filesystem::path folder(ToUtf8(path));
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a missing or unreadable folder
    // ends in the refusal below.
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "engine: cannot mount the folder %s\n", folder.string().c_str());
        return false;
    }
    mounts_.push_back(std::make_unique<FolderMount>(folder));
    return true;
}

void PackageFileSystem::ClearMounts()
{
    mounts_.clear();
}

bool PackageFileSystem::Exists(const std::u16string& path) const
{
    const auto key = PackagePathKey(ToUtf8(path));
    if (!key) {
        return false;
    }
    for (const auto& mount : mounts_) {
        if (mount->Contains(*key)) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<uint8_t>> PackageFileSystem::ReadAll(const std::u16string& path, bool quiet)
{
    const auto key = PackagePathKey(ToUtf8(path));
    if (key) {
        for (const auto& mount : mounts_) {
            if (mount->Contains(*key)) {
                std::vector<uint8_t> bytes;
                if (mount->Read(*key, bytes)) {
                    return bytes;
                }
                // The first mount that contains the key decides. A failed read there does not fall
                // through to later mounts, so a file that shadows another is never silently
                // replaced by it. The message below covers only paths without a key or that no
                // mount contains.
                return std::nullopt;
            }
        }
    }
    if (!quiet) {
        std::fprintf(stderr, "engine: no file \"%s\"\n", ToUtf8(path).c_str());
    }
    return std::nullopt;
}

StaticFile* PackageFileSystem::CreateStaticFile(const std::u16string& path)
{
    // ReadAll is not quiet here, so a missing file is reported before null is returned. The object
    // keeps the path as the caller spelled it, not the key.
    auto bytes = ReadAll(path);
    return bytes ? new StaticFileImpl(std::move(*bytes), path) : nullptr;
}

}  // namespace eng::core
