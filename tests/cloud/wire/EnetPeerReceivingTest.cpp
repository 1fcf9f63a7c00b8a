/*
 * Feeds hand-built datagrams to a client peer and checks what it delivers and what it
 * acknowledges, which are separate questions: a command can be acknowledged and still be thrown
 * away. Helpers number each message and wrap it in a command, and datagramOf packs commands behind
 * a header carrying the peer's challenge. The harness connects first, since the challenge has to
 * match the current connection. After that onReceiveData queues, dispatchIncomingCommands hands
 * events to the listener, and the tests read the listener and the pending acknowledgements.
 */
#include <gtest/gtest.h>

#include <limits>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

using Internal::CommandType::SendReliable;
using Internal::CommandType::SendUnreliable;
using Internal::EnetCommand;

// Test commands go on a channel of their own, so that their acknowledgements can be told apart
// from those on other channels.
constexpr uint8_t kChannel = 1;

// The message is serialized as a request and then turned into the event a server would echo. The
// number travels inside it, and numberOf reads it back on delivery.
Bytes eventMessage(int number, int size)
{
    const Common::Logger quiet;
    Common::Helpers::SerializerImplementation message;
    Internal::Messages::serializeOperation(numberedRequest(number, size), Internal::MessageType::Operation, nullptr, quiet, message);
    return echoAsEvent(message.getData(), message.getSize());
}

// The sequence number is the command's place in the channel; the number only identifies the
// message. Keeping them apart shows which message filled a place.
EnetCommand reliable(int32_t sequenceNumber, int number)
{
    const Bytes message = eventMessage(number, 8);
    EnetCommand command = EnetCommand::make(SendReliable, message.data(), message.size());
    command.commandChannelID = kChannel;
    command.reliableSequenceNumber = sequenceNumber;
    return command;
}

// The reliable sequence number names the reliable command this one follows. It takes no reliable
// place itself, and the cases expect no acknowledgement for it.
EnetCommand unreliable(int32_t reliableSequenceNumber, int32_t unreliableSequenceNumber, int number)
{
    const Bytes message = eventMessage(number, 8);
    EnetCommand command = EnetCommand::make(SendUnreliable, message.data(), message.size());
    command.commandChannelID = kChannel;
    command.reliableSequenceNumber = reliableSequenceNumber;
    command.unreliableSequenceNumber = unreliableSequenceNumber;
    return command;
}

// The three fragments of message 5, from sequence number 1 on.
std::vector<EnetCommand> fragmentsOfFive()
{
    const Bytes message = eventMessage(5, 3000);
    std::vector<EnetCommand> pieces = EnetCommand::fragments(message.data(), message.size(), kChannel, 1, 1151);
    // Each piece needs its own reliable number, start plus index, hence 1, 2 and 3. Pieces of 1151
    // bytes split the message in three, as two would carry only 2302.
    for (EnetCommand& piece : pieces) {
        piece.reliableSequenceNumber = piece.startSequenceNumber + piece.fragmentNumber;
    }
    return pieces;
}

Bytes datagramOf(const std::vector<EnetCommand>& commands, uint32_t challenge, size_t cut)
{
    Bytes datagram(Internal::Datagram::kHeaderSize);
    for (const EnetCommand& command : commands) {
        // The offset is taken before the buffer grows, and data() is asked for again afterwards
        // because resize may move the bytes.
        const size_t at = datagram.size();
        datagram.resize(at + command.serializedSize());
        command.serialize(datagram.data() + at);
    }
    Internal::DatagramHeader header;
    header.commandCount = static_cast<uint8_t>(commands.size());
    header.challenge = challenge;
    Internal::Datagram::finish(datagram.data(), datagram.size(), header);
    // Cutting comes after the header is finished, so the command count still announces the command
    // that is now incomplete. The cut must not exceed the datagram's length, or the unsigned
    // subtraction wraps.
    datagram.resize(datagram.size() - cut);
    return datagram;
}

// Both expected lists are compared in order. Acknowledgements follow arrival, deliveries follow
// sequence, so the two can differ: fragments arriving as 3, 1, 2 are acknowledged that way yet
// give one message.
struct Case {
    const char* name;
    std::vector<std::vector<EnetCommand>> datagrams;
    std::vector<int> delivered;
    std::vector<int32_t> acknowledged;
    uint32_t challengeOffset = 0;
    // Bytes cut from the end of the last datagram.
    size_t cut = 0;
};

std::vector<Case> cases()
{
    std::vector<EnetCommand> five = fragmentsOfFive();
    std::vector<EnetCommand> misfit = fragmentsOfFive();
    // The piece is still valid by itself, but its count of 4 contradicts the 3 of its group.
    misfit[1].fragmentCount = 4;
    std::vector<EnetCommand> headless = fragmentsOfFive();
    // An offset equal to the total length leaves no room for a byte, so this first piece fails the
    // field check on its own.
    headless[0].fragmentOffset = headless[0].totalLength;
    // Broken groups are still acknowledged and their places passed over, so reliable 4 gets
    // through instead of waiting forever. A reliable command beyond the receive window gets no
    // acknowledgement, which leaves its sender to repeat it. An unreliable number too far ahead is
    // dropped without moving the channel on, or number 1 after it would look old; a jump of
    // exactly the unreliable window is accepted.
    return {
        {"fragments out of order", {{five[2]}, {five[0]}, {five[1]}}, {5}, {3, 1, 2}},
        {"duplicate", {{reliable(1, 1)}, {reliable(1, 1)}}, {1}, {1, 1}},
        {"unreliable waits for its reliable", {{unreliable(1, 1, 8)}, {reliable(1, 1)}}, {1, 8}, {1}},
        {"unreliable behind a later reliable", {{reliable(1, 1), reliable(2, 2)}, {unreliable(1, 1, 8)}}, {1, 2}, {1, 2}},
        {"group that does not fit together", {{misfit[0]}, {misfit[1]}, {misfit[2], reliable(4, 6)}}, {6}, {1, 2, 3, 4}},
        {"fragments without their first", {{headless[1]}, {headless[2]}, {headless[0]}, {reliable(4, 6)}}, {6}, {2, 3, 1, 4}},
        {"unreliable numbered far beyond the last", {{unreliable(0, std::numeric_limits<int32_t>::max(), 7)}, {unreliable(0, 1, 8)}}, {8}, {}},
        {"unreliable after a run of losses",
         {{unreliable(0, 1, 7)}, {unreliable(0, 1 + Internal::EnetChannel::kUnreliableWindow, 8)}}, {7, 8}, {}},
        {"beyond the receive window", {{reliable(1 + Internal::EnetChannel::kReceiveWindow, 9), reliable(1, 1)}}, {1}, {1}},
        {"command longer than its datagram", {{reliable(1, 1), reliable(2, 2)}}, {1}, {1}, 0, 1},
        {"wrong challenge", {{reliable(1, 1)}}, {}, {}, 1},
    };
}

TEST(EnetPeerReceiving, KeepsOrderAndNeverStalls)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        PeerHarness harness;
        ASSERT_TRUE(harness.connect());
        // Drops whatever events connecting produced, so that only the case's own messages are
        // compared.
        harness.listener.events.clear();
        for (size_t i = 0; i < c.datagrams.size(); ++i) {
            Bytes datagram = datagramOf(c.datagrams[i], harness.peer.getChallenge() + c.challengeOffset,
                                        i + 1 == c.datagrams.size() ? c.cut : 0);
            harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
            // Dispatching after each datagram matters: the unreliable message tied to reliable 1
            // is late only because reliable 2 was already delivered. No datagram here releases
            // more than two messages, so eight calls are plenty.
            for (int j = 0; j < 8; ++j) {
                harness.peer.dispatchIncomingCommands();
            }
        }
        std::vector<int> delivered;
        for (const EventData& event : harness.listener.events) {
            delivered.push_back(numberOf(event));
        }
        std::vector<int32_t> acknowledged;
        for (const EnetCommand& ack : harness.peer.getOutgoingAcknowledgements()) {
            if (ack.commandChannelID == kChannel) {
                acknowledged.push_back(ack.ackReceivedReliableSequenceNumber);
            }
        }
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_EQ(acknowledged, c.acknowledged);
        // Bad input costs the datagram or the command, not the connection.
        EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Connected);
    }
}

TEST(EnetPeerReceiving, ChecksummedDatagramIsReadOnlyWhenItsSumHolds)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    const EnetCommand command = reliable(1, 1);
    // The larger offset leaves room for the checksum between header and commands. The command is
    // written before finish, since the sum covers its bytes too.
    Bytes datagram(Internal::Datagram::commandsOffset(Internal::Datagram::kChecksummed) + command.serializedSize());
    command.serialize(datagram.data() + Internal::Datagram::commandsOffset(Internal::Datagram::kChecksummed));
    Internal::DatagramHeader header;
    header.flags = Internal::Datagram::kChecksummed;
    header.commandCount = 1;
    header.challenge = harness.peer.getChallenge();
    Internal::Datagram::finish(datagram.data(), datagram.size(), header);

    Bytes damaged = datagram;
    damaged.back() ^= 1;
    harness.peer.onReceiveData(damaged.data(), static_cast<int>(damaged.size()), 0);
    EXPECT_EQ(harness.peer.getDatagramsDropped(), 1);
    EXPECT_TRUE(harness.peer.getOutgoingAcknowledgements().empty());
    EXPECT_TRUE(harness.listener.logged("Ignored package due to wrong CRC."));

    // The intact datagram carries the same sequence number as the damaged one. Its acknowledgement
    // alone would also come for a duplicate, which is why the check above that nothing was
    // acknowledged comes first.
    harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
    EXPECT_EQ(harness.peer.getOutgoingAcknowledgements().size(), 1u);
}

TEST(EnetPeerReceiving, FragmentBeforeTheConnectionIsAcknowledgedButNotKept)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.peer.connect(u"127.0.0.1", u"app"));
    // A single step leaves the peer waiting for the server's answer, the state this test needs.
    harness.step();
    ASSERT_EQ(harness.peer.getState(), Internal::PeerState::Connecting);
    Bytes datagram = datagramOf({fragmentsOfFive()[0]}, harness.peer.getChallenge(), 0);
    harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
    EXPECT_EQ(harness.peer.getOutgoingAcknowledgements().size(), 1u);
    EXPECT_EQ(harness.peer.countIncomingReliable(), 0);
}

// Opens the next connection as soon as the last one ended, as the room-service client does on
// its way from the master server to the game server.
class MovingOn : public RecordingListener {
public:
    explicit MovingOn(Internal::EnetPeer& peer) : peer_(peer) {}
    void onStatusChanged(int statusCode) override
    {
        // Recorded before reconnecting, so the status list stays in order even if connect reports
        // something itself. The call to connect runs inside the peer's own callback, while it is
        // still working through a datagram.
        RecordingListener::onStatusChanged(statusCode);
        if (statusCode == Internal::StatusCode::Disconnect) {
            EXPECT_TRUE(peer_.connect(u"127.0.0.1:5056", u"app"));
        }
    }

private:
    Internal::EnetPeer& peer_;
};

// The master server acknowledges the client's disconnect and, in the same datagram, sends what it
// had for the lobby: that is no message of the game server the client moves on to, and must not
// take the place of the game server's first one.
TEST(EnetPeerReceiving, WhatFollowsTheEndOfAConnectionInItsDatagramStaysWithIt)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    MovingOn next(harness.peer);
    harness.peerData.listener = &next;
    const size_t sentBefore = harness.link.sentByClient.size();
    harness.peer.disconnect();
    ASSERT_EQ(harness.peer.getState(), Internal::PeerState::Disconnecting);
    const std::vector<EnetCommand> sent = harness.commandsSentFrom(sentBefore);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].commandType, Internal::CommandType::Disconnect);

    // The acknowledgement has to come first: handling it ends the connection and starts the next
    // one, with message 7 still unread behind it. Both messages use sequence number 1, so a kept 7
    // would make the later 1 look like a duplicate.
    Bytes last = datagramOf({EnetCommand::acknowledgement(sent[0]), reliable(1, 7)}, harness.peer.getChallenge(), 0);
    harness.peer.onReceiveData(last.data(), static_cast<int>(last.size()), 0);
    ASSERT_EQ(next.statuses, std::vector<int>{Internal::StatusCode::Disconnect});
    // The challenge is asked for again because the peer is on its next connection by now.
    Bytes first = datagramOf({reliable(1, 1)}, harness.peer.getChallenge(), 0);
    harness.peer.onReceiveData(first.data(), static_cast<int>(first.size()), 0);
    while (harness.peer.dispatchIncomingCommands()) {
    }
    ASSERT_EQ(next.events.size(), 1u);
    EXPECT_EQ(numberOf(next.events[0]), 1);
}

}  // namespace

}  // namespace Cloud::Wire::Testing
