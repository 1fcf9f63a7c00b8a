#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The records that native clients and the native relay exchange, their byte format, and the frames
// that carry them over TCP: an int32 little-endian payload length, then the payload, which is one
// encoded list of records. A member sends messages (type 0); the relay sends join records (type 1),
// passes every member's message on as a relayed message (type 2), which names its sender, so that a
// receiver knows who spoke and no member can speak for the relay or for another member, and tells
// of every member that has gone (type 3). The room's host alone may ask the relay to let a member
// go (type 4); the relay passes that record on to nobody.

namespace Network {

class NativeSocket;

struct NativeNetworkCommand {
    enum Type : int32_t { kSendBuffer = 0, kAddClient = 1, kRelayedBuffer = 2, kRemoveClient = 3, kReleaseClient = 4 };

    explicit NativeNetworkCommand(int32_t type) : type(type) {}
    virtual ~NativeNetworkCommand() = default;

    const int32_t type;
};

// One message, delivered to every member.
struct NativeNetworkCommand_SendBuffer : NativeNetworkCommand {
    explicit NativeNetworkCommand_SendBuffer(std::vector<uint8_t> bytes = {})
        : NativeNetworkCommand(kSendBuffer), bytes(std::move(bytes)) {}

    std::vector<uint8_t> bytes;
};

// A message as the relay passes it on: the member id of the connection that sent it, then the
// message. On the wire: int32 type 2, int32 sender id, int32 length, the bytes.
struct NativeNetworkCommand_RelayedBuffer : NativeNetworkCommand {
    explicit NativeNetworkCommand_RelayedBuffer(int32_t senderId = 0, std::vector<uint8_t> bytes = {})
        : NativeNetworkCommand(kRelayedBuffer), senderId(senderId), bytes(std::move(bytes)) {}

    int32_t senderId;
    std::vector<uint8_t> bytes;
};

// A connection joined the relay. ownId is the receiver's own id, joinedId the newcomer's, memberIds
// every connection of the relay at that moment.
struct NativeNetworkCommand_AddClient : NativeNetworkCommand {
    NativeNetworkCommand_AddClient(int32_t ownId = 0, int32_t joinedId = 0, std::vector<int32_t> memberIds = {})
        : NativeNetworkCommand(kAddClient), ownId(ownId), joinedId(joinedId), memberIds(std::move(memberIds)) {}

    int32_t ownId;
    int32_t joinedId;
    std::vector<int32_t> memberIds;
};

// A connection left the relay, or the relay dropped it. ownId is the receiver's own id, leftId the id
// of the connection that has gone. On the wire: int32 type 3, int32 own id, int32 left id.
struct NativeNetworkCommand_RemoveClient : NativeNetworkCommand {
    NativeNetworkCommand_RemoveClient(int32_t ownId = 0, int32_t leftId = 0)
        : NativeNetworkCommand(kRemoveClient), ownId(ownId), leftId(leftId) {}

    int32_t ownId;
    int32_t leftId;
};

// The room's host asks the relay to drop a member's connection and free its place. On the wire:
// int32 type 4, int32 member id. It travels alone in its frame, so that a relay that does not know
// the type skips it whole.
struct NativeNetworkCommand_ReleaseClient : NativeNetworkCommand {
    explicit NativeNetworkCommand_ReleaseClient(int32_t memberId = 0)
        : NativeNetworkCommand(kReleaseClient), memberId(memberId)
    {}

    int32_t memberId;
};

// Records are shared: the relay puts one record into the queues of several connections.
using NativeCommandList = std::vector<std::shared_ptr<const NativeNetworkCommand>>;

// Decodes one list: int32 count, then per record its int32 type and fields. A record of an unknown
// type has no fields and is skipped, but counts. A count of 0 or less is the empty list. Nothing,
// when the list claims more than its bytes hold (the message is then dropped whole).
std::optional<NativeCommandList> ReadNativeCommands(const uint8_t* bytes, size_t size);

std::vector<uint8_t> WriteNativeCommands(const NativeCommandList& commands);

// What a member's list asks of the relay: its messages (type 0 records), as views into its bytes,
// and the members it asks to let go (type 4 records); records of other kinds are read and passed
// over.
struct SentRecords {
    std::vector<std::span<const uint8_t>> messages;
    std::vector<int32_t> released;
};

// Nothing when the list does not hold what it claims.
std::optional<SentRecords> ReadSentRecords(const uint8_t* bytes, size_t size);

// Appends the frame of one list of messages to `out`, without making a record of each: type 0
// records from a member, or, with a sender, the type 2 records the relay passes on. The bytes are
// those of MakeFrame(WriteNativeCommands(...)) of the same records.
void AppendMessageFrame(std::vector<uint8_t>& out, std::span<const std::span<const uint8_t>> messages,
                        std::optional<int32_t> sender = std::nullopt);
// The length of that frame, its own length field included.
size_t MessageFrameBytes(std::span<const std::span<const uint8_t>> messages, bool relayed);

// The longest message whose relayed record still fits in one frame of the given limit: the list's
// count, the record's type, sender and length come on top of the message.
constexpr size_t MaxRelayedMessageBytes(uint32_t maxFrameBytes) { return maxFrameBytes - 16; }

// The payload with its int32 length in front, as it goes on a connection.
std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& payload);

// Cuts the byte stream of a connection into frames, whatever pieces recv hands over. A length
// above the limit (or negative) breaks the stream for good: the connection must be closed, since
// nothing after it can be trusted to start a frame.
class FrameAssembler {
public:
    explicit FrameAssembler(uint32_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

    void Feed(const uint8_t* bytes, size_t size);
    // Points `payload` at the next complete payload, which stays valid until the next Feed; false
    // when none is complete yet.
    bool Next(std::span<const uint8_t>& payload);
    bool Broken() const { return broken_; }
    // Whether part of a frame has arrived and waits for the rest.
    bool Holding() const { return buffer_.size() > start_; }

private:
    uint32_t maxFrameBytes_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    bool broken_ = false;
};

// Reads frames from a connection until it ends, fails or sends a frame above the limit, and hands
// every record list that decodes to deliver, on the calling thread. A list that does not hold what
// it claims is dropped: the stream itself is still sound.
void ReceiveNativeCommands(const NativeSocket& socket, uint32_t maxFrameBytes,
                           const std::function<void(NativeCommandList&& commands)>& deliver);

}  // namespace Network
