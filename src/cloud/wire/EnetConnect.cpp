#include "cloud/wire/EnetConnect.h"

namespace Cloud::Wire::Internal {

int EnetConnect::socketType() const
{
    return SOCK_DGRAM;
}

SocketConnect::Received EnetConnect::receive()
{
    Received received;
    for (;;) {
        int length = 0;
        // MSG_TRUNC gives the datagram's real length, so one that was cut can be told apart.
        received.answer = receiveInto(buffer_.data(), static_cast<int>(buffer_.size()), length, MSG_TRUNC);
        if (received.answer != ConnectAnswer::Done || length <= static_cast<int>(buffer_.size())) {
            received.bytes = buffer_.data();
            received.length = received.answer == ConnectAnswer::Done ? length : 0;
            return received;
        }
    }
}

}  // namespace Cloud::Wire::Internal
