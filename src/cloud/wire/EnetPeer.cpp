/*
 * Runs the client's end of a reliable-UDP connection. Outgoing messages become commands, wait in
 * their channel's queue, and are packed behind the pending acknowledgements into one datagram per
 * send call. A reliable command then moves to a shared list of sent commands, where an
 * acknowledgement removes it or a timeout puts it back into its channel. Incoming datagrams are
 * decrypted, checked and split into commands, which are executed or filed in a channel until a
 * dispatch call takes them out. The channels must have been made by a reset before anything can be
 * queued, and one time, read when a datagram is begun or received, serves all its commands.
 */
#include "cloud/wire/EnetPeer.h"

#include <algorithm>
#include <utility>

#include "cloud/common/Logger.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/EnetConnect.h"
#include "cloud/wire/WireListener.h"

namespace Cloud::Wire::Internal {

using Common::DebugLevel::Debug;
using Common::DebugLevel::Error;
using Common::DebugLevel::Info;
using Common::DebugLevel::Warning;

namespace {

// A receive error this soon after the previous one (the tick difference minus the disconnect
// time-out, unsigned, is at least this) gives the connection up instead of reopening the socket.
constexpr uint32_t kReceiveErrorWindow = 86400000;
// Compared with the reserved byte of a server's disconnect; executeDisconnect reports a value that
// is neither of these two as a plain disconnect by the server.
constexpr uint8_t kReasonServerLogic = 1;
constexpr uint8_t kReasonUserLimit = 3;
// An interval of 0 would never grow by doubling, and a command would use up its sends in as many
// milliseconds.
constexpr int32_t kMinimumResendInterval = 1;
// Past an hour a longer wait changes nothing (the connection's time limit has long ended it), and
// the round-trip figures that a peer's forged acknowledgements feed in must not overflow the sums.
constexpr int64_t kMaximumResendInterval = 3600000;

// Takes 64 bits so that callers can add and double without overflow before the clamp brings the
// result back into 32. A measured round trip of 0 with no variance gives 1; 200 with a variance of
// 20 arrives as 280 and stays 280.
int32_t resendInterval(int64_t milliseconds)
{
    return static_cast<int32_t>(std::clamp<int64_t>(milliseconds, kMinimumResendInterval, kMaximumResendInterval));
}

// What has no case of its own counts as control traffic. That includes a server-time request,
// although it goes through `send` like a message, so countOutgoing does not count it as an
// operation.
TrafficStatsCounter::CommandKind kindOf(uint8_t commandType)
{
    switch (commandType) {
    case CommandType::SendReliable:
        return TrafficStatsCounter::CommandKind::Reliable;
    case CommandType::SendUnreliable:
        return TrafficStatsCounter::CommandKind::Unreliable;
    case CommandType::SendFragment:
        return TrafficStatsCounter::CommandKind::Fragment;
    default:
        return TrafficStatsCounter::CommandKind::Control;
    }
}

}  // namespace

// The last error is set one disconnect time-out in the past, so the first real error does not look
// like a quick second one. Built at tick 50000 with a time-out of 10000, it starts at 40000; an
// error at 53000 gives 53000 - 40000 - 10000 = 3000, below the window, and the socket is reopened.
EnetPeer::EnetPeer(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock, uint8_t connectionProtocol)
    : PeerBase(peerData, logger, clock, connectionProtocol), lastReceiveErrorTime_(clock.now() - peerData.disconnectTimeout)
{
}

EnetPeer::~EnetPeer()
{
    clearAllQueues();
}

WireConnect* EnetPeer::createConnection(WireConnectListener& listener)
{
    return Common::MemoryManagement::allocate<EnetConnect>(listener);
}

void EnetPeer::reset()
{
    PeerBase::reset();
    channels_.clear();
    // The bound is inclusive: one channel more than the user channels is made, and the last is the
    // system channel. With a channel count of 2 the user channels are 0 and 1 and the system
    // channel sits at index 2.
    for (unsigned i = 0; i <= peerData_.channelCount; ++i) {
        channels_.emplace_back(static_cast<uint8_t>(i));
    }
    resentCount_ = 0;
    // The encryptor may already be set, but a new connection starts out plain and turns encrypted
    // when openEncrypted accepts the first datagram from the service.
    datagramEncryptionOn_ = false;
}

// With the channels gone, channelFor returns null and the queue counts return -1, so commands
// queued from here until the next reset are dropped.
void EnetPeer::cleanup()
{
    channels_.clear();
    outgoingAcknowledgements_.clear();
    sentReliableCommands_.clear();
    PeerBase::cleanup();
}

// Empties the queues but keeps the channels with their sequence numbers. The disconnect command
// that is queued right afterwards therefore continues the numbering the server expects.
void EnetPeer::clearAllQueues()
{
    outgoingAcknowledgements_.clear();
    sentReliableCommands_.clear();
    for (EnetChannel& channel : channels_) {
        channel.incomingReliableCommands.clear();
        channel.incomingUnreliableCommands.clear();
        channel.outgoingReliableCommands.clear();
        channel.outgoingUnreliableCommands.clear();
    }
}

// The system channel can be reached by its wire number or by its index, the channel count. With
// three channels made, 2 and the wire number both give the last one, while 3 gives null. The
// pointer points into the vector, so it must not be kept across a reset or cleanup.
EnetChannel* EnetPeer::channelFor(uint8_t channelID)
{
    if (channels_.empty()) {
        CLOUD_LOG(logger_, Error, u"channels are NULL");
        return nullptr;
    }
    if (channelID == EnetCommand::kSystemChannel) {
        return &channels_.back();
    }
    return channelID < channels_.size() ? &channels_[channelID] : nullptr;
}

// Returns -1 when there are no channels, which a caller can tell from 0 for empty queues. The
// early return also keeps `end() - 1` valid. The system channel is left out, here and in the two
// counts below.
int EnetPeer::countIncomingReliable() const
{
    if (channels_.empty()) {
        return -1;
    }
    size_t count = 0;
    std::for_each(channels_.begin(), channels_.end() - 1,
                  [&count](const EnetChannel& channel) { count += channel.incomingReliableCommands.size(); });
    return static_cast<int>(count);
}

int EnetPeer::countIncoming() const
{
    if (channels_.empty()) {
        return -1;
    }
    size_t count = 0;
    std::for_each(channels_.begin(), channels_.end() - 1, [&count](const EnetChannel& channel) {
        count += channel.incomingReliableCommands.size() + channel.incomingUnreliableCommands.size();
    });
    return static_cast<int>(count);
}

int EnetPeer::countOutgoing() const
{
    if (channels_.empty()) {
        return -1;
    }
    size_t count = 0;
    std::for_each(channels_.begin(), channels_.end() - 1, [&count](const EnetChannel& channel) {
        count += channel.outgoingReliableCommands.size() + channel.outgoingUnreliableCommands.size();
    });
    return static_cast<int>(count);
}

// Statistics

void EnetPeer::countIncoming(const EnetCommand& command)
{
    if (trafficStatsEnabled()) {
        trafficStatsIncoming_.countCommand(kindOf(command.commandType), static_cast<int>(command.commandLength));
    }
}

void EnetPeer::countOutgoing(const EnetCommand& command, TrafficStatsCounter::CommandKind kind)
{
    if (!trafficStatsEnabled()) {
        return;
    }
    trafficStatsOutgoing_.countCommand(kind, static_cast<int>(command.commandLength));
    // Acknowledgements, pings and connection commands add to the traffic figures but are not
    // operations of the game.
    if (kind != TrafficStatsCounter::CommandKind::Control) {
        trafficStatsGameLevel_.countOperation(static_cast<int>(command.commandLength));
    }
}

// Sending

void EnetPeer::send(uint8_t commandType, Payload&& message, uint8_t channel)
{
    const auto length = static_cast<int>(message.size());
    CLOUD_LOG(logger_, Debug, u"cType: %d payloadSize: %d", static_cast<int>(commandType), length);
    // Cleared first because sendInFragments adds up its pieces, while the path for a single
    // command assigns the length.
    bytesOfLastSend_ = 0;
    // True also comes back when a large message names a channel that does not exist: it is dropped
    // there and must not be tried again as one command. A message over the fragment size is queued
    // reliably whatever command type was asked for.
    if (sendInFragments(message.data(), length, channel)) {
        return;
    }
    // A message that fits one command goes out in the buffer it was written into.
    EnetCommand command = EnetCommand::make(commandType, std::move(message));
    command.commandChannelID = channel;
    bytesOfLastSend_ = command.commandLength;
    // Counting needs the command whole, so it comes before the move into the queue.
    countOutgoing(command, kindOf(commandType));
    if (command.isReliable()) {
        queueOutgoingReliableCommand(std::move(command));
    } else {
        queueOutgoingUnreliableCommand(std::move(command));
    }
}

bool EnetPeer::sendInFragments(const uint8_t* bytes, int length, uint8_t channel)
{
    // The size depends on whether an encryptor is set, not on whether encryption is already on.
    // Fragments queued now may leave after the service has switched, and they must still fit a
    // sealed datagram then.
    const int fragmentSize = peerData_.datagramEncryptor ? kEncryptedFragmentSize : kFragmentSize;
    if (length <= fragmentSize) {
        return false;
    }
    const EnetChannel* target = channelFor(channel);
    if (target == nullptr) {
        return true;
    }
    // The pieces are given the number the channel will hand out next as the start of their group:
    // with the counter at 7 the group starts at 8. Nothing else may be queued on this channel
    // until the loop below is through, or the start would no longer match.
    std::vector<EnetCommand> pieces = EnetCommand::fragments(bytes, static_cast<size_t>(length), channel,
                                                             target->outgoingReliableSequenceNumber + 1, static_cast<size_t>(fragmentSize));
    CLOUD_LOG(logger_, Debug, u"payload will be sent in %d fragments", static_cast<int>(pieces.size()));
    for (EnetCommand& fragment : pieces) {
        bytesOfLastSend_ += fragment.commandLength;
        countOutgoing(fragment, TrafficStatsCounter::CommandKind::Fragment);
        queueOutgoingReliableCommand(std::move(fragment));
    }
    return true;
}

// Tests for equality so that a queue growing past the limit warns once and not at every further
// command; it warns again if the queue shrinks and grows back. The callers push first, so the size
// is at least 1 and a limit of 0 turns the warning off. The message needs one %d for the size.
void EnetPeer::warnAt(size_t size, uint16_t warningSize, int statusCode, const char16_t* message)
{
    if (size == warningSize) {
        CLOUD_LOG(logger_, Warning, message, static_cast<int>(size));
        reportStatus(statusCode);
    }
}

void EnetPeer::queueOutgoingReliableCommand(EnetCommand&& command)
{
    CLOUD_LOG(logger_, Debug, u"");
    EnetChannel* channel = channelFor(command.commandChannelID);
    if (channel == nullptr) {
        return;
    }
    // A number of 0 marks a command that has never been queued. A resent command comes back with
    // the number it has, because the server recognises it and keeps its order by that number.
    if (command.reliableSequenceNumber == 0) {
        command.reliableSequenceNumber = ++channel->outgoingReliableSequenceNumber;
    }
    channel->outgoingReliableCommands.push_back(std::move(command));
    warnAt(channel->outgoingReliableCommands.size(), peerData_.warningSizeOutgoingReliable, StatusCode::QueueOutgoingReliableWarning,
           u"WARNING! There are %d outgoing messages waiting in the local sendQueue (WirePeer reliable commands)!");
}

void EnetPeer::queueOutgoingUnreliableCommand(EnetCommand&& command)
{
    CLOUD_LOG(logger_, Debug, u"");
    EnetChannel* channel = channelFor(command.commandChannelID);
    if (channel == nullptr) {
        return;
    }
    // An unreliable command carries the number of the last reliable one on its channel without
    // using up a new one. With the reliable counter at 5, two in a row both carry 5 and differ in
    // their unreliable number.
    command.reliableSequenceNumber = channel->outgoingReliableSequenceNumber;
    command.unreliableSequenceNumber = ++channel->outgoingUnreliableSequenceNumber;
    channel->outgoingUnreliableCommands.push_back(std::move(command));
    warnAt(channel->outgoingUnreliableCommands.size(), peerData_.warningSizeOutgoingUnreliable,
           StatusCode::QueueOutgoingUnreliableWarning,
           u"WARNING! There are %d outgoing messages waiting in the local sendQueue (WirePeer unreliable commands)!");
}

// Counts at queueing time. A resend goes straight to queueOutgoingReliableCommand, so the
// statistics hold a command once however often it is sent.
void EnetPeer::queueControlCommand(EnetCommand&& command)
{
    countOutgoing(command, TrafficStatsCounter::CommandKind::Control);
    if (command.isReliable()) {
        queueOutgoingReliableCommand(std::move(command));
    } else {
        queueOutgoingUnreliableCommand(std::move(command));
    }
}

// Acknowledgements of all channels share one queue, which beginDatagram writes ahead of everything
// else.
void EnetPeer::queueOutgoingAcknowledgement(EnetCommand&& command)
{
    CLOUD_LOG(logger_, Debug, u"");
    if (channels_.empty()) {
        CLOUD_LOG(logger_, Error, u"channels are NULL");
        return;
    }
    // Beyond the window the acknowledgement is dropped; the sender resends and is answered later.
    if (outgoingAcknowledgements_.size() >= static_cast<size_t>(EnetChannel::kReceiveWindow)) {
        return;
    }
    countOutgoing(command, TrafficStatsCounter::CommandKind::Control);
    outgoingAcknowledgements_.push_back(std::move(command));
    warnAt(outgoingAcknowledgements_.size(), peerData_.warningSizeOutgoingAcks, StatusCode::QueueOutgoingAcksWarning,
           u"WARNING! There are %d outgoing acknowledgements waiting in the queue!");
}

// The list is in order of sending, and its front sets nextResendCheck_. The command is moved in,
// so it waits either in a channel's queue or here, and removeSentReliableCommand is the way back
// out.
void EnetPeer::queueSentReliableCommand(EnetCommand&& command)
{
    CLOUD_LOG(logger_, Debug, u"");
    sentReliableCommands_.push_back(std::move(command));
    warnAt(sentReliableCommands_.size(), peerData_.warningSizeSentReliable, StatusCode::QueueSentWarning,
           u"WARNING! There are %d sent reliable messages waiting for their acknowledgement!");
}

void EnetPeer::beginDatagram()
{
    // Leaves room for the checksum when a plain datagram carries one. finishDatagram picks its
    // flags by the same condition; if the two differed, the reader would look for the commands at
    // the wrong offset.
    writePosition_ = Datagram::commandsOffset(!encrypting() && peerData_.crcEnabled ? Datagram::kChecksummed : Datagram::kPlain);
    commandCount_ = 0;
    // Read once per datagram: the time-out checks, the sent time of the commands and the header
    // must agree, since the server echoes the sent time and the round trip is computed from it.
    now_ = peerTime();
    if (!outgoingAcknowledgements_.empty()) {
        serializeToBuffer(outgoingAcknowledgements_);
    }
}

// Builds and sends at most one datagram. True means that something did not fit and another call is
// needed; false can also mean that nothing could be sent now.
bool EnetPeer::sendOutgoingCommands()
{
    CLOUD_LOG(logger_, Debug, u"");
    countSendCall();
    // A datagram still being sent occupies the buffer, so building another one has to wait until
    // the flag is cleared.
    if (state_ == PeerState::Disconnected || sendInProgress_) {
        return false;
    }
    beginDatagram();
    // A drop in here runs disconnect, which calls this method again and may already have built and
    // sent a datagram in the same buffer. Nothing may be added after that.
    if (!checkTimeouts()) {
        return false;
    }
    size_t left = outgoingAcknowledgements_.size();
    // The system channel (the last) first, then the user channels in order.
    if (!channels_.empty()) {
        left += serializeChannel(channels_.back());
        std::for_each(channels_.begin(), channels_.end() - 1, [this, &left](EnetChannel& channel) { left += serializeChannel(channel); });
    }
    // The channels have been written by now, so a ping queued here waits in the system channel for
    // the next call and is not part of the count returned.
    queuePingIfIdle();
    finishDatagram();
    return left > 0;
}

// Neither resends nor drops anything: commands that are overdue are merely logged and wait for
// sendOutgoingCommands. True means that some acknowledgements did not fit.
bool EnetPeer::sendAcksOnly()
{
    countSendCall();
    if (state_ == PeerState::Disconnected || sendInProgress_) {
        return false;
    }
    beginDatagram();
    if (now_ > nextResendCheck_ && !sentReliableCommands_.empty()) {
        CLOUD_LOG(logger_, Debug, u"checkTimeouts() sentReliableCommandsIndex: %d", static_cast<int>(sentReliableCommands_.size()));
    }
    finishDatagram();
    return !outgoingAcknowledgements_.empty();
}

bool EnetPeer::checkTimeouts()
{
    // The limit on total age is checked at every call, before the early return below, and counts
    // from the first send, which resends do not change. With a time-out of 10000, a command first
    // sent at 2000 ends the connection once the time is past 12000.
    for (const EnetCommand& command : sentReliableCommands_) {
        if (now_ - command.originalSentTime > static_cast<int32_t>(peerData_.disconnectTimeout)) {
            CLOUD_LOG(logger_, Info, u"disconnect due to retry timeout (max retry time) time: %d   originalSentTime: %d", now_,
                      command.originalSentTime);
            dropConnection();
            return false;
        }
    }
    if (now_ <= nextResendCheck_ || sentReliableCommands_.empty()) {
        return true;
    }
    CLOUD_LOG(logger_, Debug, u"checkTimeouts() sentReliableCommandsIndex: %d", static_cast<int>(sentReliableCommands_.size()));
    // Finds the first overdue command in order of sending. One command at most goes back per call,
    // and as this runs before the channels are written, it can leave in the datagram now being
    // built.
    const auto expired = std::find_if(sentReliableCommands_.begin(), sentReliableCommands_.end(), [this](const EnetCommand& command) {
        return now_ - command.sentTime > command.roundTripTimeout;
    });
    if (expired == sentReliableCommands_.end()) {
        return true;
    }
    if (outOfSends(*expired)) {
        CLOUD_LOG(logger_, Info, u"disconnect due to retry timeout (max retry count)");
        dropConnection();
        return false;
    }
    ++resentCount_;
    CLOUD_LOG(logger_, Debug, u"going to resend command: time: %d = %d sentCount: %d, original mSentTime: %d", now_, nextResendCheck_,
              static_cast<int>(expired->sentCount), expired->originalSentTime);
    // Removing the command invalidates `expired`, so the logging comes first. The search by number
    // and channel finds it, as it was just seen in the list. Its send count, first send time and
    // interval travel with it, so the back-off and the limits carry on.
    std::optional<EnetCommand> resent = removeSentReliableCommand(expired->reliableSequenceNumber, expired->commandChannelID);
    queueOutgoingReliableCommand(std::move(*resent));
    return true;
}

// Both conditions are needed: on a fast link the intervals are so short that the sends alone would
// be used up during a brief pause. With an allowance of 5 and a time-out of 10000, a command must
// have gone out 6 times and be at least 5000 ms old.
bool EnetPeer::outOfSends(const EnetCommand& command) const
{
    return command.sentCount > peerData_.sentCountAllowance &&
           now_ - command.originalSentTime >= static_cast<int32_t>(peerData_.disconnectTimeout / 2);
}

void EnetPeer::dropConnection()
{
    // Set before disconnect, which then stops the connection at once instead of waiting for an
    // acknowledgement from a server that no longer answers.
    state_ = PeerState::Dropped;
    reportStatus(StatusCode::TimeoutDisconnect);
    disconnect();
}

// Reliable commands get the room first. Each queue stops on its own, so a small unreliable command
// can still go out when the next reliable one did not fit.
size_t EnetPeer::serializeChannel(EnetChannel& channel)
{
    size_t left = 0;
    if (!channel.outgoingReliableCommands.empty()) {
        left += serializeToBuffer(channel.outgoingReliableCommands);
    }
    if (!channel.outgoingUnreliableCommands.empty()) {
        left += serializeToBuffer(channel.outgoingUnreliableCommands);
    }
    return left;
}

size_t EnetPeer::serializeToBuffer(CommandQueue& queue)
{
    CLOUD_LOG(logger_, Debug, u"");
    size_t written = 0;
    for (EnetCommand& command : queue) {
        const size_t size = command.serializedSize();
        // Stops at the first command that does not fit, even if a later one would, so a queue
        // leaves in its own order.
        if (!fits(writePosition_ + size)) {
            CLOUD_LOG(logger_, Debug, u"udp package is full. Commands in Package: %d . Commands left in queue: %d",
                      static_cast<int>(commandCount_), static_cast<int>(queue.size()));
            break;
        }
        command.serialize(datagram_.data() + writePosition_);
        ++commandCount_;
        writePosition_ += size;
        ++written;
        if (!command.isReliable()) {
            continue;
        }
        ++command.sentCount;
        command.sentTime = now_;
        // The first send is told by the count, not by an interval of 0: on a link faster than the
        // clock the measured interval is 0, and it must still start the back-off and the time limit.
        if (command.sentCount == 1) {
            command.originalSentTime = now_;
            // The first wait is the round trip plus four times its variance: 100 and 10 give 140
            // ms.
            command.roundTripTimeout = resendInterval(int64_t{roundTripTime_} + 4 * int64_t{roundTripTimeVariance_});
        } else if (command.sentCount > peerData_.quickResendAttempts + 1) {
            // The first few resends keep the interval and later ones double it. With two quick
            // attempts, sends 2 and 3 still wait 140 ms, the fourth 280 and the fifth 560.
            command.roundTripTimeout = resendInterval(int64_t{command.roundTripTimeout} * 2);
        }
        // Checked before the command joins the list: while the list is empty this command becomes
        // its front and sets the next check. Otherwise an earlier command already does.
        if (sentReliableCommands_.empty()) {
            nextResendCheck_ = command.sentTime + command.roundTripTimeout;
        }
        queueSentReliableCommand(std::move(command));
    }
    // The written commands are at the front, and the reliable ones among them have been moved out.
    // They are erased together after the loop because erasing inside it would break the iteration.
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(written));
    CLOUD_LOG(logger_, Debug, u"written/used bytes: %d", static_cast<int>(writePosition_));
    return queue.size();
}

// Pings only a connected, quiet link: a reliable command still waiting for its acknowledgement
// tests the link already. Any acknowledgement restarts the wait through timeOfLastAck_, and an
// interval of 0 turns pings off. With 1000, one is queued from 1001 ms on.
void EnetPeer::queuePingIfIdle()
{
    if (state_ != PeerState::Connected || !sentReliableCommands_.empty() || peerData_.pingInterval == 0 ||
        now_ - timeOfLastAck_ <= static_cast<int32_t>(peerData_.pingInterval) || !fits(writePosition_)) {
        return;
    }
    CLOUD_LOG(logger_, Debug, u"adding PING");
    queueControlCommand(EnetCommand::make(CommandType::Ping));
}

void EnetPeer::finishDatagram()
{
    if (commandCount_ == 0) {
        return;
    }
    // While connecting, a datagram is as long as the answer to the connect, which the service
    // sends to nothing shorter.
    if (state_ == PeerState::Connecting && writePosition_ < Datagram::kConnectSize) {
        // The buffer is reused, so the padding is zeroed to keep bytes of an earlier datagram from
        // going out. The command count in the header tells the reader where the commands end.
        std::fill(datagram_.begin() + writePosition_, datagram_.begin() + Datagram::kConnectSize, 0);
        writePosition_ = Datagram::kConnectSize;
    }
    DatagramHeader header;
    // Until the server has given out an id, peerID_ is -1, which goes out as 65535.
    header.peerID = static_cast<uint16_t>(peerID_);
    header.flags = !encrypting() && peerData_.crcEnabled ? Datagram::kChecksummed : Datagram::kPlain;
    header.commandCount = commandCount_;
    header.sentTime = now_;
    header.challenge = challenge_;
    Datagram::finish(datagram_.data(), writePosition_, header);
    // Sealing comes last because it covers the finished header as well, and it works in place.
    // `fits` has kept room for the growth.
    const size_t length = encrypting() ? peerData_.datagramEncryptor->seal(datagram_.data(), writePosition_) : writePosition_;
    if (trafficStatsEnabled()) {
        trafficStatsOutgoing_.countPacket(commandCount_);
    }
    // Set before the call, so that a report of the send arriving during it is not overwritten
    // afterwards.
    sendInProgress_ = true;
    // Without a socket (while it is being reopened) nothing was taken, and no report will come.
    if (connection().sendBuffer(datagram_.data(), static_cast<int>(length)) == ConnectAnswer::NoSocket) {
        sendInProgress_ = false;
    }
}

void EnetPeer::disconnect()
{
    if (abandonPendingConnect() || state_ == PeerState::Disconnected || state_ == PeerState::Disconnecting) {
        return;
    }
    // What was queued is given up, including the sent commands. When a time-out led here, the send
    // below checks the time-outs again and would otherwise find the same overdue command.
    clearAllQueues();
    const bool connected = state_ == PeerState::Connected;
    queueControlCommand(EnetCommand::disconnect(connected, state_ == PeerState::Dropped));
    sendOutgoingCommands();
    // A connected peer stays in Disconnecting until executeAck sees the acknowledgement of its
    // disconnect, and reports the end there. In other states there is nothing to wait for, and the
    // connection stops right away.
    if (connected) {
        state_ = PeerState::Disconnecting;
        return;
    }
    stopConnection();
    reportStatus(StatusCode::Disconnect);
}

void EnetPeer::fetchServerTimestamp()
{
    if (refuseServerTimeFetch()) {
        return;
    }
    // The channel count is the index of the system channel. The request has no payload: the answer
    // is its acknowledgement, from which executeAck works out the clock offset.
    send(CommandType::ServerTime, Payload(), peerData_.channelCount);
}

void EnetPeer::onConnect(int error)
{
    if (!openConnection(error)) {
        return;
    }
    // onReceiveError reopens the socket of a live connection, which leads here again. The server
    // still knows the peer, so no second connect is sent.
    if (state_ == PeerState::Connected) {
        return;
    }
    queueControlCommand(EnetCommand::connect(peerData_.channelCount));
    state_ = PeerState::Connecting;
}

// Receiving

void EnetPeer::onReceiveData(uint8_t* bytes, int length, int error)
{
    CLOUD_LOG(logger_, Debug, u"length = %d, error = %d", length, error);
    if (error != 0) {
        onReceiveError();
        return;
    }
    // The lower bound makes reading byte 2 and the header valid; the upper one keeps the decrypted
    // form within `plain`.
    if (length < static_cast<int>(Datagram::kHeaderSize) || static_cast<size_t>(length) > Datagram::kMaxSize) {
        return;
    }
    timeOfLastReceive_ = tickNow();
    // Declared outside the branch because `bytes` points into it until the commands have been
    // read.
    std::array<uint8_t, Datagram::kMaxSize> plain;
    if (bytes[2] == Datagram::kEncrypted) {
        size_t plainLength = 0;
        if (!openEncrypted(bytes, static_cast<size_t>(length), plain.data(), plainLength)) {
            return;
        }
        bytes = plain.data();
        length = static_cast<int>(plainLength);
    } else if (datagramEncryptionOn_) {
        // The service encrypts this connection: a plain datagram, which anyone who saw the peer id
        // and challenge could write, is not from it.
        ++datagramsDropped_;
        CLOUD_LOG(logger_, Warning, u"Ignored a package that is not encrypted on an encrypted connection.");
        return;
    }
    DatagramHeader header;
    const Datagram::ReadError check = Datagram::readHeader(bytes, static_cast<size_t>(length), header);
    if (check == Datagram::ReadError::Checksum) {
        ++datagramsDropped_;
        CLOUD_LOG(logger_, Warning, u"Ignored package due to wrong CRC. Incoming: %d Local: %d", static_cast<int>(header.checksum),
                  static_cast<int>(header.computedChecksum));
        return;
    }
    if (check != Datagram::ReadError::None) {
        return;
    }
    CLOUD_LOG(logger_, Debug, u"peerID=%d flags=%d commandCount=%d sentTime=%d mChallenge=0x%X", static_cast<int>(header.peerID),
              static_cast<int>(header.flags), static_cast<int>(header.commandCount), header.sentTime, header.challenge);
    if (trafficStatsEnabled()) {
        trafficStatsIncoming_.countPacket(header.commandCount);
    }
    // The arrival time becomes the current time for the whole datagram, so the time spent on its
    // earlier commands does not lengthen a round trip measured by a later one.
    now_ = static_cast<int32_t>(timeOfLastReceive_ - timeBase_);
    lastServerSentTime_ = header.sentTime;
    // The challenge ties a datagram to this connection; one left over from an earlier connection
    // with another challenge ends here, before its commands are read.
    if (header.challenge != challenge_) {
        CLOUD_LOG(logger_, Error, u"rejected incoming. mChallenge does not fit: %d", static_cast<int>(challenge_));
        return;
    }
    if (header.commandCount > 1) {
        CLOUD_LOG(logger_, Debug, u"+++ commandCount: %d", static_cast<int>(header.commandCount));
    }
    const size_t offset = Datagram::commandsOffset(header.flags);
    // Taken out while read: a listener that services the peer from a status report reads into a
    // vector of its own.
    std::vector<EnetCommand> commands = std::exchange(received_, {});
    Datagram::readCommands(bytes + offset, static_cast<size_t>(length) - offset, header.commandCount, header.sentTime, commands);
    if (commands.size() < header.commandCount) {
        CLOUD_LOG(logger_, Debug, u"!!!countInBuf < 0: %d ()", static_cast<int>(header.commandCount - commands.size()));
    }
    const uint32_t connection = connectionSerial_;
    for (EnetCommand& command : commands) {
        // A command that ended the connection (the acknowledgement of its disconnect, the server's
        // disconnect) lets the listener open the next one at once, as a client does that moves on
        // to the next server: the rest of the datagram is the old server's. Filed in the new
        // connection's channels it would take the place of the new server's own messages.
        if (connectionSerial_ != connection) {
            CLOUD_LOG(logger_, Debug, u"the connection ended: the rest of its datagram is dropped");
            break;
        }
        const bool reliable = command.isReliable();
        // Made before the command is executed, because filing moves the command into its channel.
        EnetCommand acknowledgement = reliable ? EnetCommand::acknowledgement(command) : EnetCommand();
        countIncoming(command);
        if (reliable && trafficStatsEnabled()) {
            trafficStatsIncoming_.setTimestampOfLastReliableCommand(tickNow());
        }
        // False means the command was not kept for lack of room in the window. Without an
        // acknowledgement the server sends it again later; acknowledging it would lose it for
        // good.
        if (execute(command) && reliable) {
            queueOutgoingAcknowledgement(std::move(acknowledgement));
        }
    }
    // Hands the vector back so that the next datagram can reuse its memory.
    received_ = std::move(commands);
}

bool EnetPeer::openEncrypted(const uint8_t* bytes, size_t length, uint8_t* plain, size_t& plainLength)
{
    if (!peerData_.datagramEncryptor) {
        CLOUD_LOG(logger_, Warning,
                  u"Received an encrypted UDP package, but Udp encryption has not yet been initialized yet - call initUdpEncryption.");
        return false;
    }
    switch (peerData_.datagramEncryptor->open(bytes, length, plain, plainLength)) {
    case DatagramEncryptor::OpenError::None:
        // The service sends encrypted: from now on so does the peer.
        datagramEncryptionOn_ = true;
        return true;
    case DatagramEncryptor::OpenError::TooShort:
        CLOUD_LOG(logger_, Warning, u"Ignored package of %d bytes: too short for an encrypted one", static_cast<int>(length));
        break;
    case DatagramEncryptor::OpenError::Mac:
        // The MACs stay out of the log: they would help whoever tries to forge one.
        CLOUD_LOG(logger_, Warning, u"Ignored package due to wrong HMAC.");
        break;
    case DatagramEncryptor::OpenError::Padding:
        CLOUD_LOG(logger_, Warning, u"Ignored package whose HMAC is right but whose body does not decrypt.");
        break;
    }
    // Counts the datagrams that failed to open. One that arrives before there is an encryptor has
    // returned above and is not counted.
    ++datagramsDropped_;
    return false;
}

// Having an encryptor is not enough: the peer keeps sending plain datagrams until the service has
// shown, with one that opens, that it encrypts too.
bool EnetPeer::encrypting() const
{
    return datagramEncryptionOn_ && peerData_.datagramEncryptor.has_value();
}

// `end` is where the plain commands would stop. Encrypted, the sealed length may be exactly the
// maximum; a plain datagram has to stay at least one byte below it.
bool EnetPeer::fits(size_t end) const
{
    return encrypting() ? DatagramEncryptor::sealedSize(end) <= Datagram::kMaxSize : end < Datagram::kMaxSize;
}

void EnetPeer::onReceiveError()
{
    const uint32_t tick = tickNow();
    // The subtraction is unsigned and meant to wrap. With a time-out of 10000, an error 2000 ms
    // after the last gives -8000, a huge number, and the connection is given up; one 15000 ms
    // after gives 5000, and the socket is reopened.
    if (tick - lastReceiveErrorTime_ - peerData_.disconnectTimeout >= kReceiveErrorWindow) {
        state_ = PeerState::Dropped;
        reportStatus(StatusCode::InternalReceiveException);
        onDisconnected();
        return;
    }
    connection().stopConnection();
    connection().startConnection(serverAddress_, connectData_ ? connectData_->appID : Common::JString());
    lastReceiveErrorTime_ = tick;
}

// Returns whether the command may be acknowledged. That is true even for commands that are
// ignored, because the server would go on resending them; false comes from a full receive window.
bool EnetPeer::execute(EnetCommand& command)
{
    CLOUD_LOG(logger_, Debug, u"");
    switch (command.commandType) {
    case CommandType::Ack:
        CLOUD_LOG(logger_, Debug, u"CT_ACK");
        if (trafficStatsEnabled()) {
            trafficStatsIncoming_.setTimestampOfLastAck(tickNow());
        }
        executeAck(command);
        return true;
    case CommandType::VerifyConnect:
        CLOUD_LOG(logger_, Debug, u"CT_VERIFYCONNECT");
        // The first answer decides the id; a repeated one does not change it.
        if (peerID_ == -1) {
            peerID_ = static_cast<int16_t>(BigEndian::read16(command.payload.data()));
        }
        // The init request is queued on leaving Connecting, so an answer that arrives twice does
        // not send it twice.
        if (state_ == PeerState::Connecting) {
            queueControlCommand(EnetCommand::make(CommandType::SendReliable, initRequest_.data(), initRequest_.size()));
            state_ = PeerState::Connected;
        }
        return true;
    case CommandType::Disconnect:
        executeDisconnect(command);
        return true;
    case CommandType::SendReliable:
        CLOUD_LOG(logger_, Debug, u"CT_SENDRELIABLE");
        return queueIncomingCommand(std::move(command));
    case CommandType::SendUnreliable:
        CLOUD_LOG(logger_, Debug, u"CT_SENDUNRELIABLE");
        return queueIncomingCommand(std::move(command));
    case CommandType::SendFragment:
        return executeFragment(command);
    default:
        return true;
    }
}

void EnetPeer::executeAck(const EnetCommand& command)
{
    // The round trip ends when the datagram came in: now_ was read then, once for all its commands.
    timeOfLastAck_ = now_;
    // The tick clock wraps, and the echoed sent time is the peer's word: subtract as the clock counts.
    const auto roundTrip = static_cast<int32_t>(static_cast<uint32_t>(now_) - static_cast<uint32_t>(command.ackReceivedSentTime));
    // An acknowledgement that comes a second time finds nothing here and stops, so it cannot feed
    // the round-trip figures again.
    const std::optional<EnetCommand> acknowledged = removeSentReliableCommand(command.ackReceivedReliableSequenceNumber, command.commandChannelID);
    if (!acknowledged) {
        return;
    }
    if (acknowledged->commandType == CommandType::ServerTime) {
        // A slow sample says little about the server's clock: ask again instead.
        if (roundTrip > roundTripTime_) {
            fetchServerTimestamp();
        } else {
            serverTimeAvailable_ = true;
            // The server's clock is taken as its sent time plus half the round trip, and the
            // offset is what the local tick lacks to reach it. Sent at 50000 with a round trip of
            // 80 and a local tick of 20000, that is 50040 - 20000 = 30040.
            serverTimeOffset_ = static_cast<int32_t>(static_cast<uint32_t>(lastServerSentTime_ + roundTrip / 2) - tickNow());
        }
        return;
    }
    updateRoundTripTimeAndVariance(roundTrip);
    if (state_ == PeerState::Disconnecting && acknowledged->commandType == CommandType::Disconnect) {
        CLOUD_LOG(logger_, Debug, u"DISCONNECT COMPLETE");
        stopConnection();
        reportStatus(StatusCode::Disconnect);
    } else if (acknowledged->commandType == CommandType::Connect) {
        // Replaces the smoothed value just computed: the connect is the first real sample, and
        // blending it with the starting value would only distort it.
        roundTripTime_ = roundTrip;
    }
}

void EnetPeer::executeDisconnect(const EnetCommand& command)
{
    int status = StatusCode::DisconnectByServer;
    if (command.reservedByte == kReasonServerLogic) {
        status = StatusCode::DisconnectByServerLogic;
    } else if (command.reservedByte == kReasonUserLimit) {
        status = StatusCode::DisconnectByServerUserLimit;
    } else {
        CLOUD_LOG(logger_, Info, u"Info: Server sent disconnect because of a timeout. PeerId: %d   RTT/Variance: %d/%d",
                  static_cast<int>(peerID_), roundTripTime_, roundTripTimeVariance_);
    }
    // Dropped makes the disconnect below stop at once instead of waiting for an answer. The
    // server's reason is reported first, ahead of the general disconnect status.
    state_ = PeerState::Dropped;
    reportStatus(status);
    disconnect();
}

bool EnetPeer::executeFragment(EnetCommand& command)
{
    // Before the connection stands, a fragment is acknowledged but not kept.
    if (state_ != PeerState::Connected) {
        return true;
    }
    if (command.totalLength > EnetCommand::kMaxMessageLength) {
        // Stepping over it would leave a hole in the reliable stream that nobody hears of: the
        // connection ends with an error instead, as a TCP frame beyond the largest ends it.
        CLOUD_LOG(logger_, Error, u"Error: Received message of %d bytes is larger than the %d bytes a message may have",
                  command.totalLength, EnetCommand::kMaxMessageLength);
        state_ = PeerState::Dropped;
        reportStatus(StatusCode::InternalReceiveException);
        disconnect();
        return true;
    }
    if (!command.fragmentFieldsValid()) {
        CLOUD_LOG(logger_, Error, u"Error: Received fragment has bad size");
        // It is acknowledged and will not come again: its place is kept empty, so the channel
        // steps over it (and over its group, which cannot be put together now).
        command.commandType = CommandType::SendReliable;
        command.payload.clear();
    }
    return queueIncomingCommand(std::move(command));
}

// Without a channel to file it in, the command is still reported as handled, since sending it
// again could not help. Flags other than exactly reliable or exactly none are stored nowhere
// either.
bool EnetPeer::queueIncomingCommand(EnetCommand&& command)
{
    CLOUD_LOG(logger_, Debug, u"");
    if (channels_.empty()) {
        CLOUD_LOG(logger_, Error, u"channels are NULL");
        return true;
    }
    EnetChannel* channel = channelFor(command.commandChannelID);
    if (channel == nullptr) {
        CLOUD_LOG(logger_, Error, u"received command for non-existing channel!");
        return true;
    }
    if (command.commandFlags == EnetCommand::kReliableFlag) {
        return fileReliable(*channel, std::move(command));
    }
    if (command.commandFlags == 0) {
        fileUnreliable(*channel, std::move(command));
    }
    return true;
}

bool EnetPeer::fileReliable(EnetChannel& channel, EnetCommand&& command)
{
    // Both values are read before the move below takes the command away; the size is the one
    // before this command was added.
    const size_t queued = channel.incomingReliableCommands.size();
    const int32_t number = command.reliableSequenceNumber;
    switch (channel.fileReliable(std::move(command))) {
    // Old and duplicate commands are acknowledged again: the server resends because the earlier
    // acknowledgement may have been lost, and it would not stop otherwise.
    case EnetChannel::Filed::Old:
        CLOUD_LOG(logger_, Debug, u"old pCommand. not saved. incomingReliableSequenceNumber: %d", channel.incomingReliableSequenceNumber);
        return true;
    case EnetChannel::Filed::Duplicate:
        CLOUD_LOG(logger_, Debug, u"Info: pCommand was received before. not saved.");
        return true;
    case EnetChannel::Filed::OutOfWindow:
        CLOUD_LOG(logger_, Warning, u"reliable command %d lies beyond the receive window of channel %d; not saved", number,
                  static_cast<int>(channel.channelNumber));
        return false;
    case EnetChannel::Filed::Stored:
        break;
    }
    // Compares the size from before the store, so with a limit of 100 the 101st waiting command
    // warns, and those after it do not.
    if (queued == peerData_.warningSizeIncomingReliable) {
        CLOUD_LOG(logger_, Warning, u"WARNING! There are %d incoming messages waiting in the local incoming reliable message queue of channel %d!",
                  static_cast<int>(queued), static_cast<int>(channel.channelNumber));
        reportStatus(StatusCode::QueueIncomingReliableWarning);
    }
    return true;
}

// Returns nothing because an unreliable command is not resent: whatever is not stored here is
// simply gone.
void EnetPeer::fileUnreliable(EnetChannel& channel, EnetCommand&& command)
{
    const size_t queued = channel.incomingUnreliableCommands.size();
    switch (channel.fileUnreliable(std::move(command))) {
    case EnetChannel::Filed::Old:
        CLOUD_LOG(logger_, Debug, u"incoming unreliable-seq# < dispatched-unrel-seq#. not saved.");
        return;
    case EnetChannel::Filed::Duplicate:
        CLOUD_LOG(logger_, Debug, u"unreliable pCommand was received before. not saved.");
        return;
    case EnetChannel::Filed::OutOfWindow:
        return;
    case EnetChannel::Filed::Stored:
        break;
    }
    if (queued == peerData_.warningSizeIncomingUnreliable) {
        CLOUD_LOG(logger_, Warning, u"There are %d incoming messages waiting in the local incoming unreliable message queue of channel %d!",
                  static_cast<int>(queued), static_cast<int>(channel.channelNumber));
        reportStatus(StatusCode::QueueIncomingUnreliableWarning);
    }
}

std::optional<EnetCommand> EnetPeer::removeSentReliableCommand(int32_t reliableSequenceNumber, uint8_t channelID)
{
    CLOUD_LOG(logger_, Debug, u"removeSentReliableCommand(%d, %d)", reliableSequenceNumber, static_cast<int>(channelID));
    const auto found = std::find_if(sentReliableCommands_.begin(), sentReliableCommands_.end(), [&](const EnetCommand& command) {
        // The channel has to match too, because each channel numbers its commands by itself:
        // number 5 on channel 0 and number 5 on channel 1 are different commands.
        return command.reliableSequenceNumber == reliableSequenceNumber && command.commandChannelID == channelID;
    });
    if (found == sentReliableCommands_.end()) {
        if (state_ == PeerState::Connected) {
            CLOUD_LOG(logger_, Debug, u"ACK w/o command! ackReceivedReliableSequenceNumber=%d  ackReceivedChannel=%d",
                      reliableSequenceNumber, static_cast<int>(channelID));
        }
        return std::nullopt;
    }
    std::optional<EnetCommand> command(std::move(*found));
    sentReliableCommands_.erase(found);
    // The next check follows the new front. For an empty list the old time may stay, as
    // checkTimeouts returns early and serializeToBuffer sets it anew with the next command sent.
    if (!sentReliableCommands_.empty()) {
        nextResendCheck_ = sentReliableCommands_.front().sentTime + sentReliableCommands_.front().roundTripTimeout;
    }
    return command;
}

// Hands over one message at most per call, from the first channel that has one ready, so lower
// channels are served first. A caller repeats the call while it returns true.
bool EnetPeer::dispatchIncomingCommands()
{
    CLOUD_LOG(logger_, Debug, u"");
    countDispatchCall();
    for (EnetChannel& channel : channels_) {
        // Most of the channels are idle; a look at their queues is cheaper than asking each.
        if (channel.incomingReliableCommands.empty() && channel.incomingUnreliableCommands.empty()) {
            continue;
        }
        std::optional<EnetChannel::Delivery> delivery = channel.takeDeliverable(peerData_.unreliableCommandLimit, logger_);
        if (!delivery) {
            continue;
        }
        bytesOfDispatchedMessage_ = delivery->commandLength;
        // The payload was taken out of the channel, and the loop ends here, so nothing below
        // relies on `channels_` after the message has been handled. An empty payload, such as the
        // place kept for a bad fragment, is used up without being deserialized and gives false.
        return !delivery->payload.empty() && deserializeOperation(delivery->payload.data(), delivery->payload.size());
    }
    return false;
}

}  // namespace Cloud::Wire::Internal
