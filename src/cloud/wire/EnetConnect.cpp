/*
 * Hands out the datagrams of a UDP socket one at a time from a batch, which is emptied whenever
 * the socket closes.
 */
#include "cloud/wire/EnetConnect.h"

namespace Cloud::Wire::Internal {

int EnetConnect::socketType() const
{
    return SOCK_DGRAM;
}

void EnetConnect::closeSocket()
{
    SocketConnect::closeSocket();
    batch_.clear();
}

SocketConnect::Received EnetConnect::receive()
{
    Received received;
    size_t length = 0;
    int reason = 0;
    received.bytes = batch_.next(socket_, length, reason);
    if (received.bytes == nullptr) {
        // Reason 0 without bytes is answered as Busy; receiveFailed picks the answer for another
        // reason.
        received.answer = reason == 0 ? ConnectAnswer::Busy : receiveFailed(reason);
        return received;
    }
    countReceived(static_cast<int64_t>(length));
    received.length = static_cast<int>(length);
    received.answer = ConnectAnswer::Done;
    return received;
}

}  // namespace Cloud::Wire::Internal
