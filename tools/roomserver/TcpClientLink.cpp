#include "roomserver/TcpClientLink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// The header of a frame whose message is `length` bytes long: the mark, the frame's whole length
// and the reliable channel.
std::array<uint8_t, TConnect::kHeaderSize> frameHeader(size_t length)
{
    std::array<uint8_t, TConnect::kHeaderSize> header{kFrameMark, 0, 0, 0, 0, 0, 1};
    BigEndian::write32(header.data() + 1, static_cast<uint32_t>(length + TConnect::kHeaderSize));
    return header;
}

// Room a buffer keeps however little it holds.
constexpr size_t kKeptRoom = 4u << 10;

// Drops the used front of a buffer once it is at least half of it, and gives back the room a large
// message took once the buffer holds little: a link keeps no memory of its largest message.
void compact(std::vector<uint8_t>& buffer, size_t& used)
{
    if (used > 0 && used >= buffer.size() / 2) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
        used = 0;
    }
    if (buffer.capacity() > kKeptRoom && buffer.capacity() > 4 * buffer.size()) {
        buffer.shrink_to_fit();
    }
}

}  // namespace

TcpClientLink::TcpClientLink(const Cloud::Platform::TickClock& clock, int socket, ReadBudget* budget)
    : clock_(clock),
      socket_(socket),
      budget_(budget),
      timeBase_(clock.now()),
      lastUnit_(clock.now()),
      unitSince_(clock.now())
{
}

TcpClientLink::~TcpClientLink()
{
    if (socket_ >= 0) {
        ::close(socket_);
    }
    repay();
}

void TcpClientLink::consume(const uint8_t* bytes, size_t length)
{
    if (taken_ == incoming_.size()) {
        startUnit();
    }
    compact(incoming_, taken_);
    incoming_.insert(incoming_.end(), bytes, bytes + length);
    takeUnits();
}

void TcpClientLink::takeUnits()
{
    while (mayTake()) {
        const size_t before = taken_;
        if (!takeUnit()) {
            heldBack_ = false;
            return;
        }
        --unitsLeft_;
        bytesLeft_ -= std::min(bytesLeft_, taken_ - before);
        lastUnit_ = clock_.now();
        startUnit();
    }
    heldBack_ = !end_ && taken_ < incoming_.size();
    compact(incoming_, taken_);
}

bool TcpClientLink::takeUnit()
{
    const uint8_t* unit = incoming_.data() + taken_;
    const size_t available = incoming_.size() - taken_;
    if (available > 0 && unit[0] == kPingMark) {
        if (available < kPingSize) {
            return false;
        }
        if (!fitsBeforeLogin(kPingSize)) {
            end_ = LinkEnd::Protocol;
            return false;
        }
        countBeforeLogin(kPingSize);
        answerPing(unit);
        taken_ += kPingSize;
        return true;
    }
    if (available < TConnect::kHeaderSize) {
        return false;
    }
    const uint32_t frameLength = BigEndian::read32(unit + 1);
    if (frameLength < TConnect::kHeaderSize || frameLength > TConnect::kMaxFrameSize || !fitsBeforeLogin(frameLength)) {
        end_ = LinkEnd::Protocol;
        return false;
    }
    if (available < frameLength) {
        return false;
    }
    countBeforeLogin(frameLength);
    taken_ += frameLength;
    if (!initAnswered_) {
        initAnswered_ = true;
        const uint8_t response[] = {Cloud::Wire::Internal::Messages::kMagic, Cloud::Wire::Internal::MessageType::InitResponse, 0};
        send(response, sizeof response);
    } else {
        // Delivered where it lies: nothing changes the incoming bytes while it is handled.
        deliver(unit + TConnect::kHeaderSize, frameLength - TConnect::kHeaderSize);
    }
    repay();
    return true;
}

void TcpClientLink::answerPing(const uint8_t* ping)
{
    std::array<uint8_t, TConnect::kPingAnswerSize> answer{};
    answer[0] = TConnect::kPingAnswerMark;
    BigEndian::write32(answer.data() + 1, clock_.now() - timeBase_);
    std::copy(ping + 1, ping + kPingSize, answer.begin() + 5);
    compact(outgoing_, written_);
    outgoing_.insert(outgoing_.end(), answer.begin(), answer.end());
    holdUnread(unread());
}

void TcpClientLink::send(const uint8_t* bytes, size_t length)
{
    if (end_) {
        return;  // nothing more leaves
    }
    const auto header = frameHeader(length);
    compact(outgoing_, written_);
    outgoing_.insert(outgoing_.end(), header.begin(), header.end());
    outgoing_.insert(outgoing_.end(), bytes, bytes + length);
    if (unread() > kUnreadLimit) {
        giveUp(LinkEnd::Unread);  // it does not read what it is sent
    }
    holdUnread(unread());
    // What it is sent while it is serviced goes with the service's flush; being serviced again for
    // it would hand the client a fresh share.
    if (!servicing_) {
        markPending();
    }
}

void TcpClientLink::service()
{
    serviced();
    servicing_ = true;
    unitsLeft_ = kUnitsPerService;
    bytesLeft_ = kBytesPerService;
    takeUnits();
    receive();
    flush();
    servicing_ = false;
}

void TcpClientLink::receive()
{
    std::array<uint8_t, 16384> buffer{};
    // What has arrived waits in the socket while the client's earlier units are still to be taken.
    // A unit larger than a service's bytes is read over several services.
    for (size_t read = 0; socket_ >= 0 && mayTake() && read < kBytesPerService;) {
        const size_t room = roomToRead(buffer.size());
        if (room == 0) {
            // Waiting on the service, the client is not silent.
            lastUnit_ = clock_.now();
            return;
        }
        const ssize_t received = ::recv(socket_, buffer.data(), room, MSG_DONTWAIT);
        if (received > 0) {
            if (borrowed_ > 0) {
                budget_->received(*this, static_cast<size_t>(received));
            }
            read += static_cast<size_t>(received);
            consume(buffer.data(), static_cast<size_t>(received));
            continue;
        }
        if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            end_ = LinkEnd::ClientGone;
        }
        return;
    }
}

size_t TcpClientLink::roomToRead(size_t wanted)
{
    if (budget_ == nullptr) {
        return wanted;
    }
    borrowForUnit();
    const size_t held = incoming_.size() - taken_;
    const size_t allowed = kOwnBytes + borrowed_;
    return held < allowed ? std::min(wanted, allowed - held) : 0;
}

void TcpClientLink::startUnit()
{
    unitSince_ = clock_.now();
    ownBytesFull_ = false;
}

void TcpClientLink::borrowForUnit()
{
    const size_t held = incoming_.size() - taken_;
    if (borrowed_ > 0 || held < kOwnBytes || incoming_[taken_] == kPingMark) {
        return;
    }
    // How fast the client sent the unit's first bytes, up to the link's own, shows its pace; the
    // time it then waits on the service is not its own.
    const uint32_t now = clock_.now();
    if (!ownBytesFull_) {
        ownBytesFull_ = true;
        unitAtPace_ = ReadBudget::atPace(held, now - unitSince_);
    }
    // All that the unit needs beyond the link's own bytes, or nothing: links that each held part of
    // one could otherwise hold the whole budget together, and none finish.
    const uint32_t length = BigEndian::read32(incoming_.data() + taken_ + 1);
    if (length > kOwnBytes && length <= TConnect::kMaxFrameSize &&
        budget_->borrow(*this, length - kOwnBytes, now, unitAtPace_)) {
        borrowed_ = length - kOwnBytes;
    }
}

void TcpClientLink::repay()
{
    if (budget_ != nullptr && borrowed_ > 0) {
        budget_->repay(*this);
    }
    borrowed_ = 0;
}

void TcpClientLink::flush()
{
    while (socket_ >= 0 && !end_ && unread() > 0) {
        const ssize_t sent = ::send(socket_, outgoing_.data() + written_, unread(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            written_ += static_cast<size_t>(sent);
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            end_ = LinkEnd::ClientGone;
        }
        break;
    }
    holdUnread(unread());
    compact(outgoing_, written_);
}

void TcpClientLink::onGivenUp(LinkEnd why)
{
    // What the socket takes at once still leaves; the rest never would. Then the client learns why,
    // where the service has a reason to give, from a message sent as the stream closes, if the
    // socket takes it: behind a frame only partly sent it would be read as that frame's rest.
    flush();
    end_ = why;
    const bool betweenFrames = unread() == 0;
    std::vector<uint8_t>().swap(outgoing_);
    written_ = 0;
    const std::optional<uint8_t> reason = disconnectReason(why);
    if (socket_ < 0 || !reason || !betweenFrames) {
        return;
    }
    const auto message = Cloud::Wire::Internal::Messages::disconnectMessage(*reason);
    std::array<uint8_t, TConnect::kHeaderSize + Cloud::Wire::Internal::Messages::kDisconnectSize> frame{};
    const auto header = frameHeader(message.size());
    std::copy(header.begin(), header.end(), frame.begin());
    std::copy(message.begin(), message.end(), frame.begin() + TConnect::kHeaderSize);
    if (::send(socket_, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
        // Gone with the stream's end: the client reads only that the stream closed.
    }
}

void TcpClientLink::loseLoan()
{
    borrowed_ = 0;
    giveUp(LinkEnd::ReadLoanTakenBack);
}

std::optional<LinkEnd> TcpClientLink::endedOnItsOwn() const
{
    const uint32_t now = clock_.now();
    if (end_) {
        return end_;
    }
    if (loginOverdue(timeBase_, now)) {
        return LinkEnd::LoginDeadline;
    }
    if (now - lastUnit_ > kSilenceLimit) {
        return LinkEnd::Silence;
    }
    return std::nullopt;
}

}  // namespace RoomServer
