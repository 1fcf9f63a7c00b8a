#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "cloud/common/MemoryManagement.h"
#include "cloud/wire/Payload.h"

namespace Cloud::Wire::Internal {

namespace CommandType {
inline constexpr uint8_t Ack = 1;
inline constexpr uint8_t Connect = 2;
inline constexpr uint8_t VerifyConnect = 3;
inline constexpr uint8_t Disconnect = 4;
inline constexpr uint8_t Ping = 5;
inline constexpr uint8_t SendReliable = 6;
inline constexpr uint8_t SendUnreliable = 7;
inline constexpr uint8_t SendFragment = 8;
inline constexpr uint8_t ServerTime = 12;
}  // namespace CommandType

// One command of the reliable-UDP protocol, as both ends queue, write and read it. Copies carry
// their own payload.
struct EnetCommand {
    static constexpr uint8_t kSystemChannel = 255;
    // The most channels a connection opens besides the system channel.
    static constexpr uint8_t kMaxChannels = 254;
    static constexpr uint8_t kReliableFlag = 1;
    // The flags of a disconnect sent outside the connected state.
    static constexpr uint8_t kUnsequencedFlag = 2;
    static constexpr int32_t kBaseHeaderSize = 12;
    static constexpr int32_t kUnreliableHeaderSize = 16;
    static constexpr int32_t kFragmentHeaderSize = 32;
    static constexpr int32_t kAckLength = 20;
    static constexpr int32_t kConnectLength = 44;
    // A group may reassemble to no more than this; a message of the game is at most 32767 bytes,
    // one of the room service (a room list) a few tens of kilobytes.
    static constexpr int32_t kMaxMessageLength = 1 << 20;
    // No command is longer than a datagram.
    static constexpr int32_t kMaxCommandLength = 1200;

    uint8_t commandFlags = 0;
    uint8_t commandType = 0;
    int32_t commandLength = 0;
    uint8_t commandChannelID = 0;
    int32_t startSequenceNumber = 0;
    int32_t fragmentCount = 0;
    int32_t fragmentNumber = 0;
    int32_t totalLength = 0;
    int32_t fragmentOffset = 0;
    int32_t fragmentsRemaining = 0;
    int32_t reliableSequenceNumber = 0;
    int32_t unreliableSequenceNumber = 0;
    uint8_t reservedByte = 4;
    Payload payload;
    int32_t sentTime = 0;
    int32_t originalSentTime = 0;
    uint8_t sentCount = 0;
    int32_t roundTripTimeout = 0;
    int32_t ackReceivedReliableSequenceNumber = 0;
    int32_t ackReceivedSentTime = 0;

    // A command to send, with its type's flags, channel and length; messages go on channel 0
    // until the caller gives them theirs.
    static EnetCommand make(uint8_t type, const uint8_t* bytes = nullptr, size_t length = 0);
    // The same, carrying `payload` itself.
    static EnetCommand make(uint8_t type, Payload&& payload);
    // The 32-byte connect command announcing the datagram size and the channel count.
    static EnetCommand connect(uint8_t channelCount);
    // The server's answer to a connect, handing the client its peer id: the first reliable command
    // of the system channel.
    static EnetCommand verifyConnect(uint16_t peerID);
    // Sequenced while connected; otherwise unsequenced, with reason 2 when the connection dropped.
    static EnetCommand disconnect(bool connected, bool dropped);
    // The fragments of a message too large for one command, each holding the next `fragmentSize`
    // bytes, numbered for reliable sequence numbers from `startSequenceNumber` on.
    static std::vector<EnetCommand> fragments(const uint8_t* bytes, size_t length, uint8_t channel, int32_t startSequenceNumber,
                                              size_t fragmentSize);
    // Acknowledges `received` on its channel, echoing its sequence number and sent time.
    static EnetCommand acknowledgement(const EnetCommand& received);

    // The channels a connect asks for, as many as a server opens: at least 1 and at most 254.
    uint8_t requestedChannels() const;

    bool isReliable() const { return (commandFlags & kReliableFlag) != 0; }
    static int32_t headerSize(uint8_t type);
    // Bytes `serialize` writes: the header of the type and the payload held.
    size_t serializedSize() const { return static_cast<size_t>(headerSize(commandType)) + payload.size(); }
    void serialize(uint8_t* out) const;

    // Reads one command of a datagram whose sent time is `sentTime`, from `available` bytes;
    // `consumed` tells how many it took. Nothing when the bytes do not hold the command whole:
    // fewer than a header, or a length below the type's header or beyond the bytes left.
    static std::optional<EnetCommand> read(const uint8_t* bytes, size_t available, int32_t sentTime, size_t& consumed);

    // The fragment fields describe a piece of a group that this command can belong to: a group of
    // at least one fragment, no longer than the cap, this piece inside it at its sequence place.
    bool fragmentFieldsValid() const;
    // Whether `other` claims the same group as this fragment.
    bool sameGroup(const EnetCommand& other) const;
};

}  // namespace Cloud::Wire::Internal
