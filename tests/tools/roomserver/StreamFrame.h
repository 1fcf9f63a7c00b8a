#pragma once

#include <cstdint>
#include <vector>

namespace RoomServer::Testing {

// A message as one frame of a TCP client's stream: the seven-byte header, then the message.
inline std::vector<uint8_t> streamFrame(const std::vector<uint8_t>& message)
{
    const auto length = static_cast<uint32_t>(message.size() + 7);
    std::vector<uint8_t> bytes{0xFB,
                               static_cast<uint8_t>(length >> 24),
                               static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length),
                               0,
                               1};
    bytes.insert(bytes.end(), message.begin(), message.end());
    return bytes;
}

}  // namespace RoomServer::Testing
