#include "cloud/wire/DatagramBatch.h"

#include <sys/uio.h>

#include <cerrno>

namespace Cloud::Wire::Internal {

DatagramBatch::DatagramBatch(bool keepSenders) : keepSenders_(keepSenders)
{
    for (unsigned i = 0; i < kSize; ++i) {
        pieces_[i] = {buffers_[i].data(), buffers_[i].size()};
        messages_[i].msg_hdr.msg_iov = &pieces_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
        messages_[i].msg_hdr.msg_name = keepSenders ? &senders_[i] : nullptr;
    }
}

uint8_t* DatagramBatch::next(int socket, size_t& length, int& error)
{
    error = 0;
    for (;;) {
        if (next_ == size_) {
            if (drained_) {
                drained_ = false;
                return nullptr;
            }
            if (!read(socket, error)) {
                return nullptr;
            }
        }
        current_ = next_++;
        // MSG_TRUNC gives a datagram's real length, so one that was cut can be told apart.
        if (lengths_[current_] <= Datagram::kMaxSize) {
            length = lengths_[current_];
            return buffers_[current_].data();
        }
    }
}

bool DatagramBatch::read(int socket, int& error)
{
    // The kernel shortens the address length to the sender's address.
    if (keepSenders_) {
        for (mmsghdr& message : messages_) {
            message.msg_hdr.msg_namelen = sizeof(sockaddr_storage);
        }
    }
    const int count = ::recvmmsg(socket, messages_.data(), kSize, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    next_ = 0;
    size_ = count > 0 ? static_cast<unsigned>(count) : 0;
    drained_ = size_ < kSize;
    if (count < 0) {
        drained_ = false;
        error = errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        return false;
    }
    for (unsigned i = 0; i < size_; ++i) {
        lengths_[i] = messages_[i].msg_len;
    }
    return size_ > 0;
}

}  // namespace Cloud::Wire::Internal
