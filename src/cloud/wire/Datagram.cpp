/*
 * Writes and reads the clear header in front of a datagram's commands, and splits the command
 * bytes into parsed commands. A sender places the commands first and then calls finish, whose
 * checksum covers them; a receiver calls readHeader, then hands the bytes behind the header to
 * readCommands. Both directions share the checksum and take it with its own four bytes set to
 * zero. No state is kept between calls apart from the checksum's lookup table.
 */
#include "cloud/wire/Datagram.h"

#include <algorithm>

#include "cloud/wire/BigEndian.h"

namespace Cloud::Wire::Internal {

namespace {

std::array<uint32_t, 256> makeChecksumTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            // One step per bit, lowest first: for entry 128 the set bit needs seven plain shifts
            // to reach the bottom, and the eighth step then gives 0xEDB88320.
            value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

}  // namespace

void Datagram::finish(uint8_t* datagram, size_t length, const DatagramHeader& header)
{
    BigEndian::write16(datagram, header.peerID);
    datagram[2] = header.flags;
    datagram[3] = header.commandCount;
    BigEndian::write32(datagram + 4, static_cast<uint32_t>(header.sentTime));
    BigEndian::write32(datagram + 8, header.challenge);
    if (header.flags == kChecksummed) {
        // The checksum's own bytes are part of the summed range, so they must hold a fixed value
        // first; readHeader zeroes them in the same way before it compares.
        BigEndian::write32(datagram + kHeaderSize, 0);
        BigEndian::write32(datagram + kHeaderSize, checksum(datagram, length));
    }
}

Datagram::ReadError Datagram::readHeader(uint8_t* datagram, size_t length, DatagramHeader& header)
{
    if (length < kHeaderSize) {
        return ReadError::TooShort;
    }
    header.peerID = BigEndian::read16(datagram);
    header.flags = datagram[2];
    header.commandCount = datagram[3];
    header.sentTime = static_cast<int32_t>(BigEndian::read32(datagram + 4));
    header.challenge = BigEndian::read32(datagram + 8);
    if (header.flags != kChecksummed) {
        return ReadError::None;
    }
    // A datagram of 12 to 15 bytes with flags 0xCC ends here, with the header's fields already
    // filled in although the result is an error.
    if (length < kHeaderSize + kChecksumSize) {
        return ReadError::TooShort;
    }
    header.checksum = BigEndian::read32(datagram + kHeaderSize);
    BigEndian::write32(datagram + kHeaderSize, 0);
    header.computedChecksum = checksum(datagram, length);
    return header.computedChecksum == header.checksum ? ReadError::None : ReadError::Checksum;
}

void Datagram::readCommands(const uint8_t* bytes, size_t length, unsigned count, int32_t sentTime, std::vector<EnetCommand>& commands)
{
    commands.clear();
    // The count is only the sender's claim, so the reservation is also limited by how many of the
    // smallest commands the bytes could hold.
    commands.reserve(std::min<size_t>(count, length / EnetCommand::kBaseHeaderSize));
    size_t offset = 0;
    for (unsigned i = 0; i < count; ++i) {
        size_t consumed = 0;
        std::optional<EnetCommand> command = EnetCommand::read(bytes + offset, length - offset, sentTime, consumed);
        // Where the next command starts is known only from the one before it, so nothing behind an
        // unreadable command can be found; those already read are kept.
        if (!command) {
            break;
        }
        commands.push_back(std::move(*command));
        offset += consumed;
    }
}

uint32_t Datagram::checksum(const uint8_t* bytes, size_t length)
{
    // Built on the first call and then shared; C++ makes the initialisation of a local static safe
    // between threads.
    static const std::array<uint32_t, 256> table = makeChecksumTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::array<uint8_t, Datagram::kPingRequestSize> Datagram::pingRequest()
{
    std::array<uint8_t, kPingRequestSize> bytes;
    bytes.fill(0x7D);
    bytes.back() = 0x00;
    return bytes;
}

}  // namespace Cloud::Wire::Internal
