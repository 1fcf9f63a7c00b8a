/*
 * Tests a client peer against a server endpoint that are joined by an in-memory link, all on a
 * clock the tests move by hand. Most tests bring the peer to a chosen state, then advance in small
 * steps so that datagrams, resends and time-outs happen at predictable milliseconds. They judge
 * the outcome by the statuses, events and log lines the listener recorded, by the peer's state,
 * and by the commands decoded from the datagrams the client handed to the link. The recordings
 * accumulate, so a test clears the statuses or notes the number of datagrams sent before the part
 * it wants to check.
 */
#include "cloud/wire/EnetPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

using Internal::CommandType::Ping;
using Internal::CommandType::SendFragment;
using Internal::CommandType::SendReliable;
using Internal::CommandType::ServerTime;
using Internal::EnetCommand;
using Internal::PeerState::Connected;
using Internal::PeerState::Connecting;
using Internal::PeerState::Disconnected;
using Internal::PeerState::Disconnecting;

// Keeps arrival order and repeats, so comparing the result with an expected list shows a lost,
// doubled or reordered event alike.
std::vector<int> numbersOf(const RecordingListener& listener)
{
    std::vector<int> numbers;
    for (const EventData& event : listener.events) {
        numbers.push_back(numberOf(event));
    }
    return numbers;
}

// Counts transmissions rather than distinct commands: a resent command counts again each time it
// appears.
size_t countOf(const std::vector<EnetCommand>& commands, uint8_t type)
{
    return static_cast<size_t>(
        std::count_if(commands.begin(), commands.end(), [type](const EnetCommand& command) { return command.commandType == type; }));
}

TEST(EnetPeer, ConnectsThroughVerifyInitAndServerTime)
{
    PeerHarness harness;
    harness.endpoint.setMessageHandler([](uint8_t, const uint8_t*, size_t) {});
    ASSERT_TRUE(harness.connect());

    // Index 0 takes every datagram since the link was made, so the handshake itself is included.
    const std::vector<EnetCommand> sent = harness.commandsSentFrom(0);
    // Asserted rather than expected, because the lines below read sent[0].
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].commandType, Internal::CommandType::Connect);
    EXPECT_EQ(sent[0].commandChannelID, EnetCommand::kSystemChannel);
    EXPECT_EQ(sent[0].reliableSequenceNumber, 1);
    // The first reliable message on the wire is the init request, whose payload carries the
    // application name from byte 9 on.
    const auto init = std::find_if(sent.begin(), sent.end(), [](const EnetCommand& c) { return c.commandType == SendReliable; });
    ASSERT_NE(init, sent.end());
    EXPECT_EQ(init->commandChannelID, 0);
    // Connect also had number 1, on the system channel: each of the two channels counts its own
    // reliable sequence.
    EXPECT_EQ(init->reliableSequenceNumber, 1);
    EXPECT_EQ(std::string(init->payload.begin() + 9, init->payload.begin() + 12), "app");

    EXPECT_EQ(harness.peer.getState(), Connected);
    EXPECT_TRUE(harness.peer.isInitAcknowledged());
    EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::Connect});
    EXPECT_EQ(harness.peer.getPeerID(), Internal::EnetEndpoint::kPeerID);
    // A second connect is refused while connected and leaves its reason in the log.
    EXPECT_FALSE(harness.peer.connect(u"127.0.0.1", u"app"));
    EXPECT_TRUE(harness.listener.logged("failed: Peer is already connected!"));
}

TEST(EnetPeer, ApplicationNameDefaultsToLite)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.peer.connect(u"127.0.0.1", u""));
    const auto& header = harness.peerData.getInitHeader();
    // The explicit length of 5 keeps the terminating zero in the expected string, so the test also
    // checks that the name ends there in the header.
    EXPECT_EQ(std::string(header.begin() + 9, header.begin() + 14), std::string("Lite\0", 5));
    harness.step();
    EXPECT_EQ(harness.peer.getState(), Connecting);
    // The refusal covers a connection still being made, not just a finished one.
    EXPECT_FALSE(harness.peer.connect(u"127.0.0.1", u""));
}

// The resend interval starts at the round-trip time plus four variances and doubles with every
// resend; the connection ends when a command has waited the disconnect time-out in all, or when
// its interval runs out after more than the allowed sends and half the time-out.
TEST(EnetPeer, ResendsOnADoublingIntervalUntilTimeOrSendsRunOut)
{
    struct Case {
        uint32_t oneWayDelay;
        // Milliseconds from the first send to each send, the first included. With a round trip of
        // 300 ms and no variance the waits are 301, 601, 1201 and so on: each interval must be
        // exceeded, so on a 1 ms step the resend comes one millisecond after it.
        std::vector<uint32_t> sendOffsets;
        // When the peer gives up. For the 10 ms round trip the last send is at 2558 and its
        // interval is 2560, so the end comes at 2558 + 2561 = 5119, which is past half the
        // time-out. For 300 ms the total limit strikes first, at 10001.
        uint32_t endOffset;
        const char* reason;
    };
    const Case cases[] = {
        {150, {0, 301, 902, 2103, 4504, 9305}, 10001, "(max retry time)"},
        {5, {0, 11, 32, 73, 154, 315, 636, 1277, 2558}, 5119, "(max retry count)"},
        // A round trip within the same millisecond still backs off from 1 ms.
        {0, {0, 2, 5, 10, 19, 36, 69, 134, 263, 520, 1033, 2058, 4107}, 8204, "(max retry count)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        PeerHarness harness(c.oneWayDelay);
        // A step of 0 leaves the clock standing while datagrams still move, which is how the last
        // case measures round trips of 0 ms.
        ASSERT_TRUE(harness.connect(c.oneWayDelay == 0 ? 0 : 1));
        // Enough answered round trips leave the variance at 0.
        for (int i = 0; i < 40 && harness.peer.getRoundTripTimeVariance() != 0; ++i) {
            // One request per round, followed by enough steps for its acknowledgement: with a
            // delay of 150 ms that is 452 steps for a round trip of 300. Each answer is a sample
            // that brings the variance closer to 0.
            harness.peer.opCustom(numberedRequest(i, 1), true, 0, false);
            for (uint32_t t = 0; t < 3 * c.oneWayDelay + 2; ++t) {
                harness.step(c.oneWayDelay == 0 ? 0 : 1);
            }
        }
        ASSERT_EQ(harness.peer.getRoundTripTime(), static_cast<int32_t>(2 * c.oneWayDelay));
        // The expected offsets hold for a variance of exactly 0, since four times the variance is
        // added to the first interval.
        ASSERT_EQ(harness.peer.getRoundTripTimeVariance(), 0);
        // An older command still waiting would be resent or time out on its own schedule and spoil
        // the offsets.
        ASSERT_TRUE(harness.peer.getSentReliableCommands().empty());

        // The link records a datagram before it drops it, so the resends can still be counted
        // although none arrives.
        harness.link.cutClientToServer(true);
        harness.listener.statuses.clear();
        ASSERT_TRUE(harness.peer.opCustom(numberedRequest(99, 1), true, 0, false));
        // The request is queued now and goes out in the next step, one millisecond later. Counting
        // from there makes the first offset 0.
        const uint32_t start = harness.clock.now() + 1;
        std::vector<uint32_t> sends;
        // Runs one step more than endOffset, so the last step falls exactly on the expected end. A
        // peer that gives up late fails the checks below instead of looping on.
        for (uint32_t t = 0; t <= c.endOffset && harness.peer.getState() == Connected; ++t) {
            // Marks the datagrams already sent, so that just those of this step are searched.
            const size_t before = harness.link.sentByClient.size();
            harness.step();
            if (countOf(harness.commandsSentFrom(before), SendReliable) > 0) {
                sends.push_back(harness.clock.now() - start);
            }
        }
        EXPECT_EQ(sends, c.sendOffsets);
        EXPECT_EQ(harness.clock.now() - start, c.endOffset);
        EXPECT_EQ(harness.listener.statuses,
                  (std::vector<int>{Internal::StatusCode::TimeoutDisconnect, Internal::StatusCode::Disconnect}));
        EXPECT_TRUE(harness.listener.logged(std::string("disconnect due to retry timeout ") + c.reason));
        EXPECT_EQ(harness.peer.getState(), Disconnected);
    }
}

// Round trips as long as forged acknowledgements can make them neither overflow the resend
// interval nor keep the connection past its time limit.
TEST(EnetPeer, ForgedRoundTripsStillEndAtTheTimeLimit)
{
    PeerHarness harness(1);
    ASSERT_TRUE(harness.connect(1));
    for (int i = 0; i < 3; ++i) {
        // The largest sample the type holds, given several times, so that both the average and the
        // variance are pushed towards their upper end.
        harness.peer.updateRoundTripTimeAndVariance(std::numeric_limits<int32_t>::max());
    }
    // An overflow of the signed variance would show as a negative number.
    EXPECT_GE(harness.peer.getRoundTripTimeVariance(), 0);
    harness.link.cutClientToServer(true);
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(99, 1), true, 0, false));
    // Twice the time limit of about ten seconds, so a connection that outlives its limit shows up
    // as still connected.
    for (uint32_t t = 0; t <= 20000 && harness.peer.getState() == Connected; ++t) {
        harness.step();
    }
    EXPECT_EQ(harness.peer.getState(), Disconnected);
    // The reason matters as much as the end: it has to be the elapsed time, not the number of
    // sends.
    EXPECT_TRUE(harness.listener.logged("disconnect due to retry timeout (max retry time)"));
}

TEST(EnetPeer, EchoesArriveInOrderOnceOverALossyLink)
{
    PeerHarness harness(3);
    // With one datagram in five lost each way, a command may need many sends. The allowance is set
    // so that bad luck on the link does not end the connection during the test.
    harness.peerData.sentCountAllowance = 12;
    harness.endpoint.setResendInterval(15);
    // The server returns each message as a reliable event on the same channel, so a request passes
    // the faulty link in both directions before it is counted.
    harness.endpoint.setMessageHandler([&harness](uint8_t channel, const uint8_t* bytes, size_t length) {
        const std::vector<uint8_t> event = echoAsEvent(bytes, length);
        harness.endpoint.sendReliable(channel, event.data(), event.size());
    });
    ASSERT_TRUE(harness.connect());
    // Set after the connect, so the handshake runs over a clean link. A held-back datagram is 1 to
    // 20 ms late on a 3 ms link, enough for later ones to overtake it.
    harness.link.setFaults({.loss = 0.2, .duplicate = 0.1, .reorder = 0.3});

    constexpr int kMessages = 120;
    std::vector<int> expected;
    for (int i = 0; i < kMessages; ++i) {
        // Every tenth message is 32 KiB and has to travel as at least 29 fragments, so reassembly
        // is tested among small messages that compete for the same order.
        ASSERT_TRUE(harness.peer.opCustom(numberedRequest(i, i % 10 == 0 ? 32 * 1024 : 1000), true, 0, false));
        expected.push_back(i);
    }
    for (int t = 0; t < 60000 && harness.listener.events.size() < kMessages; ++t) {
        harness.step();
    }
    // One comparison covers loss, duplicates and order.
    EXPECT_EQ(numbersOf(harness.listener), expected);
    EXPECT_EQ(harness.peer.getState(), Connected);
    // Shows that the faults really took effect. Without a resend the test would have passed over a
    // link as good as perfect.
    EXPECT_GT(harness.peer.getResentCount(), 0);
}

// A server may take a while over a large message before it acknowledges its last fragment (the
// room service relays it to every member first). While the time limit has not run out, the peer
// keeps its connection however short its round trips have been: on a link of a 2 ms round trip,
// and serviced once a frame, its resends use up their count long before a pause of a second and a
// half ends.
TEST(EnetPeer, KeepsItsConnectionWhileTheServerHandlesALargeMessage)
{
    // At 1151 bytes a fragment this is at least 869 fragments, so many commands can be awaiting
    // acknowledgement when the server pauses.
    constexpr int kMessageBytes = 1000 * 1000;
    constexpr uint32_t kServerPauseMs = 1500;
    for (const uint32_t stepMilliseconds : {1u, 16u}) {
        SCOPED_TRACE(stepMilliseconds);
        // Steps of 1 ms get a delay of 1 ms each way, a round trip of 2 ms. Steps of 16 ms stand
        // for a peer serviced once a frame, with no delay on the link.
        PeerHarness harness(stepMilliseconds == 1 ? 1 : 0);
        ASSERT_TRUE(harness.connect(stepMilliseconds));
        std::vector<size_t> delivered;
        // Runs inside the server's handling of the last fragment, and thus inside harness.step().
        // It moves the clock and services the peer alone, so no acknowledgement can come until it
        // returns. With steps of 16 ms the pause takes 94 rounds, 1504 ms.
        harness.endpoint.setMessageHandler([&](uint8_t, const uint8_t*, size_t length) {
            delivered.push_back(length);
            // Meanwhile the peer runs on, and its datagrams wait for the server.
            for (uint32_t t = 0; t < kServerPauseMs; t += stepMilliseconds) {
                harness.clock.advance(stepMilliseconds);
                harness.peer.service();
            }
        });
        ASSERT_TRUE(harness.peer.opCustom(numberedRequest(1, kMessageBytes), true, 0, false));
        // Goes on after the delivery until nothing is left unacknowledged, because the peer could
        // still give up between the two.
        for (int t = 0; t < 5000 && harness.peer.getState() == Connected &&
                        (delivered.empty() || !harness.peer.getSentReliableCommands().empty());
             ++t) {
            harness.step(stepMilliseconds);
        }
        EXPECT_EQ(harness.peer.getState(), Connected);
        // The fragments resent during the pause must not make the server deliver the message a
        // second time.
        EXPECT_EQ(delivered.size(), 1u);
        EXPECT_FALSE(harness.listener.logged("disconnect due to retry timeout"));
    }
}

TEST(EnetPeer, SplitsOnlyMessagesAboveTheFragmentSize)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    const Common::Logger quiet;
    // Builds a request whose serialized form has exactly the given size: it serializes one with no
    // data, takes that size as the overhead and fills the rest with data. The size asked for must
    // not be below the overhead, or the unsigned subtraction wraps.
    const auto sizedRequest = [&quiet](size_t messageSize) {
        Common::Helpers::SerializerImplementation probe;
        Internal::Messages::serializeOperation(numberedRequest(0, 0), Internal::MessageType::Operation, nullptr, quiet, probe);
        return numberedRequest(0, static_cast<int>(messageSize - probe.getSize()));
    };
    // The two sides of the limit: 1151 bytes still go as one command, while 1152 split into 1151
    // and 1.
    for (const auto& [messageSize, pieces] : {std::pair<size_t, size_t>{1151, 1}, {1152, 2}}) {
        const size_t before = harness.link.sentByClient.size();
        ASSERT_TRUE(harness.peer.opCustom(sizedRequest(messageSize), true, 0, false));
        for (int t = 0; t < 10; ++t) {
            harness.step();
        }
        std::vector<EnetCommand> messages;
        for (EnetCommand& command : harness.commandsSentFrom(before)) {
            // Acknowledgements and system-channel commands share these datagrams, so the message's
            // own pieces are picked by channel and type.
            if (command.commandChannelID == 0 && (command.commandType == SendReliable || command.commandType == SendFragment)) {
                messages.push_back(std::move(command));
            }
        }
        ASSERT_EQ(messages.size(), pieces);
        if (pieces == 2) {
            EXPECT_EQ(messages[0].payload.size(), 1151u);
            EXPECT_EQ(messages[1].payload.size(), 1u);
            EXPECT_EQ(messages[0].fragmentOffset, 0);
            EXPECT_EQ(messages[1].fragmentOffset, 1151);
            EXPECT_EQ(messages[1].fragmentNumber, 1);
            // Each fragment uses up a reliable sequence number of its own, while the start number
            // is the first fragment's in both, which ties the pieces together.
            EXPECT_EQ(messages[1].reliableSequenceNumber, messages[0].reliableSequenceNumber + 1);
            EXPECT_EQ(messages[1].startSequenceNumber, messages[0].reliableSequenceNumber);
        } else {
            EXPECT_EQ(messages[0].payload.size(), 1151u);
        }
    }
}

TEST(EnetPeer, RoundTripTimeSmoothing)
{
    struct Case {
        std::vector<int32_t> samples;
        int32_t roundTripTime;
        int32_t variance;
    };
    // A new peer starts at 300 with variance 0, and a negative sample changes nothing. A sample of
    // 100 moves the average by an eighth of the gap, 300 - 200 / 8 = 275, and the variance by a
    // quarter of what remains, 175 / 4 = 43. The second takes 175 / 8 = 21 off, giving 254, and
    // the variance goes a quarter of the way from 43 to 154, giving 70. Fractions are cut off.
    const Case cases[] = {{{-1}, 300, 0}, {{300}, 300, 0}, {{100}, 275, 43}, {{100, 100}, 254, 70}};
    for (const Case& c : cases) {
        PeerHarness harness;
        for (int32_t sample : c.samples) {
            harness.peer.updateRoundTripTimeAndVariance(sample);
        }
        EXPECT_EQ(harness.peer.getRoundTripTime(), c.roundTripTime);
        EXPECT_EQ(harness.peer.getRoundTripTimeVariance(), c.variance);
    }
}

TEST(EnetPeer, RefusesOperationsItCannotSend)
{
    PeerHarness harness;
    EXPECT_FALSE(harness.peer.opCustom(numberedRequest(0, 1), true, 0, false));
    EXPECT_TRUE(harness.listener.logged("failed - call Connect() first!"));
    ASSERT_TRUE(harness.connect());
    // Channels are numbered from 0, so 20 is the first one refused and 19, used at the end, the
    // last one accepted.
    EXPECT_FALSE(harness.peer.opCustom(numberedRequest(0, 1), true, 20, false));
    EXPECT_TRUE(harness.listener.logged("failed - channelId 20 is out of channel-count bounds 0-19)"));
    // Encryption needs a finished key exchange. The peer refuses the request rather than send it
    // in the clear.
    EXPECT_FALSE(harness.peer.opCustom(numberedRequest(0, 1), true, 0, true));
    EXPECT_TRUE(harness.listener.logged("failed - exchange keys first to enable encryption!"));
    EXPECT_TRUE(harness.peer.opCustom(numberedRequest(0, 1), true, 19, false));
}

// A failed send of a connected datagram socket is the network's word, which anyone on the way can
// forge: once the server has answered, the datagram is lost as on the wire, whatever the error; a
// connection never answered ends.
TEST(EnetPeer, SendReportsChooseTheirStatusByTheStateTheyFind)
{
    using namespace Internal::StatusCode;
    using namespace Internal::ConnectError;
    // One error reported in one state, with the statuses it must raise, in order, and the state it
    // must leave.
    struct Case {
        bool connected;
        int error;
        std::vector<int> statuses;
        int state;
    };
    const Case cases[] = {
        {true, None, {}, Connected},
        {true, Other, {}, Connected},
        {true, NetworkDown, {}, Connected},
        {true, TooLarge, {}, Connected},
        {true, Reset, {}, Connected},
        {false, Other, {ExceptionOnConnect, Disconnect}, Disconnected},
        {false, Reset, {ExceptionOnConnect, Disconnect}, Disconnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        PeerHarness harness;
        if (c.connected) {
            ASSERT_TRUE(harness.connect());
        } else {
            ASSERT_TRUE(harness.peer.connect(u"127.0.0.1", u"app"));
            // One service opens the fake connection, which brings the peer to the handshake. No
            // answer from the server has been taken in yet.
            harness.step();
            ASSERT_EQ(harness.peer.getState(), Connecting);
        }
        harness.listener.statuses.clear();
        // Calls the listener method directly instead of going through the link, so the reaction is
        // seen before time passes or anything else is serviced.
        harness.peer.onSendFinished(c.error);
        EXPECT_EQ(harness.listener.statuses, c.statuses);
        EXPECT_EQ(harness.peer.getState(), c.state);
    }
}

TEST(EnetPeer, QueueWarningFiresOnceWhenTheSizeIsReached)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    harness.listener.statuses.clear();
    // No step runs between the calls, so nothing leaves the queue. It reaches 100 and then 101,
    // and the second size must not warn again.
    for (int i = 0; i < 101; ++i) {
        harness.peer.opCustom(numberedRequest(i, 1), true, 0, false);
    }
    EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::QueueOutgoingReliableWarning});
    EXPECT_TRUE(harness.listener.logged("WARNING! There are 100 outgoing messages waiting"));
}

TEST(EnetPeer, PingsOnlyAfterTheIntervalWithoutAcknowledgement)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    const size_t before = harness.link.sentByClient.size();
    const uint32_t start = harness.clock.now();
    // 0 means that no ping has been seen. A real value cannot be 0, as the clock has moved at
    // least one step by then.
    uint32_t firstPing = 0;
    for (uint32_t t = 0; t < 2100 && firstPing == 0; ++t) {
        const size_t sent = harness.link.sentByClient.size();
        harness.step();
        if (countOf(harness.commandsSentFrom(sent), Ping) > 0) {
            firstPing = harness.clock.now() - start;
        }
    }
    // The interval runs from the last acknowledgement, which may fall a little after the start, so
    // a few milliseconds of slack are allowed above 2000.
    EXPECT_GT(firstPing, 2000u);
    EXPECT_LT(firstPing, 2010u);
    EXPECT_EQ(countOf(harness.commandsSentFrom(before), Ping), 1u);
}

TEST(EnetPeer, SlowServerTimeSampleAsksAgain)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    // Slowed after the connect, so the handshake had quick samples and just the fetch below sees a
    // round trip of 100 ms.
    harness.link.setOneWayDelay(50);
    const size_t before = harness.link.sentByClient.size();
    harness.peer.fetchServerTimestamp();
    // Long enough for the first answer at about 100 ms and the request it provokes, but too short
    // for a second answer, which could lead to a third request.
    for (int t = 0; t < 105; ++t) {
        harness.step();
    }
    EXPECT_EQ(countOf(harness.commandsSentFrom(before), ServerTime), 2u);
}

TEST(EnetPeer, DisconnectCompletesWithTheServersAcknowledgement)
{
    PeerHarness harness;
    ASSERT_TRUE(harness.connect());
    harness.listener.statuses.clear();
    harness.peer.disconnect();
    // The call alone does not finish the disconnect: the peer waits in this state for the server's
    // acknowledgement.
    EXPECT_EQ(harness.peer.getState(), Disconnecting);
    for (int t = 0; t < 5 && harness.peer.getState() != Disconnected; ++t) {
        harness.step();
    }
    EXPECT_TRUE(harness.endpoint.clientDisconnected());
    EXPECT_EQ(harness.peer.getState(), Disconnected);
    EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::Disconnect});
}

// Wherever the way in has got to, a disconnect ends in one status 1025 and nothing after it: a
// connection still being made is abandoned, and a late answer to the init request is not taken up.
TEST(EnetPeer, ADisconnectAtAnyStepEndsInOneDisconnectAndNothingAfter)
{
    struct Case {
        const char* step;
        // Tells whether the peer has come to the step where the disconnect is to strike. It is
        // asked before each step of the clock, so the first case strikes before the connection was
        // serviced at all.
        std::function<bool(const LinkedPeer&)> reached;
    };
    const Case cases[] = {
        {"name lookup", [](const LinkedPeer&) { return true; }},
        {"handshake", [](const LinkedPeer& peer) { return peer.getState() == Connecting; }},
        {"init answer",
         [](const LinkedPeer& peer) { return peer.getState() == Connected && !peer.isInitAcknowledged(); }},
        {"connected", [](const LinkedPeer& peer) { return peer.isServerTimeAvailable(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Five milliseconds each way spread the connect over several steps, so the short state
        // between handshake and init answer can be caught.
        PeerHarness harness(5);
        ASSERT_TRUE(harness.peer.connect(u"127.0.0.1:5055", u"app"));
        for (int t = 0; t < 1000 && !c.reached(harness.peer); ++t) {
            harness.step();
        }
        ASSERT_TRUE(c.reached(harness.peer));
        const size_t sent = harness.link.sentByClient.size();
        harness.listener.statuses.clear();
        harness.peer.disconnect();
        // Far longer than the 10 ms round trip, so answers still under way at the disconnect
        // arrive and would show as an extra status.
        for (int t = 0; t < 300; ++t) {
            harness.step();
        }
        EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::Disconnect});
        EXPECT_EQ(harness.peer.getState(), Disconnected);
        // True when the disconnect came before the first service. Nothing may then go out
        // afterwards, not even a disconnect command.
        if (sent == 0) {
            EXPECT_TRUE(harness.link.sentByClient.empty()) << "an abandoned connect sends nothing";
        }
    }
}

// An init request that cannot be built fails the connect at once, before anything is sent.
TEST(EnetPeer, AnInitRequestThatCannotBeBuiltFailsTheConnect)
{
    // A text longer than the format's 16-bit length.
    const Common::Object tooLong = Common::ValueObject<Common::JString>(std::u16string(32768, u'a').c_str());
    // The cases are a blank in the application name, a line break in the address, and custom data
    // whose text is one longer than 32767, the most a signed 16-bit length can hold.
    struct Case {
        const char16_t* address;
        const char16_t* appID;
        Common::Object data;
    };
    const Case cases[] = {
        {u"127.0.0.1:5055", u"my app", Common::ValueObject<int>(5)},
        {u"127.0.0.1:5055\n", u"app", Common::ValueObject<int>(5)},
        {u"127.0.0.1:5055", u"app", tooLong},
    };
    for (const Case& c : cases) {
        // The reference points into the array, so the difference is the index of the case.
        SCOPED_TRACE(&c - cases);
        PeerHarness harness;
        // The connect is accepted here. The failure reaches the listener as a status during the
        // steps that follow.
        ASSERT_TRUE(harness.peer.connect(c.address, c.appID, c.data));
        for (int t = 0; t < 100; ++t) {
            harness.step();
        }
        // A single status: no Disconnect follows, unlike after a handshake that fails once
        // datagrams have been sent.
        EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::ExceptionOnConnect});
        EXPECT_EQ(harness.peer.getState(), Disconnected);
        EXPECT_TRUE(harness.link.sentByClient.empty());
        EXPECT_TRUE(harness.listener.logged("the init request cannot be built"));
    }
}

TEST(EnetPeer, ServerDisconnectReportsItsReason)
{
    using namespace Internal::StatusCode;
    // The reason byte picks the status: 1 and 3 have their own, and 0 gets the general one. The
    // first entry is written as std::pair to fix the element type for the other two.
    for (const auto& [reason, status] : {std::pair{1, DisconnectByServerLogic}, {3, DisconnectByServerUserLimit}, {0, DisconnectByServer}}) {
        PeerHarness harness;
        ASSERT_TRUE(harness.connect());
        harness.listener.statuses.clear();
        harness.endpoint.sendDisconnect(static_cast<uint8_t>(reason));
        harness.step();
        // The reason is reported before the general Disconnect, so a listener knows why by the
        // time the connection is gone.
        EXPECT_EQ(harness.listener.statuses, (std::vector<int>{status, Disconnect}));
        EXPECT_EQ(harness.peer.getState(), Disconnected);
    }
}

// The errors of a connected datagram socket (refused, unreachable) are ICMP messages that anyone on
// the way may forge. Once the server has answered they end nothing: over twelve seconds of them,
// on receives and sends, the connection keeps its messages flowing, the socket is never opened
// again, and only the server's silence would end it. A connection never answered ends at once on
// one, as a refused port shows that no server is there, unless the server's name has another
// address: the handshake then starts over there, also after a silent one.
TEST(EnetPeer, SocketErrorsEndOnlyAConnectionTheServerNeverAnswered)
{
    using namespace Internal::StatusCode;
    enum class Fault { ReceiveError, SendError, Silence };
    struct Case {
        const char* what;
        bool answered;
        Fault fault;
        // How many further addresses the fake connection can offer. The test expects each of them
        // to be used.
        int moreAddresses;
        std::vector<int> statuses;
        int state;
    };
    const Case cases[] = {
        {"answered, receive errors", true, Fault::ReceiveError, 0, {}, Connected},
        {"answered, send errors", true, Fault::SendError, 0, {}, Connected},
        {"never answered, a receive error",
         false,
         Fault::ReceiveError,
         0,
         {InternalReceiveException, Disconnect},
         Disconnected},
        {"never answered, a send error", false, Fault::SendError, 0, {ExceptionOnConnect, Disconnect}, Disconnected},
        {"never answered, silent", false, Fault::Silence, 0, {TimeoutDisconnect, Disconnect}, Disconnected},
        {"refused, with another address", false, Fault::ReceiveError, 1, {Connect}, Connected},
        {"send refused, with another address", false, Fault::SendError, 1, {Connect}, Connected},
        {"silent, with another address", false, Fault::Silence, 1, {Connect}, Connected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeerHarness harness;
        harness.endpoint.setMessageHandler([&harness](uint8_t channel, const uint8_t* bytes, size_t length) {
            const std::vector<uint8_t> event = echoAsEvent(bytes, length);
            harness.endpoint.sendReliable(channel, event.data(), event.size());
        });
        if (c.answered) {
            ASSERT_TRUE(harness.connect());
        } else {
            // Keeps the connect command from the server, so the peer stays in the handshake while
            // its sends still finish normally.
            harness.link.cutClientToServer(true);
            ASSERT_TRUE(harness.peer.connect(u"127.0.0.1:5055", u"app"));
            harness.step();
            ASSERT_EQ(harness.peer.getState(), Connecting);
        }
        harness.listener.statuses.clear();
        // Kept to show at the end that the peer still uses the same connection object. Together
        // with the count of starts it proves that moving to another address is no new start.
        Internal::WireConnect* const connection = harness.peer.fakeConnection();
        const int starts = harness.peer.fakeConnection()->starts;
        harness.peer.fakeConnection()->moreAddresses = c.moreAddresses;
        int sent = 0;
        // Twelve seconds of faults, more than the disconnect time-out, then time for the next
        // address to answer.
        for (int second = 0; second < 20 && harness.peer.getState() != Disconnected; ++second) {
            if (c.answered && second < 12) {
                // One message a second on the answered connection, twelve in all, each of which
                // has to come back in spite of the faults.
                ASSERT_TRUE(harness.peer.opCustom(numberedRequest(sent++, 100), true, 0, false));
            }
            // Once a second on the answered connection, once on the other.
            if ((c.answered && second < 12) || second == 0) {
                if (c.fault == Fault::ReceiveError) {
                    harness.peer.onReceiveData(nullptr, 0, Internal::ConnectError::Other);
                } else if (c.fault == Fault::SendError) {
                    // The fake connection reports this with its next finished send and then resets
                    // it, so each setting makes one fault.
                    harness.peer.fakeConnection()->sendError = Internal::ConnectError::Other;
                }
            }
            for (int t = 0; t < 1000; ++t) {
                harness.step();
            }
            // The next address answers.
            harness.link.cutClientToServer(!c.answered && harness.peer.fakeConnection()->movedOn == 0);
        }
        // Where another address answers, the listener sees a plain Connect: the failure of the
        // first address is not reported.
        EXPECT_EQ(harness.listener.statuses, c.statuses);
        EXPECT_EQ(harness.peer.getState(), c.state);
        EXPECT_EQ(harness.peer.fakeConnection(), connection);
        EXPECT_EQ(harness.peer.fakeConnection()->starts, starts) << "the socket was opened again";
        EXPECT_EQ(harness.peer.fakeConnection()->movedOn, c.moreAddresses);
        // Every request has been echoed. On the connections that began unanswered none was sent,
        // so both sides are 0.
        EXPECT_EQ(static_cast<int>(harness.listener.events.size()), sent);
    }
}

}  // namespace

}  // namespace Cloud::Wire::Testing
