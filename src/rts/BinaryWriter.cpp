#include "rts/BinaryWriter.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace RTS {

namespace {

constexpr size_t kFirstBuffer = 256;

}  // namespace

void BinaryWriter::Grow(size_t n)
{
    buffer_.resize(std::max({buffer_.capacity(), 2 * buffer_.size(), size_ + n, kFirstBuffer}));
}

void BinaryWriter::WriteString(std::u16string_view text)
{
    const int32_t count = static_cast<int32_t>(text.size());
    uint8_t* at = Extend(4 + 2 * text.size());
    std::memcpy(at, &count, 4);
    std::memcpy(at + 4, text.data(), 2 * text.size());
}

void BinaryWriter::WriteBytes(const std::vector<uint8_t>& bytes)
{
    WriteInt32(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

bool BinaryWriter::SaveToFile(const std::string& path) const
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::streamsize>(size_));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace RTS
