#include "cloud/wire/EndpointSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace Cloud::Wire::Internal {

namespace {

constexpr int kReceiveBufferBytes = 4 << 20;

}  // namespace

EndpointSocket::EndpointSocket(uint16_t port, uint32_t bound)
    : bound_(bound), receivedOn_(bound), batch_(true, bound == INADDR_ANY)
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (socket_ < 0) {
        return;
    }
    // One socket takes the datagrams of every client: room for a few hundred clients' worth of
    // a busy moment, so that none is dropped (and sent again a round trip later) while a step
    // runs late. The system may cap it lower.
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    if (bound == INADDR_ANY) {
        const int on = 1;
        ::setsockopt(socket_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(bound);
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
    int error = 0;
    uint8_t* bytes = batch_.next(socket_, length, error);
    if (bytes != nullptr) {
        std::memcpy(&peer_, &batch_.sender(), sizeof peer_);
        hasPeer_ = true;
        if (bound_ == INADDR_ANY) {
            receivedOn_ = batch_.destination();
        }
    }
    return bytes;
}

void EndpointSocket::send(const uint8_t* bytes, size_t length)
{
    if (hasPeer_) {
        sendTo(peer_, bytes, length, receivedOn_);
    }
}

void EndpointSocket::sendTo(const sockaddr_in& address, const uint8_t* bytes, size_t length, uint32_t from)
{
    sockaddr_in receiver = address;
    iovec piece{const_cast<uint8_t*>(bytes), length};
    msghdr message{};
    message.msg_name = &receiver;
    message.msg_namelen = sizeof receiver;
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    source_.apply(message, bound_ == INADDR_ANY ? from : INADDR_ANY);
    ::sendmsg(socket_, &message, MSG_NOSIGNAL);
}

}  // namespace Cloud::Wire::Internal
