/*
 * Turns a TCP byte stream into whole units, at most one for each receive call. Header bytes gather
 * in header_ until they show a ping answer or a frame's length; body bytes then gather in body_,
 * and the finished unit is handed back through unit_. The collected counts and inBody_ outlive the
 * call, so a unit split across several reads resumes where it stopped.
 */
#include "cloud/wire/TConnect.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "cloud/wire/BigEndian.h"

namespace Cloud::Wire::Internal {

int TConnect::socketType() const
{
    return SOCK_STREAM;
}

bool TConnect::isConnected()
{
    // The zero time-out only takes a look: no event yet, or a failed poll, leaves the connect
    // pending.
    pollfd poll{socket_, POLLOUT, 0};
    if (::poll(&poll, 1, 0) <= 0) {
        return false;
    }
    // A refused connect also polls writable on Linux: only the socket's error tells them apart.
    int error = 0;
    socklen_t length = sizeof error;
    if ((poll.revents & (POLLERR | POLLHUP)) != 0 || ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        error_ = ConnectError::Other;
        setState(Failed);
        return false;
    }
    return (poll.revents & POLLOUT) != 0;
}

void TConnect::closeSocket()
{
    SocketConnect::closeSocket();
    headerCollected_ = 0;
    inBody_ = false;
    body_.clear();
    bodyCollected_ = 0;
}

int TConnect::receiveMore(uint8_t* buffer, size_t wanted, size_t& collected)
{
    const ssize_t received = ::recv(socket_, buffer + collected, wanted - collected, 0);
    if (received < 0) {
        return receiveFailed(errno);
    }
    if (received == 0) {
        noteClosedByServer();
        error_ = ConnectError::Reset;
        return ConnectAnswer::Closed;
    }
    countReceived(received);
    collected += static_cast<size_t>(received);
    error_ = ConnectError::None;
    return ConnectAnswer::Done;
}

SocketConnect::Received TConnect::receive()
{
    return inBody_ ? receiveBody() : receiveHeader();
}

SocketConnect::Received TConnect::receiveHeader()
{
    // The first read asks for 7 bytes, so it cannot run into a following frame; once the mark is
    // seen, the limit grows to 9.
    const bool ping = headerCollected_ > 0 && header_[0] == kPingAnswerMark;
    const int answer = receiveMore(header_.data(), ping ? kPingAnswerSize : kHeaderSize, headerCollected_);
    Received received;
    received.answer = answer;
    if (answer != ConnectAnswer::Done || headerCollected_ < kHeaderSize) {
        return received;
    }
    if (header_[0] == kPingAnswerMark) {
        if (headerCollected_ < kPingAnswerSize) {
            return receiveHeader();
        }
        unit_.assign(header_.data(), header_.data() + kPingAnswerSize);
        headerCollected_ = 0;
        return handBack(ConnectAnswer::Done);
    }
    const uint32_t frameLength = BigEndian::read32(header_.data() + 1);
    headerCollected_ = 0;
    // The length includes the header, so 27 leaves a 20-byte body; anything under 7 would wrap the
    // subtraction below.
    if (frameLength < kHeaderSize || frameLength > kMaxFrameSize) {
        error_ = frameLength > kMaxFrameSize ? ConnectError::TooLarge : ConnectError::Other;
        received.answer = ConnectAnswer::Failed;
        return received;
    }
    body_.assign(frameLength - kHeaderSize, 0);
    bodyCollected_ = 0;
    inBody_ = true;
    return receiveBody();
}

SocketConnect::Received TConnect::receiveBody()
{
    // A 7-byte frame has no body and is complete at once; asking recv for zero bytes would look
    // like a close.
    const int answer = body_.empty() ? ConnectAnswer::Done : receiveMore(body_.data(), body_.size(), bodyCollected_);
    if (answer == ConnectAnswer::Busy || (answer == ConnectAnswer::Done && bodyCollected_ < body_.size())) {
        Received received;
        received.answer = ConnectAnswer::Busy;
        return received;
    }
    // After a close or an error, the part of the body that did arrive goes out with that answer.
    unit_.assign(body_.data(), body_.data() + bodyCollected_);
    inBody_ = false;
    return handBack(answer);
}

SocketConnect::Received TConnect::handBack(int answer)
{
    Received received;
    received.bytes = unit_.data();
    received.length = static_cast<int>(unit_.size());
    received.answer = answer;
    return received;
}

}  // namespace Cloud::Wire::Internal
