#pragma once

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdint>
#include <optional>

namespace RoomServer::Testing {

// This machine's first IPv4 address outside loopback, host order: where no network namespaces can
// be made, the address that stands for a LAN's. Its traffic stays on this machine.
inline std::optional<uint32_t> ownLanAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::optional<uint32_t> found;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
            if ((address >> 24) != 127) {
                found = address;
            }
        }
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace RoomServer::Testing
