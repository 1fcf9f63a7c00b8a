#include "engine/core/impl/ZipPackage.h"

#include <zip.h>

#include <cstdio>

#include "engine/core/impl/PackagePath.h"

namespace eng::core {

std::unique_ptr<ZipPackage> ZipPackage::Open(const std::string& path, const std::string& password)
{
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        std::fprintf(stderr, "engine: cannot open the package %s: %s\n", path.c_str(), zip_error_strerror(&details));
        zip_error_fini(&details);
        return nullptr;
    }
    std::unique_ptr<ZipPackage> package(new ZipPackage(archive, path));
    if (!password.empty()) {
        zip_set_default_password(archive, password.c_str());
    }
    if (!package->CheckPassword()) {
        std::fprintf(stderr, "engine: %s for the package %s\n", password.empty() ? "no password" : "wrong password",
                     path.c_str());
        return nullptr;
    }
    return package;
}

ZipPackage::ZipPackage(zip* archive, std::string path) : archive_(archive), path_(std::move(path))
{
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name == nullptr) {
            continue;
        }
        const auto key = PackagePathKey(name);
        // A folder entry ends in "/"; it names no file.
        if (key && name[0] != '\0' && name[std::char_traits<char>::length(name) - 1] != '/') {
            entries_.emplace(*key, static_cast<uint64_t>(i));
        }
    }
}

ZipPackage::~ZipPackage()
{
    zip_discard(archive_);
}

// Opening an AES entry checks the password against the entry's verifier, so opening the first
// encrypted entry tells a wrong (or missing) password at mount time rather than at the first read.
bool ZipPackage::CheckPassword()
{
    for (const auto& [key, index] : entries_) {
        zip_stat_t stat;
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
    return true;
}

bool ZipPackage::Contains(const std::string& key) const
{
    return entries_.contains(key);
}

bool ZipPackage::Read(const std::string& key, std::vector<uint8_t>& bytes)
{
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!ReadIndex(found->second, bytes)) {
        std::fprintf(stderr, "engine: cannot read %s from %s: %s\n", key.c_str(), path_.c_str(),
                     zip_strerror(archive_));
        return false;
    }
    return true;
}

bool ZipPackage::ReadIndex(uint64_t index, std::vector<uint8_t>& bytes)
{
    zip_stat_t stat;
    if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxFileBytes) {
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (file == nullptr) {
        return false;
    }
    bytes.resize(stat.size);
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t got = zip_fread(file, bytes.data() + done, stat.size - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<zip_uint64_t>(got);
    }
    // Closing checks the entry's CRC or authentication code.
    const bool closed = zip_fclose(file) == 0;
    return closed && done == stat.size;
}

}  // namespace eng::core
