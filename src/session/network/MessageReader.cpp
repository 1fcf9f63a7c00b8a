/*
 * Reads counts and the data behind them, with Need as the shared bounds check that latches
 * failure.
 */
#include "session/network/MessageReader.h"

namespace Network {

bool MessageReader::Need(size_t bytes)
{
    // position_ never passes size_, so the subtraction cannot wrap as position_ + bytes could.
    if (ok_ && size_ - position_ >= bytes) {
        return true;
    }
    ok_ = false;
    return false;
}

int32_t MessageReader::ReadCount(size_t itemBytes)
{
    const int32_t count = ReadInt32();
    // The sign is tested before the cast, which would make a negative count huge. Five 2-byte
    // items need 10 bytes, so 9 left fails.
    if (count < 0 || !Need(static_cast<size_t>(count) * itemBytes)) {
        ok_ = false;
        return 0;
    }
    return count;
}

std::u16string MessageReader::ReadString()
{
    const int32_t units = ReadCount(2);
    std::u16string text(static_cast<size_t>(units), u'\0');
    if (!text.empty()) {
        std::memcpy(text.data(), data_ + position_, 2 * text.size());
        position_ += 2 * text.size();
    }
    return text;
}

std::span<const uint8_t> MessageReader::ReadByteView()
{
    const size_t count = static_cast<size_t>(ReadCount(1));
    const std::span<const uint8_t> bytes(data_ + position_, count);
    position_ += count;
    return bytes;
}

std::vector<uint8_t> MessageReader::ReadBytes()
{
    const std::span<const uint8_t> bytes = ReadByteView();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace Network
