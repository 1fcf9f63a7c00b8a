#pragma once

#include <cstdint>
#include <vector>

#include "cloud/common/TypeCode.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/OperationRequest.h"

namespace Cloud::Wire::Testing {

// Numbered test messages: parameter 0 the number, parameter 1 `size` bytes derived from it.
inline OperationRequest numberedRequest(int number, int size)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(number * 31 + i);
    }
    // A byte array's count goes on the wire in 32 bits; the typed wrapper takes at most 32,767.
    Common::Object array;
    const int sizes[] = {size};
    array.setData(bytes.data(), Common::TypeCode::BYTE, 0, 1, sizes, true);
    Parameters parameters;
    parameters.put(0, Common::ValueObject<int>(number));
    parameters.put(1, array);
    return OperationRequest(7, parameters);
}

// The number of a message built by numberedRequest and echoed as an event, or -1 when its bytes
// are not the ones sent with it.
inline int numberOf(const EventData& event)
{
    const int number = Common::ValueObject<int>(event.getParameterForCode(0)).getDataCopy();
    const Common::ValueObject<unsigned char*> bytes(event.getParameterForCode(1));
    const uint8_t* data = bytes.getDataAddress();
    const int size = data != nullptr ? bytes.getElementCount() : 0;
    for (int i = 0; i < size; ++i) {
        if (data[i] != static_cast<uint8_t>(number * 31 + i)) {
            return -1;
        }
    }
    return number;
}

// An operation request's message sent back as an event: the bodies have the same form.
inline std::vector<uint8_t> echoAsEvent(const uint8_t* bytes, size_t length)
{
    std::vector<uint8_t> event(bytes, bytes + length);
    if (event.size() >= 2) {
        event[1] = Internal::MessageType::Event;
    }
    return event;
}

}  // namespace Cloud::Wire::Testing
