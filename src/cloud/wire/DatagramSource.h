#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>

namespace Cloud::Wire::Internal {

// The control message that sends a datagram from a socket listening on every address out of one
// of them: a client's connected socket takes datagrams only from the address it sent to, which is
// not always the one the route would pick.
class DatagramSource {
public:
    // Points the message at this control naming `from` (IPv4, host order); INADDR_ANY names none,
    // leaving the source to the route.
    void apply(msghdr& message, uint32_t from);

private:
    alignas(cmsghdr) std::array<uint8_t, CMSG_SPACE(sizeof(in_pktinfo))> bytes_{};
};

}  // namespace Cloud::Wire::Internal
