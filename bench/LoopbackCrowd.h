#pragma once

// Clients of the local room service from loopback addresses of the benchmark's choosing, so that
// a crowd keeps within what the service lets one address hold: TCP connections that sent their
// init request and say nothing more.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline uint16_t PortOf(const std::string& address)
{
    return static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
}

// Connections from the address (host order) to 127.0.0.1:port, each past its init request; those
// the service refused are closed again by it.
inline std::vector<int> IdleStreams(uint32_t source, uint16_t port, size_t count)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(source);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(port);
    const uint8_t init[] = {0xFB, 0, 0, 0, 8, 0, 1, 0xF3};
    std::vector<int> streams;
    for (size_t i = 0; i < count; ++i) {
        const int stream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(stream, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        if (::connect(stream, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0 &&
            ::send(stream, init, sizeof init, MSG_NOSIGNAL) == sizeof init) {
            streams.push_back(stream);
        } else {
            ::close(stream);
        }
    }
    return streams;
}

}  // namespace bench
