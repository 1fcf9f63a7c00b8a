/*
 * Carries the peer's messages over one TCP stream and watches that the stream stays alive.
 * Outgoing messages are framed into outgoingFrames_ and written by sendOutgoingCommands; received
 * ones wait in incomingMessages_ until dispatchIncomingCommands decodes them, one per call. Pings
 * skip the queue, and their answers feed the round-trip time and the server time offset. The state
 * becomes Connecting once onConnect has queued the init request, and Connected in initCallback.
 * sendInProgress_ holds back further passes while a write awaits its report, and lastReceiveTime_
 * drives the time-out in checkQuiet.
 */
#include "cloud/wire/TPeer.h"

#include <optional>

#include "cloud/common/Logger.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/TConnect.h"
#include "cloud/wire/WireListener.h"

namespace Cloud::Wire::Internal {

using Common::DebugLevel::Debug;
using Common::DebugLevel::Error;
using Common::DebugLevel::Info;

namespace {

constexpr uint8_t kPingClientTickParameter = 1;
constexpr uint8_t kPingServerTimeParameter = 2;

}  // namespace

TPeer::TPeer(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock)
    : PeerBase(peerData, logger, clock, kProtocolTcp)
{
}

TPeer::~TPeer()
{
    clearAllQueues();
}

WireConnect* TPeer::createConnection(WireConnectListener& listener)
{
    return Common::MemoryManagement::allocate<TConnect>(listener, clock_);
}

void TPeer::clearAllQueues()
{
    outgoingFrames_.clear();
    incomingMessages_.clear();
}

// Sending

void TPeer::queueFrame(const uint8_t* message, size_t length)
{
    Payload frame;
    // Zero-filling also sets byte 5. A 20-byte message makes a 27-byte frame whose header is FB 00
    // 00 00 1B 00 01.
    frame.assign(kFrameHeaderSize + length, 0);
    frame.data()[0] = kFrameMark;
    BigEndian::write32(frame.data() + 1, static_cast<uint32_t>(frame.size()));
    frame.data()[6] = 0x01;
    std::copy(message, message + length, frame.data() + kFrameHeaderSize);
    outgoingFrames_.push_back(std::move(frame));
    // Equality reports the moment the queue grows to the limit, not each frame beyond it.
    if (outgoingFrames_.size() == peerData_.warningSizeOutgoingReliable) {
        reportStatus(StatusCode::QueueOutgoingReliableWarning);
    }
}

void TPeer::send(uint8_t commandType, Payload&& message, uint8_t)
{
    CLOUD_LOG(logger_, Debug, u"cType: %d payloadSize: %d", static_cast<int>(commandType), static_cast<int>(message.size()));
    bytesOfLastSend_ = 0;
    // An empty message queues nothing and leaves bytesOfLastSend_ at 0; otherwise that count
    // includes the 7 header bytes.
    if (message.empty()) {
        return;
    }
    queueFrame(message.data(), message.size());
    bytesOfLastSend_ = static_cast<int32_t>(outgoingFrames_.back().size());
    if (trafficStatsEnabled()) {
        trafficStatsOutgoing_.countCommand(TrafficStatsCounter::CommandKind::Reliable, bytesOfLastSend_);
        trafficStatsGameLevel_.countOperation(bytesOfLastSend_);
    }
}

void TPeer::sendPing()
{
    // The tick comes back in the answer, so no record of sent pings is needed to time them.
    uint8_t ping[kPingSize] = {kPingMark};
    BigEndian::write32(ping + 1, tickNow());
    // Without a socket nothing was taken, and no report will come.
    sendInProgress_ = connection().sendBuffer(ping, static_cast<int>(kPingSize)) != ConnectAnswer::NoSocket;
    if (trafficStatsEnabled()) {
        trafficStatsOutgoing_.countCommand(TrafficStatsCounter::CommandKind::Control, static_cast<int>(kPingSize));
    }
}

bool TPeer::sendOutgoingCommands()
{
    CLOUD_LOG(logger_, Debug, u"");
    countSendCall();
    if (state_ == PeerState::Disconnected || sendInProgress_) {
        return false;
    }
    const uint32_t tick = tickNow();
    // Unsigned subtraction keeps the interval right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x10 is 32. Waiting frames make a ping needless, since they are traffic themselves.
    if (state_ == PeerState::Connected && outgoingFrames_.empty() && peerData_.pingInterval > 0 &&
        tick - lastSendTime_ > peerData_.pingInterval) {
        CLOUD_LOG(logger_, Debug, u"adding PING");
        sendPing();
        lastSendTime_ = tick;
    }
    if (outgoingFrames_.empty()) {
        return false;
    }
    sendInProgress_ = true;
    lastSendTime_ = tick;
    int sent = 0;
    while (!outgoingFrames_.empty()) {
        const Payload& frame = outgoingFrames_.front();
        const int answer = connection().sendBuffer(frame.data(), static_cast<int>(frame.size()));
        // A busy connection keeps the frame, and the order, for the next pass.
        if (answer == ConnectAnswer::Busy) {
            break;
        }
        // Once one frame finds no socket, the flag stays false for the rest of the pass; otherwise
        // later passes would wait for a report that never comes.
        sendInProgress_ = sendInProgress_ && answer != ConnectAnswer::NoSocket;
        outgoingFrames_.pop_front();
        ++sent;
    }
    if (sent > 0 && trafficStatsEnabled()) {
        trafficStatsOutgoing_.countPacket(sent);
    }
    return false;
}

bool TPeer::sendAcksOnly()
{
    countSendCall();
    if (state_ == PeerState::Disconnected || sendInProgress_) {
        return false;
    }
    const uint32_t tick = tickNow();
    // No acknowledgements are written here: this only keeps an idle connection alive, and queued
    // frames stay for sendOutgoingCommands.
    if (state_ == PeerState::Connected && peerData_.pingInterval > 0 && tick - lastSendTime_ > peerData_.pingInterval) {
        CLOUD_LOG(logger_, Debug, u"adding PING");
        sendPing();
        lastSendTime_ = tick;
    }
    return false;
}

void TPeer::fetchServerTimestamp()
{
    if (!refuseServerTimeFetch()) {
        // A ping is the time request: onPingAnswer takes the server's time from its answer, though
        // only while none is available yet.
        sendPing();
    }
}

void TPeer::disconnect()
{
    if (abandonPendingConnect() || state_ == PeerState::Disconnected || state_ == PeerState::Disconnecting) {
        return;
    }
    clearAllQueues();
    stopConnection();
    reportStatus(StatusCode::Disconnect);
}

void TPeer::onConnect(int error)
{
    if (!openConnection(error)) {
        return;
    }
    if (state_ == PeerState::Connected) {
        return;
    }
    queueFrame(initRequest_.data(), initRequest_.size());
    if (trafficStatsEnabled()) {
        // The size must be read before sendOutgoingCommands, which may pop the frame and leave
        // back() without an element.
        trafficStatsOutgoing_.countCommand(TrafficStatsCounter::CommandKind::Control, static_cast<int>(outgoingFrames_.back().size()));
    }
    sendOutgoingCommands();
    state_ = PeerState::Connecting;
    // The wait for the init response counts as quiet, so a service that never answers times out.
    lastReceiveTime_ = tickNow();
}

void TPeer::initCallback()
{
    // The state changes before the base class's handling, which thus already finds the peer
    // Connected.
    if (state_ == PeerState::Connecting) {
        state_ = PeerState::Connected;
    }
    PeerBase::initCallback();
}

// Receiving

void TPeer::onReceiveData(uint8_t* bytes, int length, int error)
{
    CLOUD_LOG(logger_, Debug, u"length = %d, error = %d", length, error);
    if (error != 0) {
        if (error == ConnectError::TooLarge) {
            CLOUD_LOG(logger_, Error, u"Error: Received message is larger than the %d bytes a message may have",
                      static_cast<int>(TConnect::kMaxFrameSize - TConnect::kHeaderSize));
        }
        state_ = PeerState::Dropped;
        reportStatus(StatusCode::InternalReceiveException);
        onDisconnected();
        return;
    }
    if (length <= 0 || bytes == nullptr) {
        return;
    }
    const uint32_t tick = tickNow();
    timeOfLastReceive_ = tick;
    if (trafficStatsEnabled()) {
        trafficStatsIncoming_.countPacket(1);
        trafficStatsIncoming_.countCommand(TrafficStatsCounter::CommandKind::Reliable, length);
    }
    // The size check covers the read of bytes 5 to 8. Bytes 1 to 4 hold the server's time, the
    // next four the echoed tick.
    if (bytes[0] == kPingMark && static_cast<size_t>(length) >= TConnect::kPingAnswerSize) {
        if (trafficStatsEnabled()) {
            trafficStatsIncoming_.countCommand(TrafficStatsCounter::CommandKind::Control, length);
        }
        onPingAnswer(BigEndian::read32(bytes + 1), BigEndian::read32(bytes + 5));
    } else if (const std::optional<uint8_t> reason = Messages::disconnectReason(bytes, static_cast<size_t>(length))) {
        // Taken at once: the server closes the stream behind it, which is read in the same step.
        endByServer(*reason);
        return;
    } else if (bytes[0] == Messages::kMagic) {
        incomingMessages_.emplace_back(bytes, static_cast<size_t>(length));
        if (incomingMessages_.size() == peerData_.warningSizeIncomingReliable) {
            reportStatus(StatusCode::QueueIncomingReliableWarning);
        }
    } else {
        CLOUD_LOG(logger_, Error, u"Magic number should be 0xF0 or 0xF3, but it is: 0x%X", static_cast<unsigned>(bytes[0]));
    }
    // Bytes with an unknown mark count too: anything received shows that the connection is alive.
    lastReceiveTime_ = tick;
}

void TPeer::onPingAnswer(uint32_t serverTime, uint32_t clientTick)
{
    const uint32_t tick = tickNow();
    const auto roundTripTime = static_cast<int32_t>(tick - clientTick);
    if (!serverTimeAvailable_) {
        // The first sample replaces the initial value, so the update below starts from a measured
        // time.
        roundTripTime_ = roundTripTime;
    }
    updateRoundTripTimeAndVariance(roundTripTime);
    if (!serverTimeAvailable_) {
        serverTimeAvailable_ = true;
        // Half the round trip is taken as the answer's travel time. A ping sent at 1000 and
        // answered at 1080 with server time 50000 gives 40 + 50000 - 1080 = 48960, so local tick
        // 1080 maps to 50040. Later answers leave the offset alone.
        serverTimeOffset_ = static_cast<int32_t>(static_cast<uint32_t>(roundTripTime / 2) + serverTime - tick);
    }
}

void TPeer::readPingResponse(const OperationResponse& response)
{
    const Common::ValueObject<int> serverTime(response.getParameterForCode(kPingServerTimeParameter));
    const Common::ValueObject<int> clientTick(response.getParameterForCode(kPingClientTickParameter));
    onPingAnswer(static_cast<uint32_t>(serverTime.getDataCopy()), static_cast<uint32_t>(clientTick.getDataCopy()));
}

bool TPeer::dispatchIncomingCommands()
{
    countDispatchCall();
    if (incomingMessages_.empty()) {
        return false;
    }
    // Taken out of the queue first: a callback during deserialization may call disconnect, which
    // clears the queue.
    const Payload message = std::move(incomingMessages_.front());
    incomingMessages_.pop_front();
    bytesOfDispatchedMessage_ = static_cast<int32_t>(message.size());
    return deserializeOperation(message.data(), message.size());
}

void TPeer::serviceBasic()
{
    PeerBase::serviceBasic();
    checkQuiet();
}

void TPeer::checkQuiet()
{
    if (state_ != PeerState::Connected && state_ != PeerState::Connecting) {
        return;
    }
    const uint32_t tick = tickNow();
    const uint32_t quiet = tick - lastReceiveTime_;
    // With a time-out of 10000 and the last receive at 5000, tick 15000 still passes and 15001
    // ends the connection.
    if (quiet > peerData_.disconnectTimeout) {
        CLOUD_LOG(logger_, Info, u"disconnect due to a timeout - time: %d   time of last receive: %d", static_cast<int>(tick),
                  static_cast<int>(lastReceiveTime_));
        // Leaving Connected or Connecting first keeps a later check from reporting the same
        // time-out again.
        state_ = PeerState::Dropped;
        reportStatus(StatusCode::TimeoutDisconnect);
        onDisconnected();
    } else if (state_ == PeerState::Connected && quiet > peerData_.pingInterval) {
        sendPing();
    }
}

}  // namespace Cloud::Wire::Internal
