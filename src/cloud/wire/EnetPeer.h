#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetChannel.h"
#include "cloud/wire/PeerBase.h"

namespace Cloud::Wire::Internal {

// The reliable-UDP transport: messages become commands in per-channel queues with sequence
// numbers, packed into datagrams of at most 1200 bytes, one datagram per send call; reliable
// commands are resent on a doubling interval until acknowledged, large messages go in fragments.
// Received datagrams are checked, their commands acknowledged and filed, and delivered one
// message at a time in order.
class EnetPeer : public PeerBase {
public:
    static constexpr int kFragmentSize = 1151;
    static constexpr int kEncryptedFragmentSize = static_cast<int>(DatagramEncryptor::kFragmentSize);

    // A protocol byte other than UDP's is kept for a facade that fell back to this transport.
    EnetPeer(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock = Platform::TickClock::system(),
             uint8_t connectionProtocol = kProtocolUdp);
    ~EnetPeer() override;

    void disconnect() override;
    bool sendOutgoingCommands() override;
    bool sendAcksOnly() override;
    bool dispatchIncomingCommands() override;
    void fetchServerTimestamp() override;
    int countIncomingReliable() const override;
    int countIncoming() const override;
    int countOutgoing() const override;

    void onConnect(int error) override;
    void onReceiveData(uint8_t* bytes, int length, int error) override;
    void onSendFinished(int error) override;

    int getResentCount() const { return resentCount_; }
    // Set by the first valid encrypted datagram received, cleared by a reset. While it is set,
    // only encrypted datagrams that authenticate are read.
    bool isDatagramEncryptionOn() const { return datagramEncryptionOn_; }
    const CommandQueue& getSentReliableCommands() const { return sentReliableCommands_; }
    const CommandQueue& getOutgoingAcknowledgements() const { return outgoingAcknowledgements_; }

protected:
    void reset() override;
    void cleanup() override;
    void clearAllQueues() override;
    void send(uint8_t commandType, Payload&& message, uint8_t channel) override;
    WireConnect* createConnection(WireConnectListener& listener) override;

private:
    // The user channels and the system channel, empty, their numbers at 0.
    void makeChannels();
    // A user channel by number, the system channel by 255 or by the channel count; else none.
    EnetChannel* channelFor(uint8_t channelID);
    int32_t peerTime() const { return static_cast<int32_t>(tickNow() - timeBase_); }

    bool sendInFragments(const uint8_t* bytes, int length, uint8_t channel);
    void queueOutgoingReliableCommand(EnetCommand&& command);
    void queueOutgoingUnreliableCommand(EnetCommand&& command);
    void queueOutgoingAcknowledgement(EnetCommand&& command);
    // Connect, disconnect, ping and the init request: counted as control commands.
    void queueControlCommand(EnetCommand&& command);
    void countIncoming(const EnetCommand& command);
    void countOutgoing(const EnetCommand& command, TrafficStatsCounter::CommandKind kind);
    void queueSentReliableCommand(EnetCommand&& command);
    void warnAt(size_t size, uint16_t warningSize, int statusCode, const char16_t* message);

    // Starts a datagram: the buffer's header room, now, the acknowledgements.
    void beginDatagram();
    // False when a reliable command ran out of time or sends, which ends the connection.
    bool checkTimeouts();
    // Whether the command has used up its sends. They count only once it has also waited half the
    // time limit: the interval starts at the round trip, a few milliseconds on a fast link, and
    // doubling from there the sends would run out within a pause of a fraction of a second, such
    // as a server's that relays a large message before it acknowledges the last of it.
    bool outOfSends(const EnetCommand& command) const;
    // Writes what fits of the channel's outgoing commands; the number of those left.
    size_t serializeChannel(EnetChannel& channel);
    size_t serializeToBuffer(CommandQueue& queue);
    void queuePingIfIdle();
    void finishDatagram();
    // A reliable command ran out of time or sends: the connection is dropped.
    void dropConnection();

    // These answer whether a reliable command may be acknowledged: everything but what lies beyond
    // the receive window, which the sender must send again once the window has moved on.
    bool execute(EnetCommand& command);
    void executeAck(const EnetCommand& command);
    bool executeFragment(EnetCommand& command);
    bool queueIncomingCommand(EnetCommand&& command);
    bool fileReliable(EnetChannel& channel, EnetCommand&& command);
    void fileUnreliable(EnetChannel& channel, EnetCommand&& command);
    std::optional<EnetCommand> removeSentReliableCommand(int32_t reliableSequenceNumber, uint8_t channelID);
    void onReceiveError();
    // A connection the server never answered moves on to the next address of the server's name,
    // if there is one: true then, and the handshake starts over there.
    bool tryNextAddress();
    // Checks and decrypts an encrypted datagram into its plain form; false (and counted as
    // dropped when it is no datagram of the service) when it cannot be read.
    bool openEncrypted(const uint8_t* bytes, size_t length, uint8_t* plain, size_t& plainLength);
    bool encrypting() const;
    // Whether a datagram whose commands end at `end` stays within the datagram size.
    bool fits(size_t end) const;

    std::vector<EnetChannel, Common::MemoryManagement::PoolAllocator<EnetChannel>> channels_;
    CommandQueue outgoingAcknowledgements_;
    CommandQueue sentReliableCommands_;
    std::vector<EnetCommand> received_;  // the commands of the datagram being read
    std::array<uint8_t, Datagram::kMaxSize> datagram_{};
    size_t writePosition_ = 0;
    uint8_t commandCount_ = 0;
    int resentCount_ = 0;
    bool datagramEncryptionOn_ = false;
    int32_t now_ = 0;
    int32_t nextResendCheck_ = 0;
    int32_t lastServerSentTime_ = 0;
};

}  // namespace Cloud::Wire::Internal
