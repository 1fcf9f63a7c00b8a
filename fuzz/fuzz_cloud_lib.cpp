// Arbitrary room events through the matchmaking client into the online transport's receive path:
// only event 0 whose content holds a byte array under the byte key 0 reaches the session, with
// exactly those bytes and the sender the event names; nothing else does, and nothing is read out
// of bounds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/testing/ScriptedConnection.h"
#include "cloud/wire/Messages.h"
#include "online/CloudLib.h"

using namespace Cloud;

namespace {

// The bytes a message event must deliver, or none when the event is not a message.
const Common::Object* MessageBytes(const Wire::EventData& event)
{
    if (event.getCode() != 0) {
        return nullptr;
    }
    const Common::Object* content = event.getParameters().getValue(Matchmaking::ParameterCode::Data);
    if (content == nullptr || content->getType() != Common::TypeCode::HASHTABLE || content->getDimensions() != 0) {
        return nullptr;
    }
    const auto* table = static_cast<const Common::Hashtable*>(content->getData());
    const Common::Object* bytes = table->getValue(Common::KeyObject<uint8_t>(0));
    return bytes != nullptr && bytes->getType() == Common::TypeCode::BYTE && bytes->getDimensions() == 1 ? bytes : nullptr;
}

int32_t Sender(const Wire::EventData& event)
{
    const Common::Object* number = event.getParameters().getValue(Matchmaking::ParameterCode::PlayerNumber);
    const int32_t value = number != nullptr ? Common::ValueObject<int>(*number).getDataCopy() : 0;
    return value > 0 ? value : Network::kUnknownSender;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    Network::CloudLib lib(Network::RoomServiceSettings(), [](Wire::WireListener&, uint8_t) {
        return Matchmaking::PeerConnectionPtr(Common::MemoryManagement::allocate<Matchmaking::Testing::ScriptedConnection>());
    });
    std::vector<std::vector<uint8_t>> received;
    std::vector<int32_t> senders;
    lib.SetReceiveCallback([&](const std::vector<uint8_t>& bytes, int32_t sender) {
        received.push_back(bytes);
        senders.push_back(sender);
    });
    static const Common::Logger logger;
    while (!input.Done()) {
        // Mostly message events, so the content is what varies.
        const uint8_t code = input.Byte();
        std::vector<uint8_t> message = {Wire::Internal::Messages::kMagic, Wire::Internal::MessageType::Event,
                                        static_cast<uint8_t>(code < 192 ? 0 : code)};
        for (int length = input.Byte() << 8 | input.Byte(); length > 0 && !input.Done(); --length) {
            message.push_back(input.Byte());
        }
        const Wire::Internal::IncomingMessage read =
            Wire::Internal::Messages::deserializeOperation(message.data(), message.size(), nullptr, logger);
        if (!read.event) {
            continue;
        }
        received.clear();
        senders.clear();
        lib.GetClient().onEvent(*read.event);
        const Common::Object* bytes = MessageBytes(*read.event);
        if (received.size() != (bytes != nullptr ? 1u : 0u)) {
            std::abort();
        }
        if (bytes == nullptr) {
            continue;
        }
        const auto* first = static_cast<const uint8_t*>(bytes->getData());
        const std::vector<uint8_t> expected = first != nullptr ? std::vector<uint8_t>(first, first + bytes->getElementCount())
                                                               : std::vector<uint8_t>();
        if (received[0] != expected || senders[0] != Sender(*read.event)) {
            std::abort();
        }
    }
    return 0;
}
