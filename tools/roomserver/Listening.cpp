#include "roomserver/Listening.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RoomServer {

std::string dottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<uint32_t> parseDottedAddress(std::string_view text)
{
    const std::string copy(text);
    in_addr parsed{};
    // inet_pton takes exactly four decimal parts, unlike inet_aton's shorter and octal forms.
    if (::inet_pton(AF_INET, copy.c_str(), &parsed) != 1) {
        return std::nullopt;
    }
    return ntohl(parsed.s_addr);
}

bool announceable(std::string_view host)
{
    if (host.empty() || host.size() > 253) {
        return false;
    }
    for (const char c : host) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

std::vector<uint32_t> ownAddresses()
{
    std::vector<uint32_t> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return addresses;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
            if ((address >> 24) != 127) {
                addresses.push_back(address);
            }
        }
    }
    ::freeifaddrs(list);
    return addresses;
}

uint32_t addressTowards(uint32_t peer)
{
    // Connecting a datagram socket sends nothing: it only asks the system for the route.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return INADDR_LOOPBACK;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(peer);
    to.sin_port = htons(9);
    sockaddr_in from{};
    socklen_t length = sizeof from;
    uint32_t address = INADDR_LOOPBACK;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0) {
        address = ntohl(from.sin_addr.s_addr);
    }
    ::close(probe);
    return address;
}

}  // namespace RoomServer
