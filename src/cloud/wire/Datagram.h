#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cloud/wire/EnetCommand.h"

namespace Cloud::Wire::Internal {

// The fields in front of a datagram's commands.
struct DatagramHeader {
    static constexpr uint16_t kNoPeerID = 0xFFFF;

    uint16_t peerID = kNoPeerID;
    uint8_t flags = 0;
    uint8_t commandCount = 0;
    int32_t sentTime = 0;
    uint32_t challenge = 0;
    // With flags 0xCC: the checksum the datagram carries and the one its bytes give.
    uint32_t checksum = 0;
    uint32_t computedChecksum = 0;
};

// The byte form of the reliable-UDP datagrams both ends exchange: a 12-byte header (with flags
// 0xCC a checksum behind it), then the commands back to back. The encrypted form sits on top.
class Datagram {
public:
    static constexpr size_t kMaxSize = 1200;
    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kChecksumSize = 4;
    static constexpr uint8_t kPlain = 0x00;
    static constexpr uint8_t kEncrypted = 0x01;
    static constexpr uint8_t kChecksummed = 0xCC;
    static constexpr size_t kPingRequestSize = 13;
    // A server answers a connect with its acknowledgement and the peer id it hands out, and sends
    // nothing longer than the datagram it answers: a client's datagrams are padded to this length
    // while it connects.
    static constexpr size_t kConnectSize = kHeaderSize + EnetCommand::kAckLength + EnetCommand::kConnectLength;

    // Where the commands start in a datagram of these flags.
    static size_t commandsOffset(uint8_t flags) { return flags == kChecksummed ? kHeaderSize + kChecksumSize : kHeaderSize; }

    // Writes the header in front of the `length` bytes of `datagram` (the commands already in
    // place) and, with flags 0xCC, the checksum over all of it.
    static void finish(uint8_t* datagram, size_t length, const DatagramHeader& header);

    enum class ReadError { None, TooShort, Checksum };
    // Reads the header of a plain or checksummed datagram and checks its checksum (which it zeroes
    // in `datagram` as the sum is taken over that form).
    static ReadError readHeader(uint8_t* datagram, size_t length, DatagramHeader& header);

    // Reads up to `count` commands from `bytes` into `commands`, in place of what it held (a kept
    // vector allocates nothing); stops at the first that is not whole.
    static void readCommands(const uint8_t* bytes, size_t length, unsigned count, int32_t sentTime, std::vector<EnetCommand>& commands);

    // The reflected CRC-32 with polynomial 0xEDB88320 from all ones, not inverted at the end.
    static uint32_t checksum(const uint8_t* bytes, size_t length);

    // The region ping: twelve 0x7D then 0x00, with no datagram header.
    static std::array<uint8_t, kPingRequestSize> pingRequest();
};

}  // namespace Cloud::Wire::Internal
