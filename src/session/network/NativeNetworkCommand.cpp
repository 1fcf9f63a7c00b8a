/*
 * Turns records into the bytes that travel between members and the relay, and back. Outgoing lists
 * become bytes either record by record, through WriteNativeCommands and MakeFrame, or straight
 * from message spans, through AppendMessageFrame; both must yield the same layout. Incoming bytes
 * go through FrameAssembler, which cuts the stream into payloads, and then through a list reader
 * that accepts or refuses each payload as a whole. A field added to a record must be added to its
 * reader and its writer in the same order.
 */
#include "session/network/NativeNetworkCommand.h"

#include <cstring>

#include "base/BinaryWriter.h"
#include "session/network/MessageReader.h"
#include "session/network/NativeSocket.h"

namespace Network {

namespace {

constexpr size_t kLengthBytes = 4;

std::shared_ptr<const NativeNetworkCommand> ReadAddClient(MessageReader& reader)
{
    auto record = std::make_shared<NativeNetworkCommand_AddClient>();
    record->ownId = reader.ReadInt32();
    record->joinedId = reader.ReadInt32();
    // Each id takes 4 bytes on the wire, which is the element size handed to ReadCount.
    record->memberIds.resize(static_cast<size_t>(reader.ReadCount(4)));
    for (int32_t& id : record->memberIds) {
        id = reader.ReadInt32();
    }
    return record;
}

std::shared_ptr<const NativeNetworkCommand> ReadRelayedBuffer(MessageReader& reader)
{
    // Read in a statement of its own, because C++ leaves the order of evaluating function
    // arguments open and the sender comes before the bytes on the wire.
    const int32_t sender = reader.ReadInt32();
    return std::make_shared<NativeNetworkCommand_RelayedBuffer>(sender, reader.ReadBytes());
}

std::shared_ptr<const NativeNetworkCommand> ReadRemoveClient(MessageReader& reader)
{
    // Read first for the same reason: two reads within one argument list could swap the ids.
    const int32_t own = reader.ReadInt32();
    return std::make_shared<NativeNetworkCommand_RemoveClient>(own, reader.ReadInt32());
}

std::shared_ptr<const NativeNetworkCommand> ReadReleaseClient(MessageReader& reader)
{
    return std::make_shared<NativeNetworkCommand_ReleaseClient>(reader.ReadInt32());
}

// One record of the given type; nothing for a type without fields.
std::shared_ptr<const NativeNetworkCommand> ReadRecord(MessageReader& reader, int32_t type)
{
    switch (type) {
    case NativeNetworkCommand::kSendBuffer:
        return std::make_shared<NativeNetworkCommand_SendBuffer>(reader.ReadBytes());
    case NativeNetworkCommand::kAddClient:
        return ReadAddClient(reader);
    case NativeNetworkCommand::kRelayedBuffer:
        return ReadRelayedBuffer(reader);
    case NativeNetworkCommand::kRemoveClient:
        return ReadRemoveClient(reader);
    case NativeNetworkCommand::kReleaseClient: return ReadReleaseClient(reader);
    default:
        return nullptr;
    }
}

// The list's record count; false when the count claims more records than the bytes can hold.
bool ReadRecordCount(MessageReader& reader, int32_t& count)
{
    count = reader.ReadInt32();
    // A count of 0 or less passes, and the callers' loops then run zero times. With 10 bytes left,
    // 10 / 4 allows 2 records and a count of 3 is refused before any record is read.
    return count <= 0 || static_cast<size_t>(count) <= reader.Remaining() / 4;  // every record takes at least its type
}

// Copies the value in the host's byte order, so the little-endian wire format relies on a
// little-endian host.
void AppendInt32(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// The casts trust `type` to match the actual struct. A type without a branch is written as its
// bare number, which is how ReadRecord takes an unknown type.
void WriteRecord(RTS::BinaryWriter& writer, const NativeNetworkCommand& command)
{
    writer.WriteInt32(command.type);
    if (command.type == NativeNetworkCommand::kSendBuffer) {
        writer.WriteBytes(static_cast<const NativeNetworkCommand_SendBuffer&>(command).bytes);
    } else if (command.type == NativeNetworkCommand::kRelayedBuffer) {
        const auto& relayed = static_cast<const NativeNetworkCommand_RelayedBuffer&>(command);
        writer.WriteInt32(relayed.senderId);
        writer.WriteBytes(relayed.bytes);
    } else if (command.type == NativeNetworkCommand::kRemoveClient) {
        const auto& left = static_cast<const NativeNetworkCommand_RemoveClient&>(command);
        writer.WriteInt32(left.ownId);
        writer.WriteInt32(left.leftId);
    } else if (command.type == NativeNetworkCommand::kReleaseClient) {
        writer.WriteInt32(static_cast<const NativeNetworkCommand_ReleaseClient&>(command).memberId);
    } else if (command.type == NativeNetworkCommand::kAddClient) {
        const auto& record = static_cast<const NativeNetworkCommand_AddClient&>(command);
        writer.WriteInt32(record.ownId);
        writer.WriteInt32(record.joinedId);
        writer.WriteInt32(static_cast<int32_t>(record.memberIds.size()));
        for (int32_t id : record.memberIds) {
            writer.WriteInt32(id);
        }
    }
}

}  // namespace

// Reads stop at the first failure, and the check after the loop refuses the whole list, so a
// caller gets all of its records or nothing. Bytes left over after the last counted record are not
// looked at.
std::optional<NativeCommandList> ReadNativeCommands(const uint8_t* bytes, size_t size)
{
    MessageReader reader(bytes, size);
    NativeCommandList commands;
    int32_t count = 0;
    if (!ReadRecordCount(reader, count)) {
        return std::nullopt;
    }
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        // A record cut short may still be pushed here; the check below then throws it away with
        // the rest.
        if (auto record = ReadRecord(reader, reader.ReadInt32())) {
            commands.push_back(std::move(record));
        }
    }
    if (!reader.Ok()) {
        return std::nullopt;
    }
    return commands;
}

// Takes the messages as views instead of copies, so the result must not be used after `bytes` has
// been freed or changed.
std::optional<SentRecords> ReadSentRecords(const uint8_t* bytes, size_t size)
{
    MessageReader reader(bytes, size);
    SentRecords sent;
    int32_t count = 0;
    if (!ReadRecordCount(reader, count)) {
        return std::nullopt;
    }
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        const int32_t type = reader.ReadInt32();
        if (type == NativeNetworkCommand::kSendBuffer) {
            sent.messages.push_back(reader.ReadByteView());
        } else if (type == NativeNetworkCommand::kReleaseClient) {
            sent.released.push_back(reader.ReadInt32());
        } else {
            // The record is dropped, but reading it moves the reader past its fields, so that the
            // next type is read from the right place.
            ReadRecord(reader, type);
        }
    }
    if (!reader.Ok()) {
        return std::nullopt;
    }
    return sent;
}

// A single message of 5 bytes makes 8 + 8 + 5 = 21 bytes from a member and 8 + 12 + 5 = 25 when
// relayed. This sum must follow the layout that AppendMessageFrame writes, since the frame's
// length field is taken from it.
size_t MessageFrameBytes(std::span<const std::span<const uint8_t>> messages, bool relayed)
{
    // The frame's length and the list's count, then per record its type, the sender when relayed,
    // and the message's length and bytes.
    size_t bytes = 2 * kLengthBytes;
    for (const std::span<const uint8_t> message : messages) {
        bytes += (relayed ? 3 : 2) * kLengthBytes + message.size();
    }
    return bytes;
}

void AppendMessageFrame(std::vector<uint8_t>& out, std::span<const std::span<const uint8_t>> messages, std::optional<int32_t> sender)
{
    // The length field does not count itself: the 21-byte frame of a 5-byte message announces 17.
    // Without messages the frame is 8 bytes, a length of 4 and a count of 0.
    AppendInt32(out, static_cast<int32_t>(MessageFrameBytes(messages, sender.has_value()) - kLengthBytes));
    AppendInt32(out, static_cast<int32_t>(messages.size()));
    for (const std::span<const uint8_t> message : messages) {
        AppendInt32(out, sender ? NativeNetworkCommand::kRelayedBuffer : NativeNetworkCommand::kSendBuffer);
        if (sender) {
            AppendInt32(out, *sender);
        }
        AppendInt32(out, static_cast<int32_t>(message.size()));
        out.insert(out.end(), message.begin(), message.end());
    }
}

std::vector<uint8_t> WriteNativeCommands(const NativeCommandList& commands)
{
    RTS::BinaryWriter writer;
    writer.WriteInt32(static_cast<int32_t>(commands.size()));
    for (const auto& command : commands) {
        WriteRecord(writer, *command);
    }
    return writer.Data();
}

std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& payload)
{
    RTS::BinaryWriter writer;
    // WriteBytes puts the int32 length in front of the bytes, which is all that a frame adds to
    // its payload.
    writer.WriteBytes(payload);
    return writer.Data();
}

// Drops the consumed front only once it makes up about half of the buffer, so that many small
// frames do not each cost a move of the rest. With 600 of 1000 bytes consumed the other 400 move
// to the front; with 400 consumed nothing moves. Both the erase and the insert can invalidate the
// span that Next gave out.
void FrameAssembler::Feed(const uint8_t* bytes, size_t size)
{
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

bool FrameAssembler::Next(std::span<const uint8_t>& payload)
{
    // start_ never passes the end of the buffer, so the subtraction cannot wrap.
    if (broken_ || buffer_.size() - start_ < kLengthBytes) {
        return false;
    }
    int32_t length = 0;
    std::memcpy(&length, buffer_.data() + start_, kLengthBytes);
    // The sign is tested before the cast, which would turn a negative length into a huge one. A
    // length of 0 is valid and gives an empty payload.
    if (length < 0 || static_cast<uint32_t>(length) > maxFrameBytes_) {
        broken_ = true;
        return false;
    }
    const size_t end = start_ + kLengthBytes + static_cast<size_t>(length);
    // start_ stays where it is, so the next call reads the same length again once more bytes have
    // been fed.
    if (buffer_.size() < end) {
        return false;
    }
    payload = std::span<const uint8_t>(buffer_).subspan(start_ + kLengthBytes, static_cast<size_t>(length));
    // Only the position moves; the payload's bytes stay in the buffer until a later Feed.
    start_ = end;
    return true;
}

void ReceiveNativeCommands(const NativeSocket& socket, uint32_t maxFrameBytes,
                           const std::function<void(NativeCommandList&& commands)>& deliver)
{
    FrameAssembler assembler(maxFrameBytes);
    std::vector<uint8_t> chunk(kReceiveChunkBytes);
    std::span<const uint8_t> payload;
    while (!assembler.Broken()) {
        const ssize_t received = socket.Receive(chunk.data(), chunk.size());
        // The connection has ended or failed; a frame that had arrived in part is lost with the
        // assembler.
        if (received <= 0) {
            return;
        }
        assembler.Feed(chunk.data(), static_cast<size_t>(received));
        // One receive can complete several frames or none, so all complete ones are taken before
        // the next receive. Next also returns false on a broken stream, which then ends the outer
        // loop.
        while (assembler.Next(payload)) {
            if (auto commands = ReadNativeCommands(payload.data(), payload.size())) {
                deliver(std::move(*commands));
            }
        }
    }
}

}  // namespace Network
