#include "rts/BinaryReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace RTS {

void BinaryReader::ReadPastEnd()
{
    position_ = data_.size();
    ReportExhausted();
}

void BinaryReader::ReportExhausted()
{
    if (!reported_) {
        reported_ = true;
        std::fprintf(stderr, "BinaryReader.h: check failed: !data.empty() (read past the end of the data)\n");
    }
}

std::u16string BinaryReader::ReadString()
{
    const int32_t count = ReadInt32();
    if (count <= 0) {
        return {};
    }
    const size_t wanted = static_cast<size_t>(count);
    const size_t available = Remaining() / 2;
    const size_t units = std::min(wanted, available);
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), data_.data() + position_, 2 * units);
    position_ += 2 * units;
    if (units < wanted) {
        ReadPastEnd();  // a lone byte of a unit is dropped
    }
    return text;
}

std::vector<uint8_t> BinaryReader::ReadBytes()
{
    const int32_t count = ReadInt32();
    if (count <= 0) {
        return {};
    }
    const size_t wanted = static_cast<size_t>(count);
    const size_t available = std::min(wanted, Remaining());
    std::vector<uint8_t> bytes(data_.begin() + static_cast<std::ptrdiff_t>(position_),
                               data_.begin() + static_cast<std::ptrdiff_t>(position_ + available));
    position_ += available;
    if (available < wanted) {
        ReportExhausted();
        if (wanted - available <= kMaxZeroFill) {
            bytes.resize(wanted, 0);
        }
    }
    return bytes;
}

}  // namespace RTS
