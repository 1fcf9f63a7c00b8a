#include "roomserver/TcpClientLink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/TConnect.h"

namespace RoomServer {

using Cloud::Wire::Internal::TConnect;
namespace BigEndian = Cloud::Wire::Internal::BigEndian;

namespace {

constexpr uint8_t kFrameMark = 0xFB;

}  // namespace

TcpClientLink::TcpClientLink(const Cloud::Platform::TickClock& clock, int socket)
    : clock_(clock), socket_(socket), timeBase_(clock.now()), lastReceived_(clock.now())
{
}

TcpClientLink::~TcpClientLink()
{
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

void TcpClientLink::consume(const uint8_t* bytes, size_t length)
{
    lastReceived_ = clock_.now();
    incoming_.insert(incoming_.end(), bytes, bytes + length);
    while (!broken_ && takeUnit()) {
    }
}

bool TcpClientLink::takeUnit()
{
    if (!incoming_.empty() && incoming_[0] == kPingMark) {
        if (incoming_.size() < kPingSize) {
            return false;
        }
        answerPing(incoming_.data());
        incoming_.erase(incoming_.begin(), incoming_.begin() + kPingSize);
        return true;
    }
    if (incoming_.size() < TConnect::kHeaderSize) {
        return false;
    }
    const uint32_t frameLength = BigEndian::read32(incoming_.data() + 1);
    if (frameLength < TConnect::kHeaderSize || frameLength > TConnect::kMaxFrameSize) {
        broken_ = true;
        return false;
    }
    if (incoming_.size() < frameLength) {
        return false;
    }
    const std::vector<uint8_t> message(incoming_.begin() + TConnect::kHeaderSize, incoming_.begin() + frameLength);
    incoming_.erase(incoming_.begin(), incoming_.begin() + frameLength);
    if (!initAnswered_) {
        initAnswered_ = true;
        const uint8_t response[] = {Cloud::Wire::Internal::Messages::kMagic, Cloud::Wire::Internal::MessageType::InitResponse, 0};
        send(response, sizeof response);
    } else {
        deliver(message.data(), message.size());
    }
    return true;
}

void TcpClientLink::answerPing(const uint8_t* ping)
{
    std::array<uint8_t, TConnect::kPingAnswerSize> answer{};
    answer[0] = TConnect::kPingAnswerMark;
    BigEndian::write32(answer.data() + 1, clock_.now() - timeBase_);
    std::copy(ping + 1, ping + kPingSize, answer.begin() + 5);
    outgoing_.insert(outgoing_.end(), answer.begin(), answer.end());
}

void TcpClientLink::send(const uint8_t* bytes, size_t length)
{
    std::array<uint8_t, TConnect::kHeaderSize> header{kFrameMark, 0, 0, 0, 0, 0, 1};
    BigEndian::write32(header.data() + 1, static_cast<uint32_t>(length + TConnect::kHeaderSize));
    outgoing_.insert(outgoing_.end(), header.begin(), header.end());
    outgoing_.insert(outgoing_.end(), bytes, bytes + length);
}

void TcpClientLink::service()
{
    receive();
    flush();
}

void TcpClientLink::receive()
{
    std::array<uint8_t, 16384> buffer{};
    while (socket_ >= 0 && !broken_) {
        const ssize_t received = ::recv(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received > 0) {
            consume(buffer.data(), static_cast<size_t>(received));
            continue;
        }
        if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            broken_ = true;
        }
        return;
    }
}

void TcpClientLink::flush()
{
    while (socket_ >= 0 && !broken_ && !outgoing_.empty()) {
        const ssize_t sent = ::send(socket_, outgoing_.data(), outgoing_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            outgoing_.erase(outgoing_.begin(), outgoing_.begin() + sent);
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            broken_ = true;
        }
        return;
    }
}

bool TcpClientLink::closed() const
{
    return broken_ || clock_.now() - lastReceived_ > kSilenceLimit;
}

}  // namespace RoomServer
