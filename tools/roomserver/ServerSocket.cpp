#include "roomserver/ServerSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RoomServer {

namespace {

// Connections waiting to be accepted: a step accepts some hundreds, and clients arriving by the
// thousand should wait for a step, not for their own retries.
constexpr int kBacklog = 4096;

}  // namespace

ServerSocket::ServerSocket(uint16_t port, uint32_t bound)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        return;
    }
    const int reuse = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(bound);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, kBacklog) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket_);
        socket_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
}

ServerSocket::~ServerSocket()
{
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

int ServerSocket::accept(sockaddr_in& client)
{
    socklen_t length = sizeof client;
    const int connection =
        ::accept4(socket_, reinterpret_cast<sockaddr*>(&client), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
        // Messages are small and answered at once; waiting to fill segments only adds latency.
        const int noDelay = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    }
    return connection;
}

}  // namespace RoomServer
