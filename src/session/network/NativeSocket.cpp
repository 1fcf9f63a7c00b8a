/*
 * Opens, moves bytes over and closes IPv4 TCP sockets, with one object owning one descriptor and
 * -1 standing for a closed one. Connect and Listen build their socket in a local holder, so an
 * early return closes the descriptor and hands the caller a closed socket to test with IsOpen.
 * Connect yields a blocking socket, which suits Send and Receive; Accept yields a non-blocking
 * one, which suits SendSome and ReceiveSome.
 */
#include "session/network/NativeSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace Network {

namespace {

void DisableNagle(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Reads the flags first, so that only O_NONBLOCK changes and the others stay as they were.
bool SetBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// connect with a time limit: non-blocking connect, then wait until the socket is writable and ask
// it whether the connection opened (a failed attempt also shows writable).
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length, int timeoutMs)
{
    if (!SetBlocking(fd, false)) {
        return false;
    }
    if (connect(fd, address, length) != 0) {
        if (errno != EINPROGRESS) {
            return false;
        }
        // A result of 0 means that the time ran out and -1 that the wait failed; both count as no
        // connection.
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t errorLength = sizeof error;
        if (poll(&waiting, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0 ||
            error != 0) {
            return false;
        }
    }
    // Send and Receive count on waiting: left non-blocking, a full send buffer would look to Send
    // like a failed connection.
    return SetBlocking(fd, true);
}

}  // namespace

NativeSocket::~NativeSocket() { Close(); }

NativeSocket::NativeSocket(NativeSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

NativeSocket& NativeSocket::operator=(NativeSocket&& other) noexcept
{
    // Without this test, moving a socket onto itself would close its descriptor.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void NativeSocket::Close()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

NativeSocket NativeSocket::Connect(const std::string& host, uint16_t port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    // Frees the address list on every way out; only its first entry is tried.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> entries(found, freeaddrinfo);
    NativeSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket.IsOpen() || !ConnectWithin(socket.fd_, found->ai_addr, found->ai_addrlen, timeoutMs)) {
        return {};
    }
    DisableNagle(socket.fd_);
    return socket;
}

NativeSocket NativeSocket::Listen(const char* address, uint16_t port, int backlog)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Takes dotted addresses alone: a host name does not parse and gives a closed socket.
    if (inet_pton(AF_INET, address, &local.sin_addr) != 1) {
        return {};
    }
    NativeSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket.IsOpen()) {
        return {};
    }
    // Lets a relay start again at once on its port after the last one ended; a port that another
    // socket still listens on is refused all the same.
    const int on = 1;
    setsockopt(socket.fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(socket.fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        listen(socket.fd_, backlog) != 0) {
        return {};
    }
    return socket;
}

NativeSocket NativeSocket::Accept() const
{
    int fd = -1;
    // An interrupted call, or a peer that left while queued, says nothing about the next
    // connection in line, so both try again.
    do {
        fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && (errno == EINTR || errno == ECONNABORTED));
    if (fd < 0) {
        return {};
    }
    // Past this point the descriptor is valid, and the returned holder becomes its owner.
    DisableNagle(fd);
    return NativeSocket(fd);
}

bool NativeSocket::SetNonBlocking() const { return SetBlocking(fd_, false); }

bool NativeSocket::Send(const uint8_t* bytes, size_t size) const
{
    // One call may take only part: if 4 of 10 bytes go out, the next round starts at the fifth
    // with 6 left.
    while (size > 0) {
        const ssize_t sent = send(fd_, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

ssize_t NativeSocket::Receive(uint8_t* buffer, size_t size) const
{
    ssize_t received = 0;
    do {
        received = recv(fd_, buffer, size, 0);
    } while (received < 0 && errno == EINTR);
    return received;
}

ssize_t NativeSocket::SendSome(const uint8_t* bytes, size_t size) const
{
    ssize_t sent = 0;
    do {
        sent = send(fd_, bytes, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    return sent;
}

ssize_t NativeSocket::ReceiveSome(uint8_t* buffer, size_t size) const
{
    const ssize_t received = Receive(buffer, size);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    // Since 0 already means that nothing can arrive now, a closed peer becomes -1. The buffer must
    // not be empty, as a read of size 0 would look the same.
    return received == 0 ? -1 : received;
}

void NativeSocket::Shutdown() const
{
    if (fd_ >= 0) {
        shutdown(fd_, SHUT_RDWR);
    }
}

uint16_t NativeSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return 0;
    }
    // The kernel fills in the port it picked when Listen was given 0, in network byte order.
    return ntohs(local.sin_port);
}

}  // namespace Network
