#pragma once

#include <array>

#include "cloud/wire/Payload.h"
#include "cloud/wire/SocketConnect.h"

namespace Cloud::Wire::Internal {

// The TCP connection: a stream socket, connected once it polls writable without an error, whose
// bytes are cut into the room service's frames: a 7-byte header whose bytes 1-4 give the frame's
// length, handed on as the body alone, or a 9-byte ping answer starting 0xF0, handed on whole.
class TConnect : public SocketConnect {
public:
    using SocketConnect::SocketConnect;

    static constexpr uint16_t kDefaultPort = 4530;
    static constexpr size_t kHeaderSize = 7;
    static constexpr size_t kPingAnswerSize = 9;
    static constexpr uint8_t kPingAnswerMark = 0xF0;
    // A frame announcing more is no frame of the room service; the connection fails.
    static constexpr size_t kMaxFrameSize = (1 << 20) + kHeaderSize;

protected:
    // A frame begun on the socket goes with it: the next connection's stream starts afresh.
    void closeSocket() override;
    int socketType() const override;
    uint16_t getDefaultPort() const override { return kDefaultPort; }
    bool isConnected() override;
    Received receive() override;

private:
    // Reads up to `wanted` bytes behind the `collected` already in `buffer`.
    int receiveMore(uint8_t* buffer, size_t wanted, size_t& collected);
    Received receiveHeader();
    Received receiveBody();
    Received handBack(int answer);

    std::array<uint8_t, kPingAnswerSize> header_{};
    size_t headerCollected_ = 0;
    bool inBody_ = false;
    Payload body_;
    size_t bodyCollected_ = 0;
    // The unit handed back last, kept until the next call.
    Payload unit_;
};

}  // namespace Cloud::Wire::Internal
