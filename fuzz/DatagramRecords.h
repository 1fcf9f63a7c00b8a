#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"

// A plain datagram of one command with the connection's challenge.
inline std::vector<uint8_t> datagramOf(const Cloud::Wire::Internal::EnetCommand& command, uint32_t challenge)
{
    using Cloud::Wire::Internal::Datagram;
    std::vector<uint8_t> datagram(Datagram::kHeaderSize + command.serializedSize());
    command.serialize(datagram.data() + Datagram::kHeaderSize);
    Cloud::Wire::Internal::DatagramHeader header;
    header.commandCount = 1;
    header.challenge = challenge;
    Datagram::finish(datagram.data(), datagram.size(), header);
    return datagram;
}

// The datagrams a fuzz target feeds to one end of a reliable-UDP connection: records of a 16-bit
// length, a control byte and that many bytes of datagram (fewer at the end of the input). Bit 0
// of the control byte keeps the datagram's own challenge; otherwise it carries the connection's.
class DatagramRecords {
public:
    DatagramRecords(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next record; false at the end of the input.
    bool next(uint32_t challenge, uint8_t& control, std::vector<uint8_t>& datagram)
    {
        if (at_ + 3 > size_) {
            return false;
        }
        const size_t length = std::min<size_t>(Cloud::Wire::Internal::BigEndian::read16(data_ + at_), size_ - at_ - 3);
        control = data_[at_ + 2];
        datagram.assign(data_ + at_ + 3, data_ + at_ + 3 + length);
        at_ += 3 + length;
        if ((control & 1) == 0 && datagram.size() >= Cloud::Wire::Internal::Datagram::kHeaderSize) {
            Cloud::Wire::Internal::BigEndian::write32(datagram.data() + 8, challenge);
        }
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
