#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "cloud/wire/DatagramBatch.h"
#include "cloud/wire/DatagramSource.h"

namespace Cloud::Wire::Internal {

// A non-blocking UDP socket, on 127.0.0.1 unless told otherwise, that answers whoever sent to it last, or any sender by
// its address: the socket of a local server end. It reads datagrams in batches, as the client's
// connection does. On every address it answers from the one the last datagram came to.
class EndpointSocket {
public:
    // Binds a free port (0) or the given one of the address (IPv4, host order; INADDR_ANY for
    // every address of the machine); valid() tells whether it worked.
    explicit EndpointSocket(uint16_t port = 0, uint32_t address = INADDR_LOOPBACK);
    EndpointSocket(const EndpointSocket&) = delete;
    EndpointSocket& operator=(const EndpointSocket&) = delete;
    ~EndpointSocket();

    bool valid() const { return socket_ >= 0; }
    uint16_t port() const { return port_; }
    // The descriptor, for waiting until a datagram arrives; -1 when not valid.
    int handle() const { return socket_; }
    // The next datagram (valid until the next call) and its length; nullptr when none waits.
    // One above the protocol's size is skipped.
    uint8_t* receive(size_t& length);
    void send(const uint8_t* bytes, size_t length);
    // Who sent the datagram `receive` gave last.
    const sockaddr_in& sender() const { return peer_; }
    // The address of this machine (host order) that datagram came to: the one bound, or on every
    // address the one its sender wrote.
    uint32_t receivedOn() const { return receivedOn_; }
    // Sends from `from` (host order), one of this machine's addresses where the socket is on every
    // address; INADDR_ANY leaves the source to the route.
    void sendTo(const sockaddr_in& address, const uint8_t* bytes, size_t length, uint32_t from = INADDR_ANY);

private:
    int socket_ = -1;
    uint16_t port_ = 0;
    uint32_t bound_;
    uint32_t receivedOn_;
    sockaddr_in peer_{};
    bool hasPeer_ = false;
    DatagramBatch batch_;
    DatagramSource source_;
};

}  // namespace Cloud::Wire::Internal
