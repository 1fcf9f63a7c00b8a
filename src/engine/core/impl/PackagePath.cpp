/*
 * Turns paths into the keys that the mounts are searched by, and sets a size limit for a file from
 * the extension of its key. The limits are matched in lower case, so MaxFileBytes expects a key
 * that PackagePathKey has already folded.
 */
#include "engine/core/impl/PackagePath.h"

#include "engine/core/impl/Mount.h"
#include "engine/core/impl/PcmData.h"
#include "engine/core/impl/TextureData.h"

namespace eng::core {

namespace {

constexpr uint64_t kHeaderBytes = 1u << 20;
constexpr uint64_t kDataFileBytes = 16u << 20;
constexpr uint64_t kFontFileBytes = 64u << 20;
// Four bytes for each pixel of the largest texture, plus room for headers. The first factor is
// widened so that the product is computed in 64 bits.
constexpr uint64_t kPictureFileBytes = uint64_t{kMaxTextureSide} * kMaxTextureSide * 4 + kHeaderBytes;
// 96 kHz stereo in 32-bit samples, the decoder's widest input, for its longest sound.
constexpr uint64_t kSoundFileBytes = uint64_t{96000} * 300 * PcmData::kChannels * 4 + kHeaderBytes;

struct KindLimit {
    std::string_view extension;
    uint64_t bytes;
};

constexpr KindLimit kKindLimits[] = {
    {".dat", kDataFileBytes},     {".aip", kDataFileBytes},     {".aff", kDataFileBytes},
    {".efk", kDataFileBytes},     {".txt", kDataFileBytes},     {".png", kPictureFileBytes},
    {".ogg", kSoundFileBytes},    {".wav", kSoundFileBytes},    {".ttf", kFontFileBytes},
    {".otf", kFontFileBytes},     {".ttc", kFontFileBytes},
};

}  // namespace

uint64_t MaxFileBytes(std::string_view key)
{
    for (const auto& kind : kKindLimits) {
        // A key that is nothing but an extension, such as ".png", gets the general limit.
        if (key.size() > kind.extension.size() && key.ends_with(kind.extension)) {
            return kind.bytes;
        }
    }
    return kMaxFileBytes;
}

// Splits at either slash and rebuilds the key part by part: "Data\./Img//A.PNG" yields "data",
// ".", "img", "" and "a.png", and becomes "data/img/a.png".
std::optional<std::string> PackagePathKey(std::string_view utf8Path)
{
    std::string key;
    key.reserve(utf8Path.size());
    size_t start = 0;
    while (start <= utf8Path.size()) {
        size_t end = start;
        while (end < utf8Path.size() && utf8Path[end] != '/' && utf8Path[end] != '\\') {
            ++end;
        }
        const std::string_view part = utf8Path.substr(start, end - start);
        // Only a whole part of two dots is refused; a name such as "a..b" passes.
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            if (!key.empty()) {
                key += '/';
            }
            for (const char c : part) {
                if (c == '\0') {
                    return std::nullopt;
                }
                // Bytes outside A to Z are copied unchanged, which keeps multi-byte UTF-8
                // characters intact.
                key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        start = end + 1;
    }
    if (key.empty()) {
        return std::nullopt;
    }
    return key;
}

}  // namespace eng::core
