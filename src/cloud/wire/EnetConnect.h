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
    int socketType() const override;
    uint16_t getDefaultPort() const override { return kDefaultPort; }
    bool isConnected() override { return true; }
    Received receive() override;

private:
    DatagramBatch batch_;
};

}  // namespace Cloud::Wire::Internal
