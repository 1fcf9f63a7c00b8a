/*
 * Joins a client peer and a server endpoint in one process, over a simulated link and a clock that
 * moves when a test says so. PeerHarness::step advances the clock, services the client, hands the
 * datagrams due to the endpoint and services that, while the endpoint sends back through the link.
 * RecordingListener keeps what the client reports, and the link keeps the datagrams it sent, which
 * commandsSentFrom turns back into commands. Tests usually call connect first and then step until
 * the traffic they wait for has had time to arrive. datagramOf builds client datagrams by hand for
 * use without a peer.
 */
#pragma once

#include <string>
#include <vector>

#include "cloud/common/JString.h"
#include "cloud/common/Logger.h"
#include "cloud/common/UTF8String.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/EnetEndpoint.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/FakeLink.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/WireListener.h"

namespace Cloud::Wire::Testing {

// Keeps what the peer reports: statuses, events, responses and log lines.
class RecordingListener : public WireListener {
public:
    void onOperationResponse(const OperationResponse& response) override { responses.push_back(response); }
    void onStatusChanged(int statusCode) override { statuses.push_back(statusCode); }
    void onEvent(const EventData& event) override { events.push_back(event); }
    void onPingResponse(const Common::JString&, unsigned) override {}
    // Converted to a UTF-8 std::string so that logged() can search it for plain text.
    void debugReturn(int, const Common::JString& line) override { lines.emplace_back(Common::UTF8String(line).cstr()); }

    // Matches part of a line, so a short text may also be found in an unrelated message.
    bool logged(const std::string& text) const
    {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // In order of arrival; the tests read the latest with back().
    std::vector<int> statuses;
    std::vector<EventData> events;
    std::vector<OperationResponse> responses;
    std::vector<std::string> lines;
};

// The UDP peer over a FakeLink.
class LinkedPeer : public Internal::EnetPeer {
public:
    // The link is set after the EnetPeer constructor has run, and that constructor cannot reach
    // the override of createConnection, so the connection has to be created later.
    LinkedPeer(PeerData& peerData, const Common::Logger& logger, const Platform::TickClock& clock, FakeLink& link)
        : EnetPeer(peerData, logger, clock), link_(link)
    {
    }
    // The cast holds because createConnection below makes nothing but FakeConnection objects.
    FakeConnection* fakeConnection() { return static_cast<FakeConnection*>(&connection()); }

protected:
    Internal::WireConnect* createConnection(Internal::WireConnectListener& listener) override
    {
        return Common::MemoryManagement::allocate<FakeConnection>(listener, link_);
    }

private:
    FakeLink& link_;
};

// A peer and a server end joined by a FakeLink on a hand-driven clock.
struct PeerHarness {
    // The logger and the endpoint's callback keep addresses inside the harness, so it must stay
    // where it was built.
    explicit PeerHarness(uint32_t oneWayDelay = 0)
    {
        logger.setListener(&listener);
        link.setOneWayDelay(oneWayDelay);
        // Well above a round trip, so the server does not resend while an acknowledgement may
        // still be on its way: a delay of 50 gives 600 against a round trip of 100, and no delay
        // gives 100.
        endpoint.setResendInterval(10 * static_cast<int32_t>(oneWayDelay) + 100);
    }

    // One millisecond (or more) of both ends' lives.
    void step(uint32_t milliseconds = 1)
    {
        // The order matters: time moves first, so both ends see the same tick, and the client runs
        // before the server, so datagrams due at once arrive in the same step. The server's
        // answers are left for the client's next service.
        clock.advance(milliseconds);
        peer.service();
        for (Bytes& datagram : link.dueAtServer()) {
            endpoint.receive(datagram.data(), datagram.size());
        }
        endpoint.service();
    }

    // Connects and runs until the init response and the server time are in; steps of 0 ms make
    // round trips within one millisecond.
    bool connect(uint32_t stepMilliseconds = 1)
    {
        if (!peer.connect(u"127.0.0.1:5055", u"app")) {
            return false;
        }
        // Counts steps, not time: with steps of 0 ms the clock stands still and the limit still
        // ends the loop.
        for (uint32_t t = 0; t < 5000; ++t) {
            step(stepMilliseconds);
            // No reliable command may be left unacknowledged either, so a test starts on a quiet
            // connection and sees just its own traffic.
            if (peer.isServerTimeAvailable() && peer.getSentReliableCommands().empty()) {
                return true;
            }
        }
        return false;
    }

    // Datagrams the client sent from `from` on.
    std::vector<Internal::EnetCommand> commandsSentFrom(size_t from) const
    {
        // The argument is an index into sentByClient: take its size before an action and pass it
        // afterwards to get the commands that action sent.
        std::vector<Internal::EnetCommand> commands;
        for (size_t i = from; i < link.sentByClient.size(); ++i) {
            // Read from a copy, so the recorded datagram stays as it was sent.
            Bytes datagram = link.sentByClient[i];
            std::vector<Internal::EnetCommand> read;
            // Byte 3 of the header is the number of commands to read. Each recorded datagram must
            // hold at least a full header, or the length would wrap around.
            Internal::Datagram::readCommands(datagram.data() + Internal::Datagram::kHeaderSize,
                                             datagram.size() - Internal::Datagram::kHeaderSize, datagram[3], 0, read);
            for (Internal::EnetCommand& command : read) {
                commands.push_back(std::move(command));
            }
        }
        return commands;
    }

    // The order of these members is needed: the link takes the clock, and the peer takes the peer
    // data, logger, clock and link, so each must exist before its user and outlive it.
    Platform::ManualTickClock clock{100000};
    RecordingListener listener;
    PeerData peerData{&listener};
    Common::Logger logger{Common::DebugLevel::Info};
    FakeLink link{clock};
    LinkedPeer peer{peerData, logger, clock, link};
    Internal::EnetEndpoint endpoint{clock, [this](const uint8_t* bytes, size_t length) { link.serverSends(bytes, length); }};
};

// A client's datagram of the commands, plain, with the peer id and challenge given.
inline std::vector<uint8_t> datagramOf(const std::vector<Internal::EnetCommand>& commands, uint16_t peerID,
                                       uint32_t challenge)
{
    // Leaves room for the header, which is written last, once the commands are in place.
    std::vector<uint8_t> datagram(Internal::Datagram::kHeaderSize);
    for (const Internal::EnetCommand& command : commands) {
        // Kept as an offset because resize may move the buffer.
        const size_t at = datagram.size();
        datagram.resize(at + command.serializedSize());
        command.serialize(datagram.data() + at);
    }
    Internal::DatagramHeader header;
    header.peerID = peerID;
    // The count has 8 bits, so a datagram can take at most 255 commands.
    header.commandCount = static_cast<uint8_t>(commands.size());
    header.challenge = challenge;
    Internal::Datagram::finish(datagram.data(), datagram.size(), header);
    return datagram;
}

}  // namespace Cloud::Wire::Testing
