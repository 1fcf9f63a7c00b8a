#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "cloud/platform/SipHash.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"

namespace Cloud::Wire::Internal {

// A server's answer to the connects of senders it has no connection with, keeping nothing about
// them: the answer's sent time, which the client echoes when it acknowledges the answer, is a
// keyed hash of the sender's address, its challenge, the channels it asked for (handed back as its
// peer id, which it puts in front of every datagram) and a coarse time. Only a datagram that
// echoes a fresh hash proves that the sender got the answer, so a connect from a forged address
// costs the server an answer and no connection.
class EnetHandshake {
public:
    using Sender = std::function<void(const uint8_t* bytes, size_t length)>;

    // How long an answer can be acknowledged: between one and two of these.
    static constexpr uint32_t kAnswerPeriod = 4096;

    explicit EnetHandshake(const Platform::TickClock& clock);
    EnetHandshake(const EnetHandshake&) = delete;
    EnetHandshake& operator=(const EnetHandshake&) = delete;
    ~EnetHandshake();

    // For a datagram from `address` (any number that tells senders apart, the port included),
    // which has no connection: whether it acknowledges an answer this handshake sent to that
    // address recently, so that a connection may be opened with it. Otherwise it is answered
    // through `reply` when it is a connect, or comes from a client that has its answer but whose
    // acknowledgement was lost; anything else is ignored. The datagram is left as it came.
    bool admits(uint64_t address, const uint8_t* datagram, size_t length, const Sender& reply);

    // Whether the commands acknowledge an answer of a handshake: the connection they open takes
    // its channel count from the peer id the header carries.
    static bool acknowledgesAnswer(const DatagramHeader& header, const std::vector<EnetCommand>& commands);

private:
    uint32_t proof(uint64_t address, uint32_t challenge, uint16_t peerID, uint32_t period) const;
    void answer(uint64_t address, const DatagramHeader& header, uint16_t peerID, const EnetCommand* connect,
                const Sender& reply);

    const Platform::TickClock& clock_;
    Platform::SipHash::Key key_{};
    std::vector<EnetCommand> commands_;
    std::array<uint8_t, Datagram::kMaxSize> datagram_{};
};

}  // namespace Cloud::Wire::Internal
