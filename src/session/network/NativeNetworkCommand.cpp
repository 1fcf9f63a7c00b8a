#include "session/network/NativeNetworkCommand.h"

#include <cstring>

#include "rts/BinaryWriter.h"
#include "session/network/MessageReader.h"
#include "session/network/NativeSocket.h"

namespace Network {

namespace {

constexpr size_t kLengthBytes = 4;
constexpr size_t kReceiveChunkBytes = 64 * 1024;

std::shared_ptr<const NativeNetworkCommand> ReadAddClient(MessageReader& reader)
{
    auto record = std::make_shared<NativeNetworkCommand_AddClient>();
    record->ownId = reader.ReadInt32();
    record->joinedId = reader.ReadInt32();
    record->memberIds.resize(static_cast<size_t>(reader.ReadCount(4)));
    for (int32_t& id : record->memberIds) {
        id = reader.ReadInt32();
    }
    return record;
}

std::shared_ptr<const NativeNetworkCommand> ReadRelayedBuffer(MessageReader& reader)
{
    const int32_t sender = reader.ReadInt32();
    return std::make_shared<NativeNetworkCommand_RelayedBuffer>(sender, reader.ReadBytes());
}

std::shared_ptr<const NativeNetworkCommand> ReadRemoveClient(MessageReader& reader)
{
    const int32_t own = reader.ReadInt32();
    return std::make_shared<NativeNetworkCommand_RemoveClient>(own, reader.ReadInt32());
}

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

std::optional<NativeCommandList> ReadNativeCommands(const uint8_t* bytes, size_t size)
{
    MessageReader reader(bytes, size);
    NativeCommandList commands;
    const int32_t count = reader.ReadInt32();
    if (count > 0 && static_cast<size_t>(count) > reader.Remaining() / 4) {
        return std::nullopt;  // every record takes at least its type
    }
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        switch (reader.ReadInt32()) {
        case NativeNetworkCommand::kSendBuffer:
            commands.push_back(std::make_shared<NativeNetworkCommand_SendBuffer>(reader.ReadBytes()));
            break;
        case NativeNetworkCommand::kAddClient:
            commands.push_back(ReadAddClient(reader));
            break;
        case NativeNetworkCommand::kRelayedBuffer:
            commands.push_back(ReadRelayedBuffer(reader));
            break;
        case NativeNetworkCommand::kRemoveClient:
            commands.push_back(ReadRemoveClient(reader));
            break;
        default:
            break;
        }
    }
    if (!reader.Ok()) {
        return std::nullopt;
    }
    return commands;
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
    writer.WriteBytes(payload);
    return writer.Data();
}

void FrameAssembler::Feed(const uint8_t* bytes, size_t size)
{
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

bool FrameAssembler::Next(std::vector<uint8_t>& payload)
{
    if (broken_ || buffer_.size() - start_ < kLengthBytes) {
        return false;
    }
    int32_t length = 0;
    std::memcpy(&length, buffer_.data() + start_, kLengthBytes);
    if (length < 0 || static_cast<uint32_t>(length) > maxFrameBytes_) {
        broken_ = true;
        return false;
    }
    const size_t end = start_ + kLengthBytes + static_cast<size_t>(length);
    if (buffer_.size() < end) {
        return false;
    }
    payload.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kLengthBytes),
                   buffer_.begin() + static_cast<std::ptrdiff_t>(end));
    start_ = end;
    return true;
}

void ReceiveNativeCommands(const NativeSocket& socket, uint32_t maxFrameBytes,
                           const std::function<void(NativeCommandList&& commands)>& deliver)
{
    FrameAssembler assembler(maxFrameBytes);
    std::vector<uint8_t> chunk(kReceiveChunkBytes);
    std::vector<uint8_t> payload;
    while (!assembler.Broken()) {
        const ssize_t received = socket.Receive(chunk.data(), chunk.size());
        if (received <= 0) {
            return;
        }
        assembler.Feed(chunk.data(), static_cast<size_t>(received));
        while (assembler.Next(payload)) {
            if (auto commands = ReadNativeCommands(payload.data(), payload.size())) {
                deliver(std::move(*commands));
            }
        }
    }
}

}  // namespace Network
