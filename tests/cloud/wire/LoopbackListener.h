#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace Cloud::Wire::Testing {

// A TCP socket listening on a free port of 127.0.0.1 (socket `flags` such as SOCK_NONBLOCK added)
// with a queue of `backlog` connections; `port` tells which.
inline int listenOnLoopback(uint16_t& port, int flags = 0, int backlog = 1)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | flags, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, backlog);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

}  // namespace Cloud::Wire::Testing
