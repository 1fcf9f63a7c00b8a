#pragma once

#include <netinet/in.h>

#include <cstdint>

namespace RoomServer {

// A non-blocking TCP socket listening on a free port or the given one of an address (IPv4, host
// order; INADDR_ANY for every address of the machine).
class ServerSocket {
public:
    explicit ServerSocket(uint16_t port = 0, uint32_t address = INADDR_LOOPBACK);
    ServerSocket(const ServerSocket&) = delete;
    ServerSocket& operator=(const ServerSocket&) = delete;
    ~ServerSocket();

    bool valid() const { return socket_ >= 0; }
    uint16_t port() const { return port_; }
    // The listening socket, for waiting until a connection comes.
    int handle() const { return socket_; }
    // The next waiting connection as a non-blocking socket the caller owns, and its client's
    // address in `client`; -1 when none waits.
    int accept(sockaddr_in& client);

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

}  // namespace RoomServer
