#include "cloud/wire/EnetConnect.h"

#include <sys/uio.h>

#include <cerrno>

namespace Cloud::Wire::Internal {

int EnetConnect::socketType() const
{
    return SOCK_DGRAM;
}

SocketConnect::Received EnetConnect::receive()
{
    Received received;
    for (;;) {
        if (next_ == batchSize_) {
            if (drained_) {
                drained_ = false;
                return received;
            }
            if (!readBatch(received.answer)) {
                return received;
            }
        }
        const unsigned index = next_++;
        // MSG_TRUNC gives a datagram's real length, so one that was cut can be told apart.
        if (lengths_[index] <= Datagram::kMaxSize) {
            received.bytes = buffers_[index].data();
            received.length = static_cast<int>(lengths_[index]);
            received.answer = ConnectAnswer::Done;
            return received;
        }
    }
}

bool EnetConnect::readBatch(int& answer)
{
    std::array<iovec, kBatch> pieces{};
    std::array<mmsghdr, kBatch> messages{};
    for (unsigned i = 0; i < kBatch; ++i) {
        pieces[i] = {buffers_[i].data(), buffers_[i].size()};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    const int count = ::recvmmsg(socket_, messages.data(), kBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    next_ = 0;
    batchSize_ = 0;
    if (count <= 0) {
        answer = count == 0 ? ConnectAnswer::Busy : receiveFailed(errno);
        return false;
    }
    batchSize_ = static_cast<unsigned>(count);
    drained_ = batchSize_ < kBatch;
    for (unsigned i = 0; i < batchSize_; ++i) {
        lengths_[i] = messages[i].msg_len;
        countReceived(messages[i].msg_len);
    }
    return true;
}

}  // namespace Cloud::Wire::Internal
