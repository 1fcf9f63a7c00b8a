#include "roomserver/LinkEnd.h"

#include "roomserver/Listening.h"

namespace RoomServer {

namespace {

// The reasons a client of the wire library tells apart: 1 is reported as the server's own
// decision, 3 as the server being full, anything else as a time-out.
constexpr uint8_t kReasonServerLogic = 1;
constexpr uint8_t kReasonUserLimit = 3;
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
    }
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
    case LinkEnd::AddressFull: return kReasonUserLimit;
    case LinkEnd::Protocol:
    case LinkEnd::Replaced:
    case LinkEnd::Unread:
    case LinkEnd::ReadLoanTakenBack: return kReasonServerLogic;
    }
    return kReasonServerLogic;
}

std::string Peer::text() const
{
    return dottedAddress(address) + ":" + std::to_string(port);
}

void LinkEnds::record(LinkEnd end, std::string_view server, std::string_view transport, const Peer& peer,
                      const std::optional<Peer>& to)
{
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
        text +=
            (i == 0 ? " " : ", ") + std::string(describe(static_cast<LinkEnd>(i))) + " " + std::to_string(counts_[i]);
    }
    return text;
}

}  // namespace RoomServer
