/*
 * Builds a zip archive with libzip: opening it discards the contents of an existing file, the
 * entries are then added one by one, and closing writes the result. Once the archive is open, a
 * failure at any step discards it.
 */
#include "engine/core/impl/PackageWriter.h"

#include <zip.h>

#include <cstdio>

namespace eng::core {

bool WritePackage(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                  const std::string& password)
{
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        std::fprintf(stderr, "cannot create the package %s (libzip error %d)\n", path.c_str(), error);
        return false;
    }
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        // libzip reads the buffers when the archive is closed; `entries` outlives that.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // Without the overwrite flag libzip refuses a name that is already in the archive, so
        // duplicate entries fail the whole package.
        const zip_int64_t index = source != nullptr ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns the source only after a successful add; until then it must be freed
            // here.
            zip_source_free(source);
            ok = false;
            break;
        }
        if (!password.empty() &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()) != 0) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "cannot fill the package %s: %s\n", path.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "cannot write the package %s: %s\n", path.c_str(), zip_strerror(archive));
        // A failed close leaves the archive open, so it still supplies the error text above and
        // must then be discarded.
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace eng::core
