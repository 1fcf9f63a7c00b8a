#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RoomServer {

// Where a server of the service listens, and what it tells clients to connect to.
struct Listening {
    // IPv4, host order: INADDR_LOOPBACK serves this machine only, INADDR_ANY every address it has.
    uint32_t address = INADDR_LOOPBACK;
    // The same number over UDP and TCP; 0 takes a free port of each.
    uint16_t port = 0;
    // The host handed to clients for the service's servers; empty hands each client the address
    // it reached the service on.
    std::string announce{};

    // The same place with the given port.
    Listening at(uint16_t otherPort) const { return Listening{address, otherPort, announce}; }
};

// "a.b.c.d" of an address in host order.
std::string dottedAddress(uint32_t address);
// The address of "a.b.c.d" in host order; none for anything else.
std::optional<uint32_t> parseDottedAddress(std::string_view text);
// Whether the text can be handed to clients as a host: a host name or an IPv4 address, printable,
// without spaces or a port.
bool announceable(std::string_view host);
// This machine's IPv4 addresses but its loopback ones, host order.
std::vector<uint32_t> ownAddresses();
// The hosts a player on another machine may write for the service, as it prints them: the one
// announced, the address listened on, or each of this machine's own where that is every address.
std::vector<std::string> hostsToWrite(const Listening& listening);

}  // namespace RoomServer
