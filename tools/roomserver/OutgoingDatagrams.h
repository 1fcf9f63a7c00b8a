#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramSource.h"

namespace RoomServer {

// The datagrams a server sends from its UDP socket during one pass over its links, sent together
// with one system call: on a busy server the calls, not the datagrams, were much of the cost.
class OutgoingDatagrams {
public:
    OutgoingDatagrams();
    // The message headers point into the batch's own buffers.
    OutgoingDatagrams(const OutgoingDatagrams&) = delete;
    OutgoingDatagrams& operator=(const OutgoingDatagrams&) = delete;

    // Keeps a copy for the next send, to leave from `from` (host order; INADDR_ANY as the socket's
    // route picks); a full batch goes first. A datagram above the protocol's size is not sent.
    void add(int socket, const sockaddr_in& receiver, uint32_t from, const uint8_t* bytes, size_t length);
    // Sends what was added; what the socket refuses is dropped, as a datagram may be.
    void send(int socket);

private:
    static constexpr unsigned kSize = 64;

    std::array<std::array<uint8_t, Cloud::Wire::Internal::Datagram::kMaxSize>, kSize> buffers_{};
    std::array<sockaddr_in, kSize> receivers_{};
    std::array<Cloud::Wire::Internal::DatagramSource, kSize> sources_{};
    // Made once: an add sets only the length.
    std::array<iovec, kSize> pieces_{};
    std::array<mmsghdr, kSize> messages_{};
    unsigned size_ = 0;
};

}  // namespace RoomServer
