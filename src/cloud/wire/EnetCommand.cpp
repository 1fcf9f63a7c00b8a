/*
 * Builds the commands of the reliable-UDP protocol and turns them to and from big-endian bytes.
 * Most builders start from make, which sets flags, channel and length by type; the sequence number
 * of a message is left to the caller. The writing and the reading side share one layout: a 12-byte
 * base header, the fields of the type, then the payload, so a change to one must be made in the
 * other. Reading checks only that the bytes hold the command, and whether the fields of a fragment
 * make sense is a separate question the receiver must ask before using them.
 */
#include "cloud/wire/EnetCommand.h"

#include <algorithm>
#include <utility>

#include "cloud/wire/BigEndian.h"

namespace Cloud::Wire::Internal {

namespace {

constexpr size_t kConnectPayloadSize = 32;
constexpr uint8_t kDroppedReason = 2;
constexpr uint16_t kMaxDatagramSize = 1200;
constexpr size_t kChannelCountOffset = 8;

}  // namespace

EnetCommand EnetCommand::make(uint8_t type, const uint8_t* bytes, size_t length)
{
    // With a length of 0 the pointer is never looked at, so the default null is fine. Bytes given
    // for a connect are ignored, since connect() fills in that payload itself.
    return make(type, length > 0 && type != CommandType::Connect ? Payload(bytes, length) : Payload());
}

EnetCommand EnetCommand::make(uint8_t type, Payload&& payload)
{
    EnetCommand command;
    command.commandType = type;
    // These values suit a control command: reliable, on the system channel, header only. The
    // switch below changes only what differs for a type.
    command.commandFlags = kReliableFlag;
    command.commandChannelID = kSystemChannel;
    command.commandLength = kBaseHeaderSize;
    if (type != CommandType::Connect) {
        command.payload = std::move(payload);
    }
    // Measured after the move, on the payload the command now holds. The parameter may already be
    // empty here.
    const auto payloadLength = static_cast<int32_t>(command.payload.size());
    switch (type) {
    case CommandType::Ack:
        command.commandLength = kAckLength;
        // Without the reliable flag an acknowledgement is not acknowledged in turn, which would
        // otherwise go on forever between the two ends.
        command.commandFlags = 0;
        break;
    case CommandType::SendReliable:
        command.commandChannelID = 0;
        // The length counts the header too: 100 bytes of payload give 112 here, 116 as an
        // unreliable command and 132 as a fragment.
        command.commandLength = payloadLength + kBaseHeaderSize;
        break;
    case CommandType::SendUnreliable:
        command.commandChannelID = 0;
        command.commandLength = payloadLength + kUnreliableHeaderSize;
        command.commandFlags = 0;
        break;
    case CommandType::SendFragment:
        command.commandChannelID = 0;
        command.commandLength = payloadLength + kFragmentHeaderSize;
        break;
    default:
        break;
    }
    return command;
}

EnetCommand EnetCommand::connect(uint8_t channelCount)
{
    EnetCommand command = make(CommandType::Connect);
    // make left the length at the bare header's 12; the 32 bytes of payload added here bring it to
    // 44.
    command.commandLength = kConnectLength;
    // Zeroed first, because the writes below leave gaps (bytes 0 to 1 and 12 to 19) that go out as
    // they are.
    command.payload.assign(kConnectPayloadSize, 0);
    uint8_t* out = command.payload.data();
    BigEndian::write16(out + 2, kMaxDatagramSize);
    BigEndian::write32(out + 4, 32768);
    // The same offset as kChannelCountOffset, where requestedChannels looks for the count.
    BigEndian::write32(out + 8, channelCount);
    BigEndian::write32(out + 20, 514);
    BigEndian::write32(out + 24, 136);
    BigEndian::write32(out + 28, 19);
    return command;
}

EnetCommand EnetCommand::verifyConnect(uint16_t peerID)
{
    EnetCommand command = make(CommandType::VerifyConnect);
    command.commandLength = kConnectLength;
    command.payload.assign(kConnectLength - kBaseHeaderSize, 0);
    BigEndian::write16(command.payload.data(), peerID);
    // The number is fixed here and not drawn from a channel's counter, so whoever queues this
    // command must set the system channel's counter to match.
    command.reliableSequenceNumber = 1;
    return command;
}

uint8_t EnetCommand::requestedChannels() const
{
    const uint32_t requested =
        payload.size() >= kChannelCountOffset + 4 ? BigEndian::read32(payload.data() + kChannelCountOffset) : 0;
    // A payload too short to hold the count reads as 0 and becomes 1, while 300 becomes 254. The
    // upper bound keeps the result below 255, the system channel's number.
    return static_cast<uint8_t>(std::clamp<uint32_t>(requested, 1, kMaxChannels));
}

EnetCommand EnetCommand::disconnect(bool connected, bool dropped)
{
    EnetCommand command = make(CommandType::Disconnect);
    if (!connected) {
        // Replaces the reliable flag instead of adding to it, so the command is neither
        // acknowledged nor kept for resending. While connected, `dropped` has no effect.
        command.commandFlags = kUnsequencedFlag;
        if (dropped) {
            command.reservedByte = kDroppedReason;
        }
    }
    return command;
}

std::vector<EnetCommand> EnetCommand::fragments(const uint8_t* bytes, size_t length, uint8_t channel, int32_t startSequenceNumber,
                                                size_t fragmentSize)
{
    // Rounds up: 2500 bytes in pieces of 1000 make 3 fragments of 1000, 1000 and 500 bytes.
    // `fragmentSize` must be above 0, and a length of 0 gives no fragments.
    const size_t count = (length + fragmentSize - 1) / fragmentSize;
    std::vector<EnetCommand> pieces;
    pieces.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = i * fragmentSize;
        EnetCommand& fragment = pieces.emplace_back(make(CommandType::SendFragment, bytes + offset, std::min(fragmentSize, length - offset)));
        // The reliable sequence number stays 0 here. The caller must give piece i the number
        // `startSequenceNumber` + i, or fragmentFieldsValid rejects it at the other end.
        fragment.fragmentNumber = static_cast<int32_t>(i);
        fragment.startSequenceNumber = startSequenceNumber;
        fragment.fragmentCount = static_cast<int32_t>(count);
        fragment.totalLength = static_cast<int32_t>(length);
        fragment.fragmentOffset = static_cast<int32_t>(offset);
        fragment.commandChannelID = channel;
    }
    return pieces;
}

EnetCommand EnetCommand::acknowledgement(const EnetCommand& received)
{
    // Made field by field: every received reliable command is answered, and an acknowledgement
    // has no payload to go through make with.
    EnetCommand command;
    command.commandType = CommandType::Ack;
    command.commandLength = kAckLength;
    // Each channel numbers its commands separately, so the sender needs the channel as well as the
    // number to find what was acknowledged.
    command.commandChannelID = received.commandChannelID;
    command.ackReceivedReliableSequenceNumber = received.reliableSequenceNumber;
    command.ackReceivedSentTime = received.sentTime;
    return command;
}

int32_t EnetCommand::headerSize(uint8_t type)
{
    switch (type) {
    case CommandType::Ack:
        return kAckLength;
    case CommandType::SendUnreliable:
        return kUnreliableHeaderSize;
    case CommandType::SendFragment:
        return kFragmentHeaderSize;
    default:
        return kBaseHeaderSize;
    }
}

void EnetCommand::serialize(uint8_t* out) const
{
    // `out` must have room for serializedSize() bytes. The length written comes from the payload
    // actually held and not from commandLength, so a payload changed after make still goes out
    // with the right length.
    const int32_t header = headerSize(commandType);
    out[0] = commandType;
    out[1] = commandChannelID;
    out[2] = commandFlags;
    out[3] = reservedByte;
    BigEndian::write32(out + 4, static_cast<uint32_t>(header + static_cast<int32_t>(payload.size())));
    BigEndian::write32(out + 8, static_cast<uint32_t>(reliableSequenceNumber));
    if (commandType == CommandType::Ack) {
        BigEndian::write32(out + 12, static_cast<uint32_t>(ackReceivedReliableSequenceNumber));
        BigEndian::write32(out + 16, static_cast<uint32_t>(ackReceivedSentTime));
    } else if (commandType == CommandType::SendUnreliable) {
        BigEndian::write32(out + 12, static_cast<uint32_t>(unreliableSequenceNumber));
    } else if (commandType == CommandType::SendFragment) {
        // The order of this array is the order on the wire, at offsets 12 to 28, and must stay the
        // same as in read.
        const int32_t fields[] = {startSequenceNumber, fragmentCount, fragmentNumber, totalLength, fragmentOffset};
        for (size_t i = 0; i < 5; ++i) {
            BigEndian::write32(out + 12 + 4 * i, static_cast<uint32_t>(fields[i]));
        }
    }
    if (!payload.empty()) {
        std::copy(payload.begin(), payload.end(), out + header);
    }
}

std::optional<EnetCommand> EnetCommand::read(const uint8_t* bytes, size_t available, int32_t sentTime, size_t& consumed)
{
    // `consumed` means something only when a command comes back: this return leaves it untouched,
    // and later ones may leave the base header's size in it.
    if (available < static_cast<size_t>(kBaseHeaderSize)) {
        return std::nullopt;
    }
    EnetCommand command;
    command.commandType = bytes[0];
    command.commandChannelID = bytes[1];
    command.commandFlags = bytes[2];
    command.reservedByte = bytes[3];
    command.commandLength = static_cast<int32_t>(BigEndian::read32(bytes + 4));
    command.reliableSequenceNumber = static_cast<int32_t>(BigEndian::read32(bytes + 8));
    command.sentTime = sentTime;
    consumed = kBaseHeaderSize;
    switch (command.commandType) {
    case CommandType::Ack:
        if (available < static_cast<size_t>(kAckLength)) {
            return std::nullopt;
        }
        command.ackReceivedReliableSequenceNumber = static_cast<int32_t>(BigEndian::read32(bytes + 12));
        command.ackReceivedSentTime = static_cast<int32_t>(BigEndian::read32(bytes + 16));
        consumed = kAckLength;
        return command;
    case CommandType::VerifyConnect:
        // Always the connect command's size, whatever its length field claims.
        if (available < static_cast<size_t>(kConnectLength)) {
            return std::nullopt;
        }
        command.payload.assign(bytes + kBaseHeaderSize, bytes + kConnectLength);
        consumed = kConnectLength;
        return command;
    case CommandType::SendReliable:
    case CommandType::SendUnreliable:
    case CommandType::SendFragment:
        break;
    default:
        return command;
    }
    const int32_t header = headerSize(command.commandType);
    // Both bounds protect the payload copy below: a length under the header would put its end
    // before its start, and one over `available` would read past the datagram. A length field of
    // 2^31 or more turns negative and fails the first test, before the cast to size_t.
    if (command.commandLength < header || static_cast<size_t>(command.commandLength) > available) {
        return std::nullopt;
    }
    if (command.commandType == CommandType::SendUnreliable) {
        command.unreliableSequenceNumber = static_cast<int32_t>(BigEndian::read32(bytes + 12));
    } else if (command.commandType == CommandType::SendFragment) {
        int32_t* fields[] = {&command.startSequenceNumber, &command.fragmentCount, &command.fragmentNumber, &command.totalLength,
                             &command.fragmentOffset};
        for (size_t i = 0; i < 5; ++i) {
            *fields[i] = static_cast<int32_t>(BigEndian::read32(bytes + 12 + 4 * i));
        }
        // Starts at the full count, copied before the count has been checked, so it can be relied
        // on only once fragmentFieldsValid has passed.
        command.fragmentsRemaining = command.fragmentCount;
    }
    command.payload.assign(bytes + header, bytes + command.commandLength);
    consumed = static_cast<size_t>(command.commandLength);
    return command;
}

bool EnetCommand::fragmentFieldsValid() const
{
    // The sums and the product are done in 64 bits, since the fields come from the wire and could
    // overflow 32. For example, 3 pieces carry at most 3600 bytes, so a total of 4000 fails, and
    // piece 2 of a group starting at 10 must have the reliable number 12.
    const auto length = static_cast<int64_t>(payload.size());
    // A group must fit its pieces: no more pieces than bytes, no more bytes than its pieces carry.
    return fragmentCount >= 1 && fragmentNumber >= 0 && fragmentNumber < fragmentCount && totalLength > 0 &&
           totalLength <= kMaxMessageLength && fragmentCount <= totalLength &&
           int64_t{totalLength} <= int64_t{fragmentCount} * kMaxCommandLength && fragmentOffset >= 0 && fragmentOffset < totalLength &&
           fragmentOffset + length <= totalLength &&
           int64_t{startSequenceNumber} + fragmentNumber == int64_t{reliableSequenceNumber};
}

bool EnetCommand::sameGroup(const EnetCommand& other) const
{
    // The channel is not compared, and numbers repeat between channels, so this holds only for
    // commands of the same channel.
    return other.commandType == CommandType::SendFragment && other.startSequenceNumber == startSequenceNumber &&
           other.fragmentCount == fragmentCount && other.totalLength == totalLength;
}

}  // namespace Cloud::Wire::Internal
