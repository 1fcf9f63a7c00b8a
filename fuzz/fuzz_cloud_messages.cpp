// Messages from the room service over arbitrary bytes, with and without a payload key: a message
// is rejected, ignored or read whole, never read past its end, and a response or event read from
// it serialises again; a disconnect's reason is read only from a whole disconnect message.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "cloud/common/Logger.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/PayloadCipher.h"

using Cloud::Common::Helpers::SerializerImplementation;
using Cloud::Wire::Internal::IncomingMessage;
using Cloud::Wire::Internal::Messages;

namespace {

// Whole blocks of 16 whose last byte counts the padding, as a block cipher's padding would.
class PaddingOnly : public Cloud::Wire::Internal::PayloadCipher {
public:
    bool encrypt(const uint8_t*, size_t, SerializerImplementation&) const override { return false; }
    bool decrypt(const uint8_t* body, size_t length, SerializerImplementation& out) const override
    {
        if (length == 0 || length % 16 != 0 || body[length - 1] == 0 || body[length - 1] > 16) {
            return false;
        }
        out.pushBytes(body, length - body[length - 1]);
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto reason = Messages::disconnectReason(data, size);
        reason && (size != Messages::kDisconnectSize ||
                   Messages::disconnectMessage(*reason) != std::array{data[0], data[1], data[2]})) {
        std::abort();
    }
    static const Cloud::Common::Logger logger;
    static const PaddingOnly cipher;
    for (const Cloud::Wire::Internal::PayloadCipher* key : {static_cast<const Cloud::Wire::Internal::PayloadCipher*>(nullptr),
                                                            static_cast<const Cloud::Wire::Internal::PayloadCipher*>(&cipher)}) {
        const IncomingMessage message = Messages::deserializeOperation(data, size, key, logger);
        const bool read = message.kind == IncomingMessage::Kind::Response || message.kind == IncomingMessage::Kind::Event;
        if (read != (message.response.has_value() || message.event.has_value())) {
            std::abort();
        }
        SerializerImplementation writer;
        if (message.response) {
            writer.pushParameters(message.response->getParameters());
            message.response->toString(true);
        }
        if (message.event) {
            writer.pushParameters(message.event->getParameters());
            message.event->toString(true);
        }
    }
    return 0;
}
