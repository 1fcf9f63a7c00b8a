#pragma once

#include "cloud/wire/Datagram.h"
#include "cloud/wire/SocketConnect.h"

namespace Cloud::Wire::Internal {

// The UDP connection: a datagram socket connected to the server, counted as connected at once.
// A datagram above the protocol's size is dropped unread. Datagrams are read in batches, so a
// service step that finds a few costs one system call, not one per datagram and one more to
// learn that none is left.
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
    static constexpr unsigned kBatch = 8;

    // Reads the next batch; false when nothing came (the answer says why).
    bool readBatch(int& answer);

    std::array<std::array<uint8_t, Datagram::kMaxSize>, kBatch> buffers_{};
    std::array<unsigned, kBatch> lengths_{};
    unsigned batchSize_ = 0;
    unsigned next_ = 0;
    // The last batch was not full: the socket had nothing more at that moment.
    bool drained_ = false;
};

}  // namespace Cloud::Wire::Internal
