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
// them but when it last answered each of the latest: the answer's sent time, which the client
// echoes when it acknowledges the answer, is a keyed hash of the sender's address, its challenge,
// the channels it asked for (handed back as its peer id, which it puts in front of every datagram)
// and a coarse time. Only a datagram that echoes a fresh hash proves that the sender got the
// answer, so a connect from a forged address costs the server an answer and no connection. The
// answer is never longer than the datagram it answers, and a sender is answered at most once in
// kAnswerInterval: whoever forges another's address makes the server send that address no more
// than the forger sent, and no faster than that.
class EnetHandshake {
public:
    using Sender = std::function<void(const uint8_t* bytes, size_t length)>;

    // How long an answer can be acknowledged: between one and two of these.
    static constexpr uint32_t kAnswerPeriod = 4096;
    // A client whose answer was lost asks again as it resends, within its first two seconds.
    static constexpr uint32_t kAnswerInterval = 1000;
    // The senders whose last answer it keeps, by a keyed hash of their address: one whose place
    // another sender took may be answered again sooner, still no more than it sent.
    static constexpr size_t kAnsweredSlots = 1024;

    explicit EnetHandshake(const Platform::TickClock& clock);
    // With a key of the caller's: the same senders share a slot on every run, as a test needs.
    EnetHandshake(const Platform::TickClock& clock, const Platform::SipHash::Key& key);
    EnetHandshake(const EnetHandshake&) = delete;
    EnetHandshake& operator=(const EnetHandshake&) = delete;
    ~EnetHandshake();

    // For a datagram from `address` (any number that tells senders apart, the port included),
    // which has no connection: whether it acknowledges an answer this handshake sent to that
    // address recently, so that a connection may be opened with it. Otherwise it is answered
    // through `reply` when it holds a whole connect, or comes from a client that has its answer
    // but whose acknowledgement was lost, and is as long as the answer; anything else is ignored.
    // A connect shorter than kConnectSize, as clients sent before they padded it, is answered with
    // the peer id alone, the connection acknowledging the connect when it comes again. The
    // datagram is left as it came.
    bool admits(uint64_t address, const uint8_t* datagram, size_t length, const Sender& reply);

    // Whether the commands acknowledge an answer of a handshake: the connection they open takes
    // its channel count from the peer id the header carries.
    static bool acknowledgesAnswer(const DatagramHeader& header, const std::vector<EnetCommand>& commands);

private:
    uint32_t proof(uint64_t address, uint32_t challenge, uint16_t peerID, uint32_t period) const;
    // Answers a datagram of `length` bytes, acknowledging `connect` where there is one and the
    // whole answer fits.
    void answer(uint64_t address, const DatagramHeader& header, uint16_t peerID, const EnetCommand* connect,
                size_t length, const Sender& reply);
    // Whether the address was answered less than kAnswerInterval ago; if not, it is from now.
    bool answeredLately(uint64_t address);

    struct Answered {
        uint64_t address = 0;
        uint32_t at = 0;
        bool used = false;
    };

    const Platform::TickClock& clock_;
    Platform::SipHash::Key key_{};
    std::vector<EnetCommand> commands_;
    std::vector<Answered> answered_;
    std::array<uint8_t, Datagram::kMaxSize> datagram_{};
};

}  // namespace Cloud::Wire::Internal
