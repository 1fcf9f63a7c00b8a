#pragma once

#include "cloud/wire/DatagramBatch.h"
#include "cloud/wire/SocketConnect.h"

namespace Cloud::Wire::Internal {

// The UDP connection: a datagram socket connected to the server, counted as connected at once.
// A datagram above the protocol's size is dropped unread.
class EnetConnect : public SocketConnect {
public:
    using SocketConnect::SocketConnect;

    static constexpr uint16_t kDefaultPort = 5055;

protected:
    // The datagrams read with the socket but not handed on go with it: they are the old server's,
    // not the one the connection may start to next.
    void closeSocket() override;
    int socketType() const override;
    uint16_t getDefaultPort() const override { return kDefaultPort; }
    bool isConnected() override { return true; }
    Received receive() override;

private:
    // The socket is connected: every datagram it takes is the server's.
    DatagramBatch batch_{false};
};

}  // namespace Cloud::Wire::Internal
