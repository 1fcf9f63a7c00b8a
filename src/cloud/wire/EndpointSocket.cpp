#include "cloud/wire/EndpointSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Cloud::Wire::Internal {

EndpointSocket::EndpointSocket(uint16_t port)
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (socket_ < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket_);
        socket_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
}

EndpointSocket::~EndpointSocket()
{
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

uint8_t* EndpointSocket::receive(size_t& length)
{
    for (;;) {
        if (next_ == batchSize_) {
            // A batch that was not full left the socket empty; the next call reads again.
            if (drained_ || !readBatch()) {
                drained_ = false;
                return nullptr;
            }
        }
        const unsigned index = next_++;
        if (lengths_[index] <= Datagram::kMaxSize) {
            peer_ = senders_[index];
            hasPeer_ = true;
            length = lengths_[index];
            return buffers_[index].data();
        }
    }
}

bool EndpointSocket::readBatch()
{
    std::array<iovec, kBatch> pieces{};
    std::array<mmsghdr, kBatch> messages{};
    for (unsigned i = 0; i < kBatch; ++i) {
        pieces[i] = {buffers_[i].data(), buffers_[i].size()};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &senders_[i];
        messages[i].msg_hdr.msg_namelen = sizeof senders_[i];
    }
    const int count = ::recvmmsg(socket_, messages.data(), kBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    next_ = 0;
    batchSize_ = count > 0 ? static_cast<unsigned>(count) : 0;
    drained_ = batchSize_ < kBatch;
    for (unsigned i = 0; i < batchSize_; ++i) {
        lengths_[i] = messages[i].msg_len;
    }
    return batchSize_ > 0;
}

void EndpointSocket::send(const uint8_t* bytes, size_t length)
{
    if (hasPeer_) {
        ::sendto(socket_, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
    }
}

}  // namespace Cloud::Wire::Internal
