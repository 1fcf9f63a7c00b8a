/*
 * Carries one connection to the room service through its life, apart from the packet work of the
 * protocol. connect() starts the transport, openConnection() builds the init request when the
 * transport answers, and initCallback() reports the connection once the service replies. Received
 * messages then pass through deserializeOperation() to the listener or to the key and time
 * handling, and requests pass through opCustom() to send(). state_ decides which calls are
 * accepted, and cleanup() takes it back to Disconnected and drops the keys. Region pings run on
 * threads of their own and return results through pingResults_.
 */
#include "cloud/wire/PeerBase.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

#include "cloud/common/Logger.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/platform/TickClock.h"
#include "cloud/platform/Crypto.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/PayloadEncryptor.h"
#include "cloud/wire/WireConnect.h"
#include "cloud/wire/WireListener.h"

namespace Cloud::Wire::Internal {

using Common::DebugLevel::Debug;
using Common::DebugLevel::Error;
using Common::DebugLevel::Info;
using Common::DebugLevel::Warning;

namespace {

// Codes of the internal operations. Their answers come back as message type 7 and are handled in
// deserializeOperation(), not by the listener.
constexpr uint8_t kKeyExchangeOperation = 0;
constexpr uint8_t kTimeOperation = 1;
// Holds the public value in both directions: the client's in the request, the service's in the
// response.
constexpr uint8_t kPublicKeyParameter = 1;
// A region ping waits this long for its answer; so long also for the connection and the send,
// which the ping of a server that never answers would otherwise wait for without end.
constexpr uint32_t kPingTimeout = 800;

// Counts what the connection of one region ping reports.
class PingListener : public WireConnectListener {
public:
    void onConnect(int) override { ++connectCount; }
    void onReceiveData(uint8_t*, int, int) override { ++receiveCount; }
    // The error is not looked at: a send reported as failed ends the wait in serviceUntil() as
    // well.
    void onSendFinished(int) override { ++sendFinishedCount; }

    int connectCount = 0;
    int receiveCount = 0;
    int sendFinishedCount = 0;
};

// Services `connection` until `done` or the ping time-out since `start` has passed.
template <class Done>
void serviceUntil(WireConnect& connection, const Platform::TickClock& clock, uint32_t start, Done done)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    while (!done() && clock.now() - start < kPingTimeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        connection.serviceConnection();
    }
}

// Transport header bytes per packet, as the statistics count them.
int packageHeaderSize(uint8_t connectionProtocol)
{
    constexpr int kUdpHeaderSize = 12;
    return connectionProtocol == PeerBase::kProtocolTcp ? 0 : kUdpHeaderSize;
}

// Milliseconds `call` took on `clock` when `measured`, else 0: the clock is read only for the
// statistics, since reading it twice costs more than delivering a small message.
template <class Call>
int timed(bool measured, const Platform::TickClock& clock, Call call)
{
    if (!measured) {
        call();
        return 0;
    }
    const uint32_t start = clock.now();
    call();
    return static_cast<int>(clock.now() - start);
}

}  // namespace

PeerBase::PeerBase(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock, uint8_t connectionProtocol)
    : peerData_(peerData),
      logger_(logger),
      clock_(clock),
      connectionProtocol_(connectionProtocol),
      trafficStatsIncoming_(packageHeaderSize(connectionProtocol)),
      trafficStatsOutgoing_(packageHeaderSize(connectionProtocol))
{
}

PeerBase::~PeerBase()
{
    // The connection is made on first use, so a peer that never needed one has nothing to stop or
    // release.
    if (connection_ != nullptr) {
        connection_->stopConnection();
        connection_->release();
    }
}

uint32_t PeerBase::tickNow() const
{
    return clock_.now();
}

// Creates the transport connection on first use. stopConnection() stops it but keeps the object,
// so the next connect() uses the same one.
WireConnect& PeerBase::connection()
{
    if (connection_ == nullptr) {
        connection_ = createConnection(*this);
    }
    return *connection_;
}

void PeerBase::resetTrafficStats()
{
    // The counters are replaced by new ones, so each transport counter has to be given its header
    // size again.
    trafficStatsIncoming_ = TrafficStatsCounter(packageHeaderSize(connectionProtocol_));
    trafficStatsOutgoing_ = TrafficStatsCounter(packageHeaderSize(connectionProtocol_));
    trafficStatsGameLevel_ = TrafficStatsGameLevelCounter();
    peerData_.trafficStatsElapsed = 0;
    peerData_.trafficStatsStart = 0;
}

void PeerBase::countSendCall()
{
    if (trafficStatsEnabled()) {
        trafficStatsGameLevel_.countSendCall(tickNow());
    }
}

void PeerBase::countDispatchCall()
{
    if (trafficStatsEnabled()) {
        trafficStatsGameLevel_.countDispatchCall(tickNow());
    }
}

Payload PeerBase::pingRequestBytes() const
{
    const auto request = Datagram::pingRequest();
    return Payload(request.data(), request.size());
}

// True tells the caller to drop the fetch, which has then been logged and reported as SendError. A
// peer that is still connecting is not refused.
bool PeerBase::refuseServerTimeFetch()
{
    if (state_ != PeerState::Disconnected && state_ != PeerState::Disconnecting) {
        return false;
    }
    CLOUD_LOG(logger_, Warning,
              u"called in a disconnected state. The peer can't fetch the servertime while disconnected and will ignore this call. "
              u"Please repeat it, when you are connected.");
    reportStatus(StatusCode::SendError);
    return true;
}

void PeerBase::reportStatus(int statusCode)
{
    // The listener runs inside this call, so state that it should see, or may act on, has to be
    // set before.
    peerData_.listener->onStatusChanged(statusCode);
}

// True means that the transport has begun to connect, no more. The outcome arrives in
// openConnection(), and the listener hears of the connection from initCallback().
bool PeerBase::connect(const Common::JString& address, const Common::JString& appID, const Common::Object& customInitData)
{
    CLOUD_LOG(logger_, Info, u"address: %ls", address.cstr());
    if (address.cstr() == nullptr) {
        CLOUD_LOG(logger_, Error, u"failed: invalid parameters");
        return false;
    }
    if (state_ != PeerState::Disconnected) {
        CLOUD_LOG(logger_, Error, u"failed: Peer is already connected!");
        return false;
    }
    // Has to come before the new connection's values are stored: it clears connectPending_ and the
    // key material of the connection before.
    reset();
    serverAddress_ = address;
    // An empty id becomes "Lite" in the peer data, while connectData_ and the transport get it as
    // passed in.
    peerData_.setApplicationName(appID.length() > 0 ? appID : Common::JString(u"Lite"));
    connectData_ = SharedReference<ConnectData>(Common::MemoryManagement::allocate<ConnectData>(ConnectData{address, appID, customInitData}));
    if (!connection().startConnection(serverAddress_, appID)) {
        CLOUD_LOG(logger_, Error, u"failed: WireConnect_createConnection() failed.");
        return false;
    }
    connectPending_ = true;
    return true;
}

void PeerBase::reset()
{
    CLOUD_LOG(logger_, Debug, u"");
    cleanup();
    peerID_ = -1;
    // Both take the same tick value, which starts the connection's time at zero.
    timeBase_ = challenge_ = tickNow();
    roundTripTime_ = kInitialRoundTripTime;
    sendInProgress_ = false;
    initAcknowledged_ = false;
    // The offset means nothing until the service has answered a time request, which this flag
    // tells.
    serverTimeAvailable_ = false;
    serverTimeOffset_ = 0;
}

void PeerBase::cleanup()
{
    // Two equal values mean that no cleanup came between them, so work begun under one connection
    // can be told from the next.
    ++connectionSerial_;
    state_ = PeerState::Disconnected;
    connectPending_ = false;
    peerData_.clearKeyMaterial();
}

// Ends the connection without a word to the listener; the callers report the status that fits,
// such as ExceptionOnConnect for an init request that cannot be built and Disconnect for an ended
// connection.
void PeerBase::stopConnection()
{
    if (connection_ != nullptr) {
        connection_->stopConnection();
    }
    cleanup();
    timeBase_ = challenge_ = tickNow();
}

// Takes the transport's answer to connect(). True leaves the init request ready in initRequest_;
// false means that the listener has been told of the failure and there is nothing to send.
bool PeerBase::openConnection(int error)
{
    CLOUD_LOG(logger_, Debug, u"");
    connectPending_ = false;
    if (error != 0) {
        reportStatus(StatusCode::ExceptionOnConnect);
        return false;
    }
    // The address family is known only now that the transport is connected, and the init request
    // below carries it.
    connectData_->isIPv6 = connection().isIPv6();
    peerData_.setIPv6(connectData_->isIPv6);
    Common::Helpers::SerializerImplementation request;
    if (!Messages::buildInitRequest(peerData_, connectData_->appID, connectData_->customInitData, serverAddress_,
                                    connectData_->isIPv6, request)) {
        // The service would wait for an init request that never comes, and so would the caller.
        CLOUD_LOG(logger_, Error,
                  u"failed: the init request cannot be built: the application id or the server address holds a blank "
                  u"or a control character, or the custom init data cannot be written");
        stopConnection();
        reportStatus(StatusCode::ExceptionOnConnect);
        return false;
    }
    initRequest_.assign(request.getData(), request.getData() + request.getSize());
    return true;
}

// Ends a connect() that the transport has not answered yet. False means that none was pending, and
// then nothing is changed or reported.
bool PeerBase::abandonPendingConnect()
{
    if (!connectPending_) {
        return false;
    }
    stopConnection();
    reportStatus(StatusCode::Disconnect);
    return true;
}

void PeerBase::initCallback()
{
    if (state_ != PeerState::Connecting && state_ != PeerState::Connected) {
        // A late answer to a connection being ended: it is not to be taken up again.
        CLOUD_LOG(logger_, Debug, u"< read init, ignored while disconnecting");
        return;
    }
    CLOUD_LOG(logger_, Debug, u"< read init");
    // Set before the listener hears of the connection, so that a call made from its callback
    // already finds the init acknowledged.
    initAcknowledged_ = true;
    fetchServerTimestamp();
    reportStatus(StatusCode::Connect);
}

void PeerBase::onSendFinished(int error)
{
    // Kept because the listener called below may change state_, while the last test is about the
    // state in which the send ended.
    const int entryState = state_;
    sendInProgress_ = false;
    if (error == 0) {
        return;
    }
    // These two errors end the connection; others leave an established one standing. A reset while
    // connected reports Exception and then Disconnect, while another error reports SendError
    // alone.
    const bool lost = error == ConnectError::NetworkDown || error == ConnectError::Reset;
    if (entryState == PeerState::Connecting) {
        reportStatus(StatusCode::ExceptionOnConnect);
    } else {
        reportStatus(lost ? StatusCode::Exception : StatusCode::SendError);
    }
    if (entryState == PeerState::Connecting || lost) {
        state_ = PeerState::Dropped;
        onDisconnected();
    }
}

void PeerBase::endByServer(uint8_t reason)
{
    // Stands for every reason without a case below, which the log line puts down to a timeout.
    int status = StatusCode::DisconnectByServer;
    switch (reason) {
    case DisconnectReason::ServerLogic: status = StatusCode::DisconnectByServerLogic; break;
    case DisconnectReason::Stopped: status = StatusCode::DisconnectByServerStopped; break;
    case DisconnectReason::UserLimit: status = StatusCode::DisconnectByServerUserLimit; break;
    default:
        CLOUD_LOG(logger_, Info, u"Info: Server sent disconnect because of a timeout. PeerId: %d   RTT/Variance: %d/%d",
                  static_cast<int>(peerID_), roundTripTime_, roundTripTimeVariance_);
        break;
    }
    // Changed before the report, so the listener already finds the connection dropped;
    // disconnect() then finishes the ending.
    state_ = PeerState::Dropped;
    reportStatus(status);
    disconnect();
}

void PeerBase::onDisconnected()
{
    CLOUD_LOG(logger_, Debug, u"");
    // Stopped before the report: a listener that calls connect() from its callback then finds the
    // state Disconnected and is not refused.
    stopConnection();
    reportStatus(StatusCode::Disconnect);
}

// Both loops run until their step returns false. Dispatching goes first, so requests made by the
// listener while it handles a message can leave in the same call. Without `dispatch`, the
// transport, the ping results and the sending are still served.
void PeerBase::service(bool dispatch)
{
    serviceBasic();
    CLOUD_LOG(logger_, Debug, dispatch ? u"dispatch == true" : u"dispatch == false");
    if (dispatch) {
        while (dispatchIncomingCommands()) {
        }
    }
    while (sendOutgoingCommands()) {
    }
}

void PeerBase::serviceBasic()
{
    connection().serviceConnection();
    deliverPingResults();
}

void PeerBase::deliverPingResults()
{
    // Spares the common case, with no ping answered, the lock on each service call.
    if (!pingResults_->waiting.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<std::pair<Common::JString, unsigned>> results;
    {
        const std::lock_guard<std::mutex> lock(pingResults_->mutex);
        // The results are taken out under the lock and delivered after it, so ping threads do not
        // wait for the listener and the listener may start another ping.
        results.swap(pingResults_->results);
        // Lowered under the same mutex that the ping threads hold to raise it, so a result added
        // after the swap raises it again and is not missed.
        pingResults_->waiting.store(false, std::memory_order_relaxed);
    }
    for (const auto& [address, milliseconds] : results) {
        peerData_.listener->onPingResponse(address, milliseconds);
    }
}

// Returns at once; the detached thread sends the pings and service() later delivers one result for
// each. With `count` 0 it connects and reports nothing.
bool PeerBase::pingServer(const Common::JString& address, unsigned count)
{
    if (!connectData_) {
        CLOUD_LOG(logger_, Error, u"failed: connect first, the ping needs the application id");
        return false;
    }
    // Everything the thread uses is its own, or shared with it: the peer may go first.
    auto listener = std::make_unique<PingListener>();
    // The connection refers to the listener object, whose address stays the same when the
    // unique_ptr moves into the thread. The clock is captured by reference and has to outlive the
    // thread.
    WireConnect* pingConnection = createConnection(*listener);
    std::thread([results = pingResults_, listener = std::move(listener), pingConnection, request = pingRequestBytes(), address,
                 appID = connectData_->appID, count, &clock = clock_]() {
        pingConnection->startConnection(address, appID);
        // Gives up after the ping time-out, and the pings are then tried all the same.
        serviceUntil(*pingConnection, clock, clock.now(), [&] { return listener->connectCount > 0; });
        for (unsigned i = 1; i <= count; ++i) {
            const uint32_t start = clock.now();
            uint32_t time = kPingTimeout;
            if (pingConnection->sendBuffer(request.data(), static_cast<int>(request.size())) == ConnectAnswer::Done) {
                // The counters run on over the whole connection, so ping 2 waits for them to reach
                // 2. Both waits count from the same start and so share one time-out.
                serviceUntil(*pingConnection, clock, start, [&] { return listener->sendFinishedCount >= static_cast<int>(i); });
                serviceUntil(*pingConnection, clock, start, [&] { return listener->receiveCount >= static_cast<int>(i); });
                // An answer after 35 ms gives 35. Without one the result is at least 800, so the
                // caller can tell the two apart; a refused send keeps the 800 set above.
                time = std::max(clock.now() - start, listener->receiveCount >= static_cast<int>(i) ? 0u : kPingTimeout);
            }
            const std::lock_guard<std::mutex> lock(results->mutex);
            results->results.emplace_back(address, time);
            // Pairs with the acquire load in deliverPingResults().
            results->waiting.store(true, std::memory_order_release);
        }
        pingConnection->stopConnection();
        pingConnection->release();
    }).detach();
    return true;
}

// True means that the message was handed to send(), not that it arrived. A refused request is
// logged and returns false without a status for the listener.
bool PeerBase::opCustom(const OperationRequest& request, bool reliable, uint8_t channel, bool encrypt, uint8_t messageType)
{
    if (encrypt && !peerData_.payloadEncryptionReady) {
        CLOUD_LOG(logger_, Error, u"failed - exchange keys first to enable encryption!");
        return false;
    }
    if (state_ != PeerState::Connected) {
        CLOUD_LOG(logger_, Error, u"failed - call Connect() first!");
        return false;
    }
    if (channel >= peerData_.channelCount) {
        CLOUD_LOG(logger_, Error, u"failed - channelId %d is out of channel-count bounds %d-%d)", static_cast<int>(channel), 0,
                  peerData_.channelCount - 1);
        return false;
    }
    // Holds just a pointer to the key, so making one costs nothing when the request goes out in
    // plain.
    const PayloadEncryptor cipher(peerData_.getPayloadKey());
    Common::Helpers::SerializerImplementation message;
    if (!Messages::serializeOperation(request, messageType, encrypt ? &cipher : nullptr, logger_, message) ||
        message.getSize() == 0) {
        return false;
    }
    // Read before takeData() gives the block away: as arguments of one call, the two could be
    // evaluated in either order.
    const size_t length = message.getSize();
    send(reliable ? CommandType::SendReliable : CommandType::SendUnreliable, Payload::adopt(message.takeData(), length), channel);
    return true;
}

// Moves the average an eighth of the way to the new sample and blends a quarter of the deviation
// into the variance. With an average of 200, a variance of 20 and a sample of 280, the average
// becomes 210 and the variance 15 + 17 = 32. The deviation, 70 here, is taken from the new
// average. A negative sample is ignored.
void PeerBase::updateRoundTripTimeAndVariance(int32_t roundTripTime)
{
    CLOUD_LOG(logger_, Debug, u"");
    if (roundTripTime < 0) {
        return;
    }
    // Forged answers make both samples and the figure they update reach 2^31 either way: the sums
    // are taken wide, and the average stays between two 32-bit values.
    const int64_t average = roundTripTime_ + (int64_t{roundTripTime} - roundTripTime_) / 8;
    const int64_t variance = int64_t{roundTripTimeVariance_} * 3 / 4 + std::abs(roundTripTime - average) / 4;
    roundTripTime_ = static_cast<int32_t>(average);
    roundTripTimeVariance_ = static_cast<int32_t>(std::min<int64_t>(variance, std::numeric_limits<int32_t>::max()));
}

// Starts the exchange; deriveSharedKey() ends it when the response arrives. True means only that
// the request was handed over.
bool PeerBase::exchangeKeys()
{
    std::optional<KeyExchange> side = KeyExchange::create();
    if (!side) {
        CLOUD_LOG(logger_, Error, u"failed: no random secret for the key exchange");
        return false;
    }
    const Payload publicValue = side->publicValue();
    // `side` ends with this call, so the secret is kept in the peer data for deriveSharedKey() to
    // rebuild it from.
    peerData_.setSecret(side->secret(), static_cast<unsigned>(side->secretLength()));
    peerData_.publicKeyLength = static_cast<unsigned>(publicValue.size());
    // Until the new key is there, opCustom() refuses encrypted requests rather than use the key of
    // an earlier exchange.
    peerData_.payloadEncryptionReady = false;
    Parameters parameters;
    parameters.put(kPublicKeyParameter, Common::ValueObject<const uint8_t*>(publicValue.data(), static_cast<int>(publicValue.size())));
    return opCustom(OperationRequest(kKeyExchangeOperation, parameters), true, 0, false, MessageType::InternalOperation);
}

// Ends in exactly one status: EncryptionEstablished once the key is set, or
// EncryptionFailedToEstablish from any of the checks, which leave the payload key as it was.
void PeerBase::deriveSharedKey(const OperationResponse& response)
{
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"establishing encryption keys failed. Server answered %d", static_cast<int>(response.getReturnCode()));
        reportStatus(StatusCode::EncryptionFailedToEstablish);
        return;
    }
    const Common::Object serverKey = response.getParameterForCode(kPublicKeyParameter);
    // Only a one-dimensional byte array may be read below as a run of bytes with getElementCount()
    // as its length.
    const bool byteArray = serverKey.getType() == Common::TypeCode::BYTE && serverKey.getDimensions() == 1;
    if (!byteArray) {
        CLOUD_LOG(logger_, Error, u"establishing encryption keys failed. Server's public key is NULL or has an unexpected size. Keysize is %d",
                  serverKey.getElementCount());
        reportStatus(StatusCode::EncryptionFailedToEstablish);
        return;
    }
    KeyExchange::Key key{};
    const KeyExchange side(peerData_.getSecret(), peerData_.getSecretLength());
    // A length of 0 means that no secret is stored, and the test keeps a key from being derived
    // without one.
    if (peerData_.getSecretLength() == 0 ||
        !side.deriveKey(static_cast<const uint8_t*>(serverKey.getData()), static_cast<size_t>(serverKey.getElementCount()), key)) {
        CLOUD_LOG(logger_, Error, u"establishing encryption keys failed. Server's public key is out of range or no exchange was started");
        reportStatus(StatusCode::EncryptionFailedToEstablish);
        return;
    }
    peerData_.setPayloadKey(key.data());
    // Wipes the local copy, which would otherwise stay behind on the stack.
    Platform::Crypto::cleanse(key.data(), key.size());
    // Set after the key is in place and before the report, so the listener may send encrypted
    // requests from its callback.
    peerData_.payloadEncryptionReady = true;
    reportStatus(StatusCode::EncryptionEstablished);
}

// Installs a key that the application already has, with no exchange. A secret that is too short is
// refused; from a longer one the first kPayloadKeySize bytes are meant, as its length is not
// passed on.
bool PeerBase::initUserDataEncryption(const Common::JVector<uint8_t>& secret)
{
    if (secret.getSize() < PeerData::kPayloadKeySize) {
        CLOUD_LOG(logger_, Error, u"failed: the secret holds %u bytes, the key needs %u", secret.getSize(),
                  static_cast<unsigned>(PeerData::kPayloadKeySize));
        return false;
    }
    peerData_.setPayloadKey(&secret[0]);
    peerData_.payloadEncryptionReady = true;
    return true;
}

bool PeerBase::initUdpEncryption(const Common::JVector<uint8_t>& secret, const Common::JVector<uint8_t>& hmacSecret)
{
    // An empty vector has no element 0 to take the address of, so it is passed on as null with
    // length 0.
    const uint8_t* secretBytes = secret.getSize() > 0 ? &secret[0] : nullptr;
    const uint8_t* hmacBytes = hmacSecret.getSize() > 0 ? &hmacSecret[0] : nullptr;
    std::optional<DatagramEncryptor> encryptor = DatagramEncryptor::create(secretBytes, secret.getSize(), hmacBytes, hmacSecret.getSize());
    // The earlier keys were another server's: they go whether or not the new ones are usable.
    peerData_.datagramEncryptor.reset();
    if (!encryptor) {
        CLOUD_LOG(logger_, Error, u"failed: a secret of %u bytes is no AES key, or the HMAC secret of %u bytes is empty", secret.getSize(),
                  hmacSecret.getSize());
        return false;
    }
    peerData_.datagramEncryptor.emplace(std::move(*encryptor));
    return true;
}

// Reads one message and hands it on. False means that the bytes are no message at all: shorter
// than the header or with another magic number.
bool PeerBase::deserializeOperation(const uint8_t* bytes, size_t length)
{
    const PayloadEncryptor cipher(peerData_.getPayloadKey());
    IncomingMessage message =
        Messages::deserializeOperation(bytes, length, peerData_.payloadEncryptionReady ? &cipher : nullptr, logger_);
    switch (message.kind) {
    case IncomingMessage::Kind::InitResponse:
        initCallback();
        break;
    case IncomingMessage::Kind::Response: {
        const int milliseconds = timed(trafficStatsEnabled(), clock_, [&] {
            // Type 3 goes to the listener. Type 7 is the peer's own: code 0 completes the key
            // exchange, code 1 the time request, and other codes are dropped.
            if (message.type == MessageType::OperationResponse) {
                peerData_.listener->onOperationResponse(*message.response);
            } else if (message.response->getOperationCode() == kKeyExchangeOperation) {
                deriveSharedKey(*message.response);
            } else if (message.response->getOperationCode() == kTimeOperation) {
                readPingResponse(*message.response);
            }
        });
        // Asked again because the listener may have switched the statistics in its callback; if it
        // switched them on, the time counted is 0.
        if (trafficStatsEnabled()) {
            trafficStatsGameLevel_.countResult(static_cast<int>(length), message.response->getOperationCode(), milliseconds);
        }
        break;
    }
    case IncomingMessage::Kind::Event: {
        const int milliseconds = timed(trafficStatsEnabled(), clock_, [&] { peerData_.listener->onEvent(*message.event); });
        if (trafficStatsEnabled()) {
            trafficStatsGameLevel_.countEvent(static_cast<int>(length), message.event->getCode(), milliseconds);
        }
        break;
    }
    case IncomingMessage::Kind::Ignored:
        break;
    case IncomingMessage::Kind::Rejected:
        // A message whose header is fine but whose body does not read is dropped, and delivery goes on.
        return length >= 2 && bytes[0] == Messages::kMagic;
    }
    return true;
}

}  // namespace Cloud::Wire::Internal
