#pragma once

// Requests to the local room service, written as a code and its parameters, and as the frames of
// a TCP client's stream.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/common/Object.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/OperationRequest.h"

namespace bench {

inline Cloud::Wire::OperationRequest Request(uint8_t code,
                                             std::initializer_list<std::pair<uint8_t, Cloud::Common::Object>> entries = {})
{
    Cloud::Wire::Parameters parameters;
    for (const auto& [key, value] : entries) parameters.put(key, value);
    return Cloud::Wire::OperationRequest(code, parameters);
}

using Bytes = std::vector<uint8_t>;

// A message as one frame of a TCP client's stream.
inline Bytes Frame(const Bytes& message)
{
    Bytes frame{0xFB, 0, 0, 0, 0, 0, 1};
    Cloud::Wire::Internal::BigEndian::write32(frame.data() + 1, static_cast<uint32_t>(frame.size() + message.size()));
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

// The request as a message, as a client's library writes it.
inline Bytes Message(const Cloud::Wire::OperationRequest& request)
{
    static const Cloud::Common::Logger logger;
    Cloud::Common::Helpers::SerializerImplementation message;
    Cloud::Wire::Internal::Messages::serializeOperation(request, Cloud::Wire::Internal::MessageType::Operation, nullptr,
                                                        logger, message);
    return Bytes(message.getData(), message.getData() + message.getSize());
}

// Appends the request's frame to a stream.
inline void AppendFrame(Bytes& frames, const Cloud::Wire::OperationRequest& request)
{
    const Bytes frame = Frame(Message(request));
    frames.insert(frames.end(), frame.begin(), frame.end());
}

}  // namespace bench
