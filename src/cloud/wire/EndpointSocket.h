#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "cloud/wire/DatagramBatch.h"

namespace Cloud::Wire::Internal {

// A non-blocking UDP socket, on 127.0.0.1 unless told otherwise, that answers whoever sent to it last, or any sender by
// its address: the socket of a local server end. It reads datagrams in batches, as the client's
// connection does.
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
    void sendTo(const sockaddr_in& address, const uint8_t* bytes, size_t length);

private:
    int socket_ = -1;
    uint16_t port_ = 0;
    sockaddr_in peer_{};
    bool hasPeer_ = false;
    DatagramBatch batch_;
};

}  // namespace Cloud::Wire::Internal
