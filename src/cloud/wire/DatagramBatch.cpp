#include "cloud/wire/DatagramBatch.h"

#include <sys/uio.h>

#include <cerrno>

namespace Cloud::Wire::Internal {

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
    std::array<iovec, kSize> pieces{};
    std::array<mmsghdr, kSize> messages{};
    for (unsigned i = 0; i < kSize; ++i) {
        pieces[i] = {buffers_[i].data(), buffers_[i].size()};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &senders_[i];
        messages[i].msg_hdr.msg_namelen = sizeof senders_[i];
    }
    const int count = ::recvmmsg(socket, messages.data(), kSize, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    next_ = 0;
    size_ = count > 0 ? static_cast<unsigned>(count) : 0;
    drained_ = size_ < kSize;
    if (count < 0) {
        drained_ = false;
        error = errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        return false;
    }
    for (unsigned i = 0; i < size_; ++i) {
        lengths_[i] = messages[i].msg_len;
    }
    return size_ > 0;
}

}  // namespace Cloud::Wire::Internal
