/*
 * Pins the wire format of commands and datagrams against bytes written out by hand. Commands are
 * built and serialized into buffers of their exact size, and literal input is read back together
 * with the number of bytes it used up. Fragment fields and the checksum are then tried with one
 * value off at a time where possible. Multi-byte integers in the expected bytes are big-endian,
 * and many rows sit right at the edge of a length rule.
 */
#include "cloud/wire/Datagram.h"

#include <gtest/gtest.h>

#include "cloud/wire/HexBytes.h"

namespace Cloud::Wire::Internal {

namespace {

using Bytes = std::vector<uint8_t>;
using Testing::hex;

// The serializer gets a bare pointer and no length, so the buffer must already hold
// serializedSize() bytes. The two methods have to agree: a command that wrote more than it
// announced would run past the vector.
Bytes serialized(const EnetCommand& command)
{
    Bytes bytes(command.serializedSize());
    command.serialize(bytes.data());
    return bytes;
}

TEST(Datagram, CommandsWriteTheirExactBytes)
{
    // The argument 20 comes out as 00 00 00 14, the third word of the body. The length field 2C is
    // 44: 12 header bytes plus 32 of body.
    EnetCommand connect = EnetCommand::connect(20);
    connect.reliableSequenceNumber = 1;
    EXPECT_EQ(serialized(connect), hex("02 FF 01 04 00 00 00 2C 00 00 00 01"
                                       " 00 00 04 B0 00 00 80 00 00 00 00 14 00 00 00 00"
                                       " 00 00 00 00 00 00 02 02 00 00 00 88 00 00 00 13"));

    // An acknowledgement takes its body from the command it answers: 7 and 5 become its last two
    // words, while its own sequence number stays 0. Length 14 hex is 20, the header plus those two
    // words.
    EnetCommand received = EnetCommand::make(CommandType::SendReliable);
    received.reliableSequenceNumber = 7;
    received.sentTime = 5;
    EXPECT_EQ(serialized(EnetCommand::acknowledgement(received)), hex("01 00 00 04 00 00 00 14 00 00 00 00 00 00 00 07 00 00 00 05"));

    struct Disconnect {
        bool connected;
        bool dropped;
        uint8_t flags;
        uint8_t reason;
    };
    // A connected peer gets flags 1, the other two cases 2. The reason byte is 4 unless the
    // connection was dropped, which makes it 2.
    for (const Disconnect& d : {Disconnect{true, false, 1, 4}, {false, true, 2, 2}, {false, false, 2, 4}}) {
        const EnetCommand command = EnetCommand::disconnect(d.connected, d.dropped);
        EXPECT_EQ(command.commandFlags, d.flags);
        EXPECT_EQ(command.reservedByte, d.reason);
    }
}

TEST(Datagram, ReadsWholeCommandsOnly)
{
    struct Case {
        const char* name;
        const char* bytes;
        bool read;
        size_t consumed;
        size_t payload;
    };
    // The length field is not trusted alike for every type. Verify connect says 12 yet takes 44,
    // and type 63 says 256 yet takes 12, leaving AA BB for the next command. Elsewhere the field
    // decides: 0E is 14, so two payload bytes follow the header and FF stays unread, while 0B is
    // 11, less than a header, and FF FF FF F0 is -16 as a signed number.
    const Case cases[] = {
        {"verify connect takes 44 whatever its length says", "03 FF 01 04 00 00 00 0C 00 00 00 01 00 07 "
                                                            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         true, 44, 32},
        {"verify connect cut short", "03 FF 01 04 00 00 00 2C 00 00 00 01 00 07", false, 0, 0},
        {"unknown type takes 12", "63 00 01 04 00 00 01 00 00 00 00 01 AA BB", true, 12, 0},
        {"unreliable of length 16 is empty", "07 00 00 04 00 00 00 10 00 00 00 00 00 00 00 03", true, 16, 0},
        {"reliable with its payload", "06 00 01 04 00 00 00 0E 00 00 00 02 F3 01 FF", true, 14, 2},
        {"length below the header", "06 00 01 04 00 00 00 0B 00 00 00 02 F3 01", false, 0, 0},
        {"length beyond the datagram", "06 00 01 04 00 00 00 0F 00 00 00 02 F3 01", false, 0, 0},
        {"negative length", "08 00 01 04 FF FF FF F0 00 00 00 02 F3 01", false, 0, 0},
        {"fewer bytes than a header", "06 00 01 04 00 00 00 0C 00 00", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = hex(c.bytes);
        size_t consumed = 0;
        const std::optional<EnetCommand> command = EnetCommand::read(bytes.data(), bytes.size(), 9, consumed);
        ASSERT_EQ(command.has_value(), c.read);
        if (command) {
            EXPECT_EQ(consumed, c.consumed);
            EXPECT_EQ(command->payload.size(), c.payload);
            // The 9 is the argument given to read, not something found in the bytes: a command
            // inherits its sent time from the datagram around it.
            EXPECT_EQ(command->sentTime, 9);
        }
    }
}

TEST(Datagram, FragmentFieldsMustPlaceThePieceInsideItsGroup)
{
    struct Case {
        const char* name;
        int32_t start, count, number, total, offset, sequence;
        size_t payload;
        bool valid;
    };
    // The first row fits exactly: sequence 4 + 2 = 6 and end 2302 + 198 = 2500. The rest must
    // fail, such as 2400 + 198 = 2598 past the end, or sequence 6 where 4 + 1 = 5 belongs. In the
    // last row 2401 is one byte more than two pieces of 1200 hold.
    const Case cases[] = {
        {"last piece", 4, 3, 2, 2500, 2302, 6, 198, true},
        {"number equal to the count", 4, 3, 3, 2500, 2302, 7, 198, false},
        {"no pieces", 4, 0, 0, 2500, 0, 4, 10, false},
        {"offset at the end", 4, 3, 1, 2500, 2500, 5, 0, false},
        {"payload past the end", 4, 3, 2, 2500, 2400, 6, 198, false},
        {"negative offset", 4, 3, 1, 2500, -5, 5, 10, false},
        {"above the cap", 4, 3, 1, EnetCommand::kMaxMessageLength + 1, 0, 5, 10, false},
        {"out of its sequence place", 4, 3, 1, 2500, 1151, 6, 10, false},
        {"more pieces than bytes", 4, 3000, 1, 2500, 1, 5, 1, false},
        {"more bytes than its pieces carry", 4, 2, 1, 2401, 1200, 5, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnetCommand fragment = EnetCommand::make(CommandType::SendFragment);
        fragment.startSequenceNumber = c.start;
        fragment.fragmentCount = c.count;
        fragment.fragmentNumber = c.number;
        fragment.totalLength = c.total;
        fragment.fragmentOffset = c.offset;
        fragment.reliableSequenceNumber = c.sequence;
        fragment.payload.assign(c.payload, 0);
        EXPECT_EQ(fragment.fragmentFieldsValid(), c.valid);
    }
}

TEST(Datagram, ChecksumCoversTheWholeDatagram)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    // This is CRC-32 without the usual final inversion: the common result for abc is 352441C2, and
    // its complement is CADBBE3D.
    EXPECT_EQ(Datagram::checksum(abc, 3), 0xCADBBE3Du);

    Bytes datagram(Datagram::commandsOffset(Datagram::kChecksummed) + 12, 0x5A);
    DatagramHeader header;
    header.flags = Datagram::kChecksummed;
    header.commandCount = 1;
    header.challenge = 0x01020304;
    Datagram::finish(datagram.data(), datagram.size(), header);
    // Index 99 lies past the end, so that round leaves the copy untouched and serves as the intact
    // case.
    for (size_t flipped : {size_t{0}, size_t{9}, datagram.size() - 1, size_t{99}}) {
        Bytes copy = datagram;
        if (flipped < copy.size()) {
            copy[flipped] ^= 0x10;
        }
        DatagramHeader read;
        EXPECT_EQ(Datagram::readHeader(copy.data(), copy.size(), read),
                  flipped < copy.size() ? Datagram::ReadError::Checksum : Datagram::ReadError::None);
        // Header fields are filled in even when the checksum fails. Byte 9 is the second byte of
        // the challenge, so 02 ^ 10 gives 12 there.
        EXPECT_EQ(read.challenge, flipped == 9 ? 0x01120304u : 0x01020304u);
    }
}

TEST(Datagram, PingRequestIsTwelveMarksAndAZero)
{
    const auto request = Datagram::pingRequest();
    EXPECT_EQ(Bytes(request.begin(), request.end()), hex("7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 00"));
}

}  // namespace

}  // namespace Cloud::Wire::Internal
