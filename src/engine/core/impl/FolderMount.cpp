/*
 * Serves files from a folder on disk under package-style keys. Contains and Read both go through
 * Resolve, which follows the key one path part at a time and lets FindEntry match each part to a
 * real entry. Nothing is cached, so each call sees the folder as it is then.
 */
#include "engine/core/impl/FolderMount.h"

#include <cstdio>
#include <fstream>

#include "engine/core/impl/PackagePath.h"

namespace eng::core {

namespace {

// The entry of `folder` whose key is `part`, or empty.
std::filesystem::path FindEntry(const std::filesystem::path& folder, const std::string& part)
{
    std::error_code error;
    const auto exact = folder / part;
    // An exact name saves scanning the folder.
    if (std::filesystem::exists(exact, error)) {
        return exact;
    }
    // With the error code, a folder that cannot be listed ends the loop instead of throwing.
    // Entries whose name yields no key are passed over.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto key = PackagePathKey(it->path().filename().string());
        if (key && *key == part) {
            return it->path();
        }
    }
    return {};
}

}  // namespace

std::filesystem::path FolderMount::Resolve(const std::string& key) const
{
    std::filesystem::path current = root_;
    size_t start = 0;
    while (start < key.size()) {
        // The last part has no slash after it, so npos is cut to the key's size. "a/b.png" looks
        // up "a" in the root, then "b.png" inside it.
        const size_t end = std::min(key.find('/', start), key.size());
        current = FindEntry(current, key.substr(start, end - start));
        if (current.empty()) {
            return {};
        }
        start = end + 1;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(current, error) ? current : std::filesystem::path();
}

bool FolderMount::Contains(const std::string& key) const
{
    return !Resolve(key).empty();
}

bool FolderMount::Read(const std::string& key, std::vector<uint8_t>& bytes)
{
    const auto path = Resolve(key);
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // The size is checked before the buffer is made, so an oversized file costs no memory.
    if (error || size > MaxFileBytes(key) || !in) {
        std::fprintf(stderr, "engine: cannot read %s\n", path.string().c_str());
        return false;
    }
    // istream::read turns a failing read into the stream's bad state; reading through stream
    // iterators would throw it past every caller instead.
    bytes.resize(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<uintmax_t>(in.gcount()) != size) {
        std::fprintf(stderr, "engine: cannot read %s whole\n", path.string().c_str());
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace eng::core
