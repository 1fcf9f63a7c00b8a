#include "rts/BinaryWriter.h"

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace RTS {

void BinaryWriter::WriteString(std::u16string_view text)
{
    WriteInt32(static_cast<int32_t>(text.size()));
    const size_t end = data_.size();
    data_.resize(end + 2 * text.size());
    std::memcpy(data_.data() + end, text.data(), 2 * text.size());
}

void BinaryWriter::WriteBytes(const std::vector<uint8_t>& bytes)
{
    WriteInt32(static_cast<int32_t>(bytes.size()));
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

bool BinaryWriter::SaveToFile(const std::string& path) const
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(data_.data()), static_cast<std::streamsize>(data_.size()));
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
