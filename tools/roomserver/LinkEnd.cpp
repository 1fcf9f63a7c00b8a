/*
 * Turns the reason a link ended into wording, a disconnect code and a counter. Recording an end
 * counts it and, with a log set, writes one line; the summary reads the same counters and words
 * them alike.
 */
#include "roomserver/LinkEnd.h"

#include "cloud/wire/PeerBase.h"
#include "roomserver/Listening.h"

namespace RoomServer {

namespace {

// The reasons a client of the wire library tells apart beside these: anything else is a time-out.
using Cloud::Wire::Internal::DisconnectReason::ServerLogic;
using Cloud::Wire::Internal::DisconnectReason::Stopped;
using Cloud::Wire::Internal::DisconnectReason::UserLimit;
constexpr uint8_t kReasonTimeout = 0;

}  // namespace

std::string_view describe(LinkEnd end)
{
    switch (end) {
    case LinkEnd::ClientGone: return "client gone";
    case LinkEnd::Unanswered: return "never answered";
    case LinkEnd::HalfOpenGaveWay: return "half-open place given to a newcomer";
    case LinkEnd::LoginDeadline: return "login deadline";
    case LinkEnd::Silence: return "silence";
    case LinkEnd::Protocol: return "protocol";
    case LinkEnd::GaveWay: return "place given to a newcomer";
    case LinkEnd::ServiceFull: return "service full";
    case LinkEnd::AddressFull: return "address's places all held";
    case LinkEnd::Replaced: return "place taken by its player's new link";
    case LinkEnd::Unread: return "unread bound";
    case LinkEnd::ReadLoanTakenBack: return "read loan taken back";
    case LinkEnd::ServiceStopped: return "service stopped";
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return "unknown";
}

std::optional<uint8_t> disconnectReason(LinkEnd end)
{
    switch (end) {
    case LinkEnd::ClientGone:
    case LinkEnd::Unanswered:
    case LinkEnd::HalfOpenGaveWay: return std::nullopt;
    case LinkEnd::LoginDeadline:
    case LinkEnd::Silence: return kReasonTimeout;
    case LinkEnd::GaveWay:
    case LinkEnd::ServiceFull:
    case LinkEnd::AddressFull: return UserLimit;
    case LinkEnd::Protocol:
    case LinkEnd::Replaced:
    case LinkEnd::Unread:
    case LinkEnd::ReadLoanTakenBack: return ServerLogic;
    case LinkEnd::ServiceStopped: return Stopped;
    }
    return ServerLogic;
}

std::string Peer::text() const
{
    return dottedAddress(address) + ":" + std::to_string(port);
}

void LinkEnds::record(LinkEnd end, std::string_view server, std::string_view transport, const Peer& peer,
                      const std::optional<Peer>& to)
{
    // Counted before the log is looked at, so the summary is complete even with no log set. The
    // index relies on the enumerators running from 0 without gaps and on ServiceStopped staying
    // last, since kLinkEnds sizes the array from it.
    ++counts_[static_cast<size_t>(end)];
    if (!log_) {
        return;
    }
    std::string line = std::string(server) + " " + std::string(transport) + " link of " + peer.text() +
                       " ended: " + std::string(describe(end));
    if (to) {
        line += ", to " + to->text();
    }
    log_(line);
}

std::string LinkEnds::summary() const
{
    std::string text = "links ended:";
    for (size_t i = 0; i < kLinkEnds; ++i) {
        // Walks the enum by number, so a new reason shows up here once describe has words for it;
        // until then it would read "unknown".
        text +=
            (i == 0 ? " " : ", ") + std::string(describe(static_cast<LinkEnd>(i))) + " " + std::to_string(counts_[i]);
    }
    return text;
}

}  // namespace RoomServer
