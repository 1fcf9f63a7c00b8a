#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramEncryptor.h"
#include "cloud/wire/EnetChannel.h"

namespace Cloud::Wire::Internal {

// The server's end of a reliable-UDP connection with one client: it answers the client's connect
// and init request, acknowledges and delivers what the client sends in order, and sends messages
// back reliably, in fragments when large, resending what is not acknowledged in time. It knows
// no socket: datagrams come in through `receive` and leave through the sender, so it serves a
// socket on 127.0.0.1 as well as an in-memory link.
class EnetEndpoint {
public:
    using Sender = std::function<void(const uint8_t* bytes, size_t length)>;
    // A message the client sent, in order, on its channel.
    using MessageHandler = std::function<void(uint8_t channel, const uint8_t* bytes, size_t length)>;

    static constexpr size_t kFragmentSize = 1151;
    static constexpr uint16_t kPeerID = 1;

    // The encrypted datagrams that went each way, and those dropped after the keys were installed
    // because they were not encrypted or did not authenticate.
    struct EncryptedCounts {
        uint64_t sent = 0;
        uint64_t received = 0;
        uint64_t dropped = 0;

        EncryptedCounts& operator+=(const EncryptedCounts& other)
        {
            sent += other.sent;
            received += other.received;
            dropped += other.dropped;
            return *this;
        }
    };

    EnetEndpoint(const Platform::TickClock& clock, Sender sender);

    void setMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
    // How long a reliable command waits for its acknowledgement before it first goes again; each
    // further resend waits twice as long, up to eight times this.
    void setResendInterval(int32_t milliseconds) { resendInterval_ = milliseconds; }

    // From now on every datagram goes out encrypted, and only encrypted ones that authenticate
    // are read: with the peer id and challenge, which travel in the clear, anyone could otherwise
    // speak for the client in plain datagrams.
    void setDatagramEncryptor(DatagramEncryptor&& encryptor) { encryptor_.emplace(std::move(encryptor)); }

    // Whether the datagram was taken: it belongs to this connection (or opens it) and passed
    // every check; what is not taken changes nothing.
    bool receive(uint8_t* datagram, size_t length);
    // Queues a message for the client; on the system channel by 255.
    void sendReliable(uint8_t channel, const uint8_t* bytes, size_t length);
    // Ends the connection from this side with a reason the client reports.
    void sendDisconnect(uint8_t reason);
    // Delivers what arrived, resends what is due and sends everything queued.
    void service();

    bool isConnected() const { return connected_; }
    // Reliable commands queued or sent and not acknowledged yet.
    size_t unacknowledged() const { return sent_.size() + outgoing_.size(); }
    bool clientDisconnected() const { return clientDisconnected_; }
    // Whether, since the init request was answered, part of a message has come whose rest has not.
    bool messageUnderWay() const;
    uint32_t getChallenge() const { return challenge_; }
    int getResentCount() const { return resentCount_; }
    const EncryptedCounts& encryptedCounts() const { return encryptedCounts_; }
    int32_t serverTime() const { return static_cast<int32_t>(clock_.now() - timeBase_); }

private:
    EnetChannel* channelFor(uint8_t channelID);
    // The plain form of an encrypted datagram in `plain`; false (and counted) for anything else.
    bool open(const uint8_t* datagram, size_t length, uint8_t* plain, size_t& plainLength);
    // Opens the connection from a connect, or from the acknowledged answer to one that a stateless
    // handshake sent (its owner checked that the answer was its own); false for anything else.
    bool openConnection(const DatagramHeader& header, const std::vector<EnetCommand>& commands);
    // Opens the channels and makes the answer that hands the client its peer id.
    EnetCommand accept(uint32_t challenge, uint8_t channelCount, uint16_t peerID);
    bool execute(EnetCommand& command);
    void deliver();
    void resend();
    void flush();
    void append(EnetCommand& command);
    void sendDatagram();

    const Platform::TickClock& clock_;
    Sender sender_;
    MessageHandler handler_;
    Common::Logger logger_;
    uint32_t timeBase_;
    int32_t resendInterval_ = 100;
    // The server time of the service under way: what it resends and sends is stamped with it.
    int32_t serviceTime_ = 0;
    bool connected_ = false;
    bool clientDisconnected_ = false;
    bool initAnswered_ = false;
    // A command was filed into a channel since the last delivery.
    bool filed_ = false;
    uint32_t challenge_ = 0;
    uint16_t peerID_ = kPeerID;
    std::vector<EnetChannel> channels_;
    CommandQueue acknowledgements_;
    CommandQueue outgoing_;
    CommandQueue sent_;
    std::vector<EnetCommand> received_;  // the commands of the datagram being read
    std::array<uint8_t, Datagram::kMaxSize> datagram_{};
    size_t writePosition_ = Datagram::kHeaderSize;
    uint8_t commandCount_ = 0;
    int resentCount_ = 0;
    std::optional<DatagramEncryptor> encryptor_;
    EncryptedCounts encryptedCounts_;
};

}  // namespace Cloud::Wire::Internal
