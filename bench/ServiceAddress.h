#pragma once
// Where the room-service benchmarks reach the service and where their crowds come from. By
// default both are 127.0.0.1, where every local player is; ROOM_BENCH_ADDRESS puts the service on
// another address of this machine (as a LAN's host would run it), and ROOM_BENCH_CROWD_FROM (an
// address) with ROOM_BENCH_CROWD_ADDRESSES (how many from it on, 1 by default) sends the crowds
// from addresses other than the players'. A network namespace whose loopback device holds a
// private range as local addresses gives both without leaving the machine:
//     ip netns add bench; ip -n bench link set lo up
//     ip -n bench route add local 10.78.0.0/16 dev lo
//     ROOM_BENCH_ADDRESS=10.78.0.1 ROOM_BENCH_CROWD_FROM=10.78.1.1 ip netns exec bench ...
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// The IPv4 address (host order) of the environment variable, or `otherwise`.
inline uint32_t AddressFromEnvironment(const char* name, uint32_t otherwise)
{
    const char* text = std::getenv(name);
    in_addr parsed{};
    return text != nullptr && ::inet_pton(AF_INET, text, &parsed) == 1 ? ntohl(parsed.s_addr) : otherwise;
}

// The address the service listens on and every client of the benchmark connects to.
inline uint32_t ServiceAddress()
{
    static const uint32_t address = AddressFromEnvironment("ROOM_BENCH_ADDRESS", INADDR_LOOPBACK);
    return address;
}

// The addresses a crowd comes from, in turn.
inline std::vector<uint32_t> CrowdSources()
{
    const uint32_t first = AddressFromEnvironment("ROOM_BENCH_CROWD_FROM", INADDR_LOOPBACK);
    const char* count = std::getenv("ROOM_BENCH_CROWD_ADDRESSES");
    const long wanted = count != nullptr ? std::strtol(count, nullptr, 10) : 1;
    std::vector<uint32_t> sources;
    for (long i = 0; i < std::max(wanted, 1L) && i < 65536; ++i) {
        sources.push_back(first + static_cast<uint32_t>(i));
    }
    return sources;
}

}  // namespace bench
