/*
 * Opens a zip archive read-only and hands out whole entries by key. Opening maps each usable
 * name's key to its entry index, then tries the password on an encrypted entry. A read finds the
 * index, checks the entry's claimed sizes before allocating for them, and decodes until libzip
 * confirms the end. Reads share one archive handle and so take the mutex; the map is filled by the
 * constructor and looked up outside the lock.
 */
#include "engine/core/impl/ZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/impl/PackagePath.h"

namespace eng::core {

namespace {

std::string ErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a string first, because zip_error_fini frees the text libzip returned.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Fills `bytes` from the entry and reads on to the entry's end; false (with the reason) when the
// entry fails or gives fewer or more bytes than `bytes` holds.
bool ReadToEnd(zip_file_t* file, std::vector<uint8_t>& bytes, std::string& why)
{
    uint64_t done = 0;
    // One zip_fread may give fewer bytes than asked, so reading goes on until `bytes` is full.
    while (done < bytes.size()) {
        const zip_int64_t got = zip_fread(file, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            why = zip_file_strerror(file);
            return false;
        }
        if (got == 0) {
            why = "it ends after " + std::to_string(done) + " of its " + std::to_string(bytes.size()) + " bytes";
            return false;
        }
        done += static_cast<uint64_t>(got);
    }
    // libzip checks the CRC or the authentication code only when a read reaches the end of the
    // entry, so one more read must report that end.
    uint8_t extra = 0;
    // For an empty entry the loop above does not run, and this is the only read.
    const zip_int64_t got = zip_fread(file, &extra, 1);
    if (got < 0) {
        why = zip_file_strerror(file);
        return false;
    }
    if (got > 0) {
        why = "it holds more than its stated " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

// The most bytes an entry can unpack to, judged by its compression method; no value for methods
// other than stored and deflate.
std::optional<uint64_t> MaxEntryBytes(uint64_t compressedSize, int32_t method)
{
    switch (method) {
    case ZIP_CM_STORE: return compressedSize;
    case ZIP_CM_DEFLATE:
        // Dividing the limit first keeps the multiplication from overflowing; beyond that point
        // the answer is capped at kMaxFileBytes.
        return compressedSize > kMaxFileBytes / kMaxDeflateRatio ? kMaxFileBytes : compressedSize * kMaxDeflateRatio;
    default: return std::nullopt;
    }
}

std::unique_ptr<ZipPackage> ZipPackage::Open(const std::string& path, const std::string& password)
{
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        std::fprintf(stderr, "engine: cannot open the package %s: %s\n", path.c_str(), ErrorText(error).c_str());
        return nullptr;
    }
    std::error_code sizeError;
    const uint64_t archiveBytes = std::filesystem::file_size(path, sizeError);
    // An archive size of 0 stands for unknown, and CheckSizes then leaves that bound out. From
    // here the package owns the archive, so the early return below also closes it.
    std::unique_ptr<ZipPackage> package(new ZipPackage(archive, path, sizeError ? 0 : archiveBytes));
    if (!password.empty()) {
        // Has to come before CheckPassword, since libzip uses the default password when it opens
        // an encrypted entry.
        zip_set_default_password(archive, password.c_str());
    }
    if (!package->CheckPassword()) {
        std::fprintf(stderr, "engine: %s for the package %s\n", password.empty() ? "no password" : "wrong password",
                     path.c_str());
        return nullptr;
    }
    return package;
}

ZipPackage::ZipPackage(zip* archive, std::string path, uint64_t archiveBytes)
    : archive_(archive), path_(std::move(path)), archiveBytes_(archiveBytes)
{
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name == nullptr) {
            continue;
        }
        // A name that yields no key is left out of the map, so its entry cannot be read.
        const auto key = PackagePathKey(name);
        // A folder entry ends in "/"; it names no file.
        if (key && name[0] != '\0' && name[std::char_traits<char>::length(name) - 1] != '/') {
            // When two names give the same key, the first entry stays and the later one is
            // ignored.
            entries_.emplace(*key, static_cast<uint64_t>(i));
        }
    }
}

ZipPackage::~ZipPackage()
{
    // Closes the archive without writing anything back to the file.
    zip_discard(archive_);
}

// Opening an AES entry checks the password against the entry's verifier, so opening the first
// encrypted entry tells a wrong (or missing) password at mount time rather than at the first read.
bool ZipPackage::CheckPassword()
{
    for (const auto& [key, index] : entries_) {
        zip_stat_t stat;
        // An entry that is not encrypted, or whose encryption is unknown, says nothing about the
        // password.
        if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) ||
            stat.encryption_method == ZIP_EM_NONE) {
            continue;
        }
        zip_file_t* file = zip_fopen_index(archive_, index, 0);
        if (file == nullptr) {
            return false;
        }
        zip_fclose(file);
        return true;
    }
    // With nothing found to be encrypted, a package opens with any password or none.
    return true;
}

bool ZipPackage::Contains(const std::string& key) const
{
    return entries_.contains(key);
}

// An unknown key returns false quietly and leaves `bytes` as it was; a damaged entry is reported
// and empties `bytes`.
bool ZipPackage::Read(const std::string& key, std::vector<uint8_t>& bytes)
{
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return false;
    }
    // A libzip archive must not be used by several threads at once. The lock also covers fetching
    // the name for the message.
    std::lock_guard lock(mutex_);
    const std::string why = ReadIndex(found->second, MaxFileBytes(key), bytes);
    if (!why.empty()) {
        const char* name = zip_get_name(archive_, found->second, ZIP_FL_ENC_GUESS);
        std::fprintf(stderr, "engine: the entry %s of the package %s is damaged: %s\n",
                     name != nullptr ? name : key.c_str(), path_.c_str(), why.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

// Returns the reason to refuse the entry, or an empty string when its sizes are plausible. The
// sizes are only claims made by the archive, so this has to run before memory is reserved for
// them.
std::string ZipPackage::CheckSizes(const zip_stat_t& stat, uint64_t kindBytes) const
{
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((stat.valid & needed) != needed) {
        return "its sizes are unknown";
    }
    if (stat.size > kindBytes) {
        return "it claims " + std::to_string(stat.size) + " bytes, more than a file of its kind has (" +
               std::to_string(kindBytes) + ")";
    }
    // A compressed size beyond the archive's own is a lie as well; the archive's size bounds it.
    const uint64_t compressed = archiveBytes_ > 0 ? std::min<uint64_t>(stat.comp_size, archiveBytes_) : stat.comp_size;
    const auto most = MaxEntryBytes(compressed, stat.comp_method);
    if (!most) {
        return "its compression method " + std::to_string(stat.comp_method) + " is not one packages use";
    }
    // A stored entry with 100 compressed bytes may claim 100 bytes, but not 101.
    if (stat.size > *most) {
        return "it claims " + std::to_string(stat.size) + " bytes, more than its " + std::to_string(compressed) +
               " compressed bytes can give";
    }
    return {};
}

// Returns an empty string on success, otherwise the reason. The caller must hold the mutex. After
// a failure `bytes` may be partly filled, which is why Read clears it.
std::string ZipPackage::ReadIndex(uint64_t index, uint64_t kindBytes, std::vector<uint8_t>& bytes)
{
    zip_stat_t stat;
    if (zip_stat_index(archive_, index, 0, &stat) != 0) {
        return zip_strerror(archive_);
    }
    if (auto why = CheckSizes(stat, kindBytes); !why.empty()) {
        return why;
    }
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (file == nullptr) {
        return zip_strerror(archive_);
    }
    // ReadToEnd takes the vector's size as the entry's stated length, so it must be set first.
    bytes.resize(stat.size);
    std::string why;
    const bool read = ReadToEnd(file, bytes, why);
    const int closed = zip_fclose(file);
    // The entry is closed either way, but a close error is reported only after a good read, so
    // that the first reason is kept.
    if (read && closed != 0) {
        why = ErrorText(closed);
    }
    return why;
}

}  // namespace eng::core
