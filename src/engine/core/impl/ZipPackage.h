#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/impl/Mount.h"

struct zip;
struct zip_stat;

namespace eng::core {

// Deflate's largest ratio: one compressed byte never gives more than this many bytes.
inline constexpr uint64_t kMaxDeflateRatio = 1032;

// The most bytes an entry can give from `compressedSize` bytes of the archive with its compression
// method (zip's method number), or nullopt for a method packages do not use (they hold stored and
// deflated entries only). An entry claiming more is damaged, so nothing is ever allocated for a
// claim that its compressed bytes cannot back.
std::optional<uint64_t> MaxEntryBytes(uint64_t compressedSize, int32_t method);

// A zip package read with libzip; entries may be encrypted (AES) with the package's password.
class ZipPackage : public Mount {
public:
    // Null (with a message on standard error) when the archive cannot be opened, or when a
    // password is given and does not open the package's encrypted entries.
    static std::unique_ptr<ZipPackage> Open(const std::string& path, const std::string& password);
    ~ZipPackage() override;

    bool Contains(const std::string& key) const override;
    // Reads the entry to its end, so that its CRC or authentication code is checked: an entry
    // whose bytes were changed fails, with a message naming the package, the entry and the cause.
    bool Read(const std::string& key, std::vector<uint8_t>& bytes) override;

private:
    ZipPackage(zip* archive, std::string path, uint64_t archiveBytes);
    bool CheckPassword();
    // Fills `bytes` with the entry, a file of `kindBytes` at most; gives the reason it cannot be
    // read, or the empty text.
    std::string ReadIndex(uint64_t index, uint64_t kindBytes, std::vector<uint8_t>& bytes);
    // Why the entry's stated sizes cannot be trusted, or the empty text.
    std::string CheckSizes(const struct zip_stat& stat, uint64_t kindBytes) const;

    zip* archive_;
    std::string path_;
    uint64_t archiveBytes_;
    std::unordered_map<std::string, uint64_t> entries_;
    std::mutex mutex_;
};

}  // namespace eng::core
