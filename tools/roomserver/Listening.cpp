/*
 * Converts IPv4 addresses between host order and dotted text, checks host text, and works out
 * which hosts to print for players, drawing on the machine's interfaces when the service listens
 * on every address.
 */
#include "roomserver/Listening.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <sys/socket.h>

namespace RoomServer {

std::string dottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<uint32_t> parseDottedAddress(std::string_view text)
{
    // A string_view need not end in a null, which inet_pton requires.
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
    // 253 characters is the longest a DNS name can be in text.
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
        // An interface may have no address, and the cast below holds only for AF_INET entries.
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

std::vector<std::string> hostsToWrite(const Listening& listening)
{
    if (!listening.announce.empty()) {
        return {listening.announce};
    }
    std::vector<std::string> hosts;
    if (listening.address == INADDR_ANY) {
        for (const uint32_t address : ownAddresses()) {
            hosts.push_back(dottedAddress(address));
        }
    }
    if (hosts.empty()) {
        hosts.push_back(dottedAddress(listening.address == INADDR_ANY ? INADDR_LOOPBACK : listening.address));
    }
    return hosts;
}

}  // namespace RoomServer
