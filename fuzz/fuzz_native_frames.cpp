// Feeds the input to the relay's frame reader in pieces whose sizes the input's first bytes choose,
// as recv might hand them over, and decodes every frame as a record list. A broken length must stop
// the stream, buffering must stay within one frame, a decoded list must stay within its bytes, and
// what decodes must encode and decode again to the same records. The relay's own reading of a list
// (the messages alone, as views) must agree with the records, and its framing of them must give
// the bytes the records encode to.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "session/network/NativeNetworkCommand.h"

namespace {

constexpr uint32_t kMaxFrame = 1 << 16;
constexpr size_t kSplitBytes = 8;

// The relay's reading and framing of the list's messages and its reading of the releases, against
// the records.
void CheckMessages(std::span<const uint8_t> payload, const Network::NativeCommandList& commands)
{
    const auto read = Network::ReadSentRecords(payload.data(), payload.size());
    if (!read) {
        std::abort();
    }
    const auto* messages = &read->messages;
    Network::NativeCommandList sent;
    Network::NativeCommandList relayed;
    std::vector<int32_t> released;
    for (const auto& command : commands) {
        if (command->type == Network::NativeNetworkCommand::kReleaseClient) {
            released.push_back(static_cast<const Network::NativeNetworkCommand_ReleaseClient&>(*command).memberId);
        }
        if (command->type == Network::NativeNetworkCommand::kSendBuffer) {
            const auto& bytes = static_cast<const Network::NativeNetworkCommand_SendBuffer&>(*command).bytes;
            sent.push_back(command);
            relayed.push_back(std::make_shared<Network::NativeNetworkCommand_RelayedBuffer>(7, bytes));
        }
    }
    std::vector<uint8_t> framed;
    Network::AppendMessageFrame(framed, *messages);
    std::vector<uint8_t> framedRelayed;
    Network::AppendMessageFrame(framedRelayed, *messages, 7);
    if (framed != Network::MakeFrame(Network::WriteNativeCommands(sent)) ||
        framedRelayed != Network::MakeFrame(Network::WriteNativeCommands(relayed)) ||
        framedRelayed.size() != Network::MessageFrameBytes(*messages, true) || released != read->released) {
        std::abort();
    }
}

void CheckList(std::span<const uint8_t> payload)
{
    const auto commands = Network::ReadNativeCommands(payload.data(), payload.size());
    if (!commands) {
        if (Network::ReadSentRecords(payload.data(), payload.size())) {
            std::abort();
        }
        return;
    }
    CheckMessages(payload, *commands);
    if (commands->size() > payload.size() / 4) {
        std::abort();
    }
    const std::vector<uint8_t> encoded = Network::WriteNativeCommands(*commands);
    const auto again = Network::ReadNativeCommands(encoded.data(), encoded.size());
    if (!again || Network::WriteNativeCommands(*again) != encoded) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t splits = size < kSplitBytes ? size : kSplitBytes;
    Network::FrameAssembler assembler(kMaxFrame);
    std::span<const uint8_t> payload;
    size_t position = splits;
    for (size_t piece = 0; position < size; ++piece) {
        const size_t length = std::min<size_t>(size - position, 1 + (splits > 0 ? data[piece % splits] : size));
        assembler.Feed(data + position, length);
        position += length;
        while (assembler.Next(payload)) {
            if (payload.size() > kMaxFrame) {
                std::abort();
            }
            CheckList(payload);
        }
        if (assembler.Broken()) {
            break;
        }
    }
    return 0;
}
