/*
 * Carries one connection over a non-blocking socket, as a state machine that advances when
 * serviceConnection is called. startConnection only hands the name to a lookup thread; later
 * service calls take the addresses found, try them one after another, and once one connects send
 * leftover bytes and drain what has arrived. The listener hears of the connect, finished sends and
 * received data from within those service calls, so it may stop the connection in a callback, and
 * the state is read again afterwards. sendState_ carries a send's outcome from sendBuffer to the
 * next service.
 */
#include "cloud/wire/SocketConnect.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "cloud/common/UTF8String.h"
#include "cloud/wire/WireConnectListener.h"

namespace Cloud::Wire::Internal {

namespace {

// The socket is read once a frame, and the room service passes on a member's large message as one
// burst of fragments: a smaller buffer loses most of them, and the channel then waits for each to
// be sent again while every later message waits behind it. The system may cap it lower.
constexpr int kReceiveBufferSize = 4 << 20;

// EINPROGRESS is how a non-blocking connect says it is under way, so connectStep does not take it
// for a failure.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

// The address as numbers ("10.0.0.1", "fd00::1"), for a report of what was tried.
std::string numericHost(const sockaddr_storage& address, socklen_t length)
{
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, nullptr, 0,
                      NI_NUMERICHOST) != 0) {
        return "?";
    }
    return host;
}

uint16_t parsePort(const std::string& text)
{
    // At most five digits and nothing else, so std::stoul cannot throw. The result 0 ("", "70000",
    // "50a") stands for an unusable port, which connectStep refuses.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const unsigned long port = std::stoul(text);
    return port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

}  // namespace

SocketConnect::Address SocketConnect::parseAddress(const std::string& address, uint16_t defaultPort)
{
    // One colon outside brackets ends a host with its port, a name without dots ("mypc:5055", a
    // machine on a LAN) as well; an IPv6 address has two or more.
    const size_t colon = address.find(':');
    const bool hostWithPort =
        colon != std::string::npos && colon == address.rfind(':') && address.find('[') == std::string::npos;
    const bool named =
        address.find('.') != std::string::npos || address.find("localhost") != std::string::npos || hostWithPort;
    const size_t bracket = named ? std::string::npos : address.find(']');
    // "[fd00::1]:5055" is not named: the bracket is at 8, the colon after it at 9, which gives
    // host "fd00::1" and port 5055. A bare "fd00::1" has no bracket, so it stays whole and takes
    // the default port.
    const size_t separator = named ? address.find(':') : bracket == std::string::npos ? std::string::npos : address.find(':', bracket);
    Address parsed;
    if (separator == std::string::npos) {
        parsed.host = address;
        parsed.port = defaultPort;
        return parsed;
    }
    parsed.port = parsePort(address.substr(separator + 1));
    if (named) {
        parsed.host = address.substr(0, separator);
    } else {
        const size_t open = address.find('[');
        const size_t start = open == std::string::npos || open > bracket ? 0 : open + 1;
        parsed.host = address.substr(start, bracket - start);
    }
    return parsed;
}

SocketConnect::~SocketConnect()
{
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

bool SocketConnect::startConnection(const Common::JString& address, const Common::JString&)
{
    // A start refused below leaves this state behind, and a following serviceConnection turns it
    // into Closed and a failed onConnect.
    setState(Failed);
    report_ = ConnectReport();
    if (address.length() == 0) {
        error_ = ConnectError::BadAddress;
        return false;
    }
    address_ = parseAddress(Common::UTF8String(address).cstr(), getDefaultPort());
    resolution_ = std::make_shared<Resolution>(address_.host);
    setState(Resolving);
    // The thread holds its own reference to the Resolution and touches nothing else, so it may
    // outlast a stopped connection or this object.
    std::thread(resolve, resolution_).detach();
    return true;
}

void SocketConnect::resolve(const std::shared_ptr<Resolution>& resolution)
{
    // One entry an address: the socket type is the kind's, not the resolver's to multiply.
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    if (::getaddrinfo(resolution->host.c_str(), nullptr, &hints, &results) == 0) {
        for (const addrinfo* result = results; result != nullptr && resolution->endpoints.size() < kMaxAddresses;
             result = result->ai_next) {
            if ((result->ai_family == AF_INET || result->ai_family == AF_INET6) &&
                result->ai_addrlen <= sizeof(sockaddr_storage)) {
                Endpoint endpoint;
                std::memcpy(&endpoint.address, result->ai_addr, result->ai_addrlen);
                endpoint.length = result->ai_addrlen;
                resolution->endpoints.push_back(endpoint);
            }
        }
    }
    if (results != nullptr) {
        ::freeaddrinfo(results);
    }
    // The release store pairs with the acquire load in takeResolution: whoever sees the outcome
    // also sees the finished endpoints. The thread must not touch them after this, since
    // takeResolution moves them out.
    resolution->outcome.store(resolution->endpoints.empty() ? Resolution::NotFound : Resolution::Found,
                              std::memory_order_release);
}

void SocketConnect::takeResolution()
{
    const int outcome = resolution_->outcome.load(std::memory_order_acquire);
    if (outcome == Resolution::Pending) {
        return;
    }
    if (outcome == Resolution::NotFound) {
        error_ = ConnectError::Setup;
        report_.unresolved = true;
        setState(Failed);
    } else {
        endpoints_ = std::move(resolution_->endpoints);
        current_ = 0;
        // The lookup was made without a service, so the addresses carry no port until it is filled
        // in here, in network byte order.
        const uint16_t port = htons(address_.port);
        for (Endpoint& endpoint : endpoints_) {
            if (endpoint.address.ss_family == AF_INET6) {
                reinterpret_cast<sockaddr_in6*>(&endpoint.address)->sin6_port = port;
            } else {
                reinterpret_cast<sockaddr_in*>(&endpoint.address)->sin_port = port;
            }
        }
        setState(Resolved);
    }
    resolution_.reset();
}

void SocketConnect::stopConnection()
{
    if (getState() == Closed) {
        return;
    }
    setState(Closed);
    // Dropping the reference abandons a running lookup; its thread still finishes, but nobody
    // reads the result.
    resolution_.reset();
    closeSocket();
}

void SocketConnect::closeSocket()
{
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    // Unsent bytes and an unreported outcome belong to the old socket and must not carry over to
    // the next address.
    sendState_ = Idle;
    pending_.clear();
}

// Gives up the current address for the next one; false, with nothing changed, when there is none
// or no connect has begun. After true the state is Resolved, so a later service connects again and
// a listener that was already connected can get a second onConnect.
bool SocketConnect::tryNextAddress()
{
    const int state = getState();
    if ((state != Connecting && state != Connected) || current_ + 1 >= endpoints_.size()) {
        return false;
    }
    failEndpoint();
    return true;
}

void SocketConnect::failEndpoint()
{
    closeSocket();
    if (current_ + 1 < endpoints_.size()) {
        ++current_;
        setState(Resolved);
    } else {
        setState(Failed);
    }
}

bool SocketConnect::connectStep()
{
    // Checked before the address is recorded, so with a bad port failEndpoint runs through all
    // endpoints and the report lists none as tried.
    if (address_.port == 0) {
        error_ = ConnectError::BadAddress;
        return false;
    }
    const Endpoint& endpoint = endpoints_[current_];
    report_.tried.push_back(numericHost(endpoint.address, endpoint.length));
    ipv6_ = endpoint.address.ss_family == AF_INET6;
    socket_ = ::socket(endpoint.address.ss_family, socketType(), 0);
    if (socket_ < 0) {
        error_ = ConnectError::Setup;
        return false;
    }
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferSize, sizeof kReceiveBufferSize);
    // Set before the connect, which would otherwise block the servicing thread. A socket left open
    // by a failure here is closed by failEndpoint.
    const int flags = ::fcntl(socket_, F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK) < 0) {
        error_ = ConnectError::Setup;
        return false;
    }
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) != 0 &&
        !wouldBlock(errno)) {
        const int reason = errno;
        error_ = reason == ENETDOWN || reason == ENETUNREACH ? ConnectError::NetworkDown : ConnectError::Other;
        return false;
    }
    error_ = ConnectError::None;
    connectStart_ = clock_.now();
    setState(Connecting);
    return true;
}

bool SocketConnect::connectEndpoints()
{
    // The loop ends because each pass that does not return moves on to the next endpoint or, after
    // the last, to Failed.
    for (;;) {
        if (getState() == Resolved && !connectStep()) {
            failEndpoint();
            continue;
        }
        if (getState() != Connecting) {
            return false;
        }
        if (isConnected()) {
            return true;
        }
        // The state is read again because isConnected may have changed it; an address no longer
        // Connecting is given up without waiting for the time-out.
        if (getState() == Connecting && clock_.now() - connectStart_ < kConnectTimeout) {
            return false;
        }
        failEndpoint();
    }
}

void SocketConnect::serviceConnection()
{
    if (getState() == Resolving) {
        takeResolution();
    }
    if ((getState() == Resolved || getState() == Connecting) && connectEndpoints()) {
        setState(Connected);
        listener_.onConnect(ConnectError::None);
        // The listener may have stopped the connection or moved to the next address inside
        // onConnect.
        if (getState() == Connected) {
            serviceConnected();
        }
        return;
    }
    switch (getState()) {
    case Failed:
        // Closed before the callback, so that the failure is reported once. The listener is told
        // Other whatever happened; error_ keeps the closer reason, and becomes Other itself where
        // none was noted.
        setState(Closed);
        if (error_ == ConnectError::None) {
            error_ = ConnectError::Other;
        }
        listener_.onConnect(ConnectError::Other);
        return;
    case Connected:
        serviceConnected();
        return;
    default:
        return;
    }
}

void SocketConnect::serviceConnected()
{
    // The earlier outcome goes out first. If the listener answers it with a send that is only
    // partly accepted, the rest is tried again in this same call.
    reportSend();
    if (sendState_ == Pending) {
        flushPending();
    }
    while (getState() == Connected) {
        const Received received = receive();
        if (received.answer == ConnectAnswer::Busy) {
            return;
        }
        // A failed receive reaches the listener too, with error_ in place of 0, and ends the
        // round. After good data the loop reads on until the socket is empty or the state has
        // changed.
        listener_.onReceiveData(received.bytes, received.length, received.answer == ConnectAnswer::Done ? 0 : error_);
        if (received.answer != ConnectAnswer::Done) {
            return;
        }
    }
}

void SocketConnect::reportSend()
{
    if (sendState_ == Finished) {
        error_ = ConnectError::None;
    } else if (sendState_ == SendFailed) {
        if (error_ == ConnectError::None) {
            error_ = ConnectError::Other;
        }
    } else {
        return;
    }
    // Cleared before the callback, because the listener may send from within it and that send sets
    // a new state.
    sendState_ = Idle;
    listener_.onSendFinished(error_);
}

void SocketConnect::flushPending()
{
    int left = static_cast<int>(pending_.size());
    const int answer = sendBytes(pending_.data(), left);
    if (answer == ConnectAnswer::Busy) {
        return;
    }
    if (answer != ConnectAnswer::Done) {
        sendState_ = Idle;
        pending_.clear();
        listener_.onSendFinished(error_);
        return;
    }
    // `left` is what was not accepted: of 1000 pending bytes with 400 sent it is 600, so 400 are
    // erased and the state stays Pending. The listener hears of the send only when nothing is
    // left.
    pending_.eraseFront(pending_.size() - static_cast<size_t>(left));
    if (left == 0) {
        sendState_ = Idle;
        listener_.onSendFinished(ConnectError::None);
    }
}

// Busy means that nothing was taken and the caller must offer the bytes again; Buffered means that
// the rest is kept here. An empty buffer is Done at once, with no onSendFinished to follow.
int SocketConnect::sendBuffer(const uint8_t* bytes, int length)
{
    if (socket_ < 0) {
        return ConnectAnswer::NoSocket;
    }
    if (sendState_ == Pending) {
        return ConnectAnswer::Busy;
    }
    if (length <= 0) {
        return ConnectAnswer::Done;
    }
    int left = length;
    const int answer = sendBytes(bytes, left);
    if (answer == ConnectAnswer::Busy || (answer == ConnectAnswer::Done && left > 0)) {
        // If 400 of 1000 bytes were accepted, the copy starts at byte 400; if the socket was busy,
        // `left` is still 1000 and all are copied. The caller's buffer is not needed afterwards.
        pending_.assign(bytes + (length - left), bytes + length);
        sendState_ = Pending;
        return ConnectAnswer::Buffered;
    }
    if (answer != ConnectAnswer::Done) {
        sendState_ = SendFailed;
        return ConnectAnswer::Failed;
    }
    sendState_ = Finished;
    return ConnectAnswer::Done;
}

int SocketConnect::sendBytes(const uint8_t* bytes, int& length)
{
    // `length` goes down by the bytes accepted and is unchanged on failure. MSG_NOSIGNAL turns the
    // SIGPIPE of a closed stream into EPIPE, reported as Reset.
    const ssize_t sent = ::send(socket_, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent >= 0) {
        bytesSent_ += sent;
        length -= static_cast<int>(sent);
        error_ = ConnectError::None;
        return ConnectAnswer::Done;
    }
    const int reason = errno;
    if (wouldBlock(reason)) {
        error_ = ConnectError::None;
        return ConnectAnswer::Busy;
    }
    switch (reason) {
    case EMSGSIZE:
        error_ = ConnectError::TooLarge;
        break;
    case ENETDOWN:
    case ENETUNREACH:
        error_ = ConnectError::NetworkDown;
        break;
    case ECONNRESET:
    case ENOTCONN:
    case EPIPE:
        error_ = ConnectError::Reset;
        break;
    default:
        error_ = ConnectError::Other;
        break;
    }
    return ConnectAnswer::Failed;
}

int SocketConnect::receiveFailed(int reason)
{
    if (wouldBlock(reason)) {
        error_ = ConnectError::None;
        return ConnectAnswer::Busy;
    }
    // On a connected datagram socket ECONNREFUSED can be the late answer to an earlier send, when
    // no one listens at the port.
    error_ = reason == ENETDOWN || reason == ECONNREFUSED ? ConnectError::NetworkDown : ConnectError::Other;
    return ConnectAnswer::Failed;
}

}  // namespace Cloud::Wire::Internal
