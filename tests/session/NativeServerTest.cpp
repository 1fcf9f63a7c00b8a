/*
 * Runs a real relay on the loopback address and checks what its connections see, using two kinds
 * of peer. Full clients sit inside a RecordingPeer, which keeps their joins, leaves and messages,
 * and move forward as ServiceUntil calls Service on them. Raw connections write frames by hand and
 * block in ReadFrame until a frame arrives or the connection ends. Ids follow the order of
 * arrival, so the tests wait for one join to be seen before the next peer connects. Each arrival
 * is also announced to those already there, and a raw reader has to take that frame before it
 * looks for a reply.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <optional>
#include <thread>

#include "NetworkTestSupport.h"
#include "Settings.h"
#include "StderrCapture.h"
#include "session/network/NativeServer.h"

namespace Network {
namespace {

using Bytes = std::vector<uint8_t>;
using Testing::NetworkFileFixture;
using Testing::RecordingPeer;
using Join = RecordingPeer::Join;

// Services every peer until the condition holds.
bool ServiceUntil(const std::vector<RecordingPeer*>& peers, const std::function<bool()>& condition)
{
    // The condition is evaluated after a full round of Service calls, so it sees what that round
    // delivered. Peers left out of the list are not serviced here and their records stay as they
    // are.
    return Testing::WaitUntil([&] {
        for (RecordingPeer* peer : peers) {
            peer->client.Service();
        }
        return condition();
    });
}

// A bare connection to the relay that reads whole frames, and gives up after a few seconds
// instead of blocking a failing test for good.
class RawConnection {
public:
    explicit RawConnection(uint16_t port)
        : socket_(NativeSocket::Connect("127.0.0.1", port, 1000)),
          watchdog_([this](std::stop_token stop) {
              // Sleeping in 1 ms steps, 5000 times, gives at least five seconds, yet lets a stop
              // request end the thread almost at once when a test finishes early.
              for (int i = 0; i < 5000 && !stop.stop_requested(); ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              // Reached on timeout as well as on a stop request. On timeout it wakes a blocked
              // Receive, so ReadFrame returns nothing instead of hanging.
              socket_.Shutdown();
          })
    {
    }

    bool Send(const Bytes& bytes) const { return socket_.Send(bytes); }
    // Wakes a thread blocked reading.
    void Shutdown() const { socket_.Shutdown(); }

    // The next frame's payload; nothing when the relay closed the connection.
    std::optional<Bytes> ReadFrame()
    {
        // Asks the assembler before the socket, because one Receive may have brought several
        // frames. Those left over are handed out by later calls without reading again, and a
        // partial frame stays in the assembler until more bytes complete it.
        std::span<const uint8_t> payload;
        uint8_t chunk[4096];
        while (!assembler_.Next(payload)) {
            const ssize_t received = socket_.Receive(chunk, sizeof chunk);
            // Zero is an orderly close and a negative value an error. Both end the read, as does
            // the watchdog's shutdown, so an empty result can also mean that time ran out.
            if (received <= 0) {
                return std::nullopt;
            }
            assembler_.Feed(chunk, static_cast<size_t>(received));
        }
        // The span owns nothing, so the payload is copied before a later Feed or Next can change
        // the bytes behind it.
        return Bytes(payload.begin(), payload.end());
    }

    std::optional<NativeCommandList> ReadList()
    {
        // Empty in two cases: no frame came, or the payload did not decode as a command list.
        const std::optional<Bytes> payload = ReadFrame();
        return payload ? ReadNativeCommands(payload->data(), payload->size()) : std::nullopt;
    }

private:
    NativeSocket socket_;
    FrameAssembler assembler_{Settings::kMaxFrameBytes};
    // Must stay the last member. It is then started after socket_ exists, and its destructor,
    // which requests a stop and joins, runs before socket_ is destroyed.
    std::jthread watchdog_;
};

Bytes MessageFrame(const std::string& text)
{
    // A member sends its text without any sender id. The relay adds the id and passes the text on
    // as a relayed buffer, which is what Relayed unpacks.
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes(text.begin(), text.end()))};
    return MakeFrame(WriteNativeCommands(list));
}

// The relayed messages of a list, as (sender, text).
std::vector<std::pair<int32_t, std::string>> Relayed(const NativeCommandList& list)
{
    std::vector<std::pair<int32_t, std::string>> messages;
    for (const auto& command : list) {
        // Joins, leaves and other commands become an entry with sender -1, so a comparison with
        // expected messages fails visibly and the cast below is reached only for the matching
        // type.
        if (command->type != NativeNetworkCommand::kRelayedBuffer) {
            messages.emplace_back(-1, "not a relayed message");
            continue;
        }
        const auto& relayed = static_cast<const NativeNetworkCommand_RelayedBuffer&>(*command);
        messages.emplace_back(relayed.senderId, std::string(relayed.bytes.begin(), relayed.bytes.end()));
    }
    return messages;
}

class NativeRelay : public testing::Test {
protected:
    // Port 0 lets the system pick a free port, which the tests then read from Port(). If listening
    // fails, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(server_.Listen(0, "127.0.0.1")); }

    // GoogleTest builds a new fixture for each test, so every test gets its own relay and the
    // first connection has id 1.
    NativeServer server_;
};

TEST_F(NativeRelay, ThreeClientsLearnTheirIdsAndHearEveryMessageOnce)
{
    NetworkFileFixture file("three");
    file.Point(server_.Port());
    RecordingPeer first(file.Path(), NativeClient::kConfiguredRelay);
    RecordingPeer second(file.Path(), NativeClient::kConfiguredRelay);
    RecordingPeer third(file.Path(), NativeClient::kConfiguredRelay);
    const std::vector<RecordingPeer*> all{&first, &second, &third};

    ASSERT_TRUE(first.client.JoinRoom(u"room"));
    // JoinRoom returns before the relay has answered. The client is in the room only once its own
    // join has been delivered through Service.
    EXPECT_EQ(first.client.GetState(), kStateEntering);
    ASSERT_TRUE(ServiceUntil(all, [&] { return first.joins.size() == 1; }));
    // A join holds the id that arrived, then the receiver's own id. When the second peer enters,
    // the first records {2, 1} and the second records {2, 2}.
    EXPECT_EQ(first.joins, (std::vector<Join>{{1, 1}}));
    EXPECT_EQ(first.client.GetState(), kStateInRoom);
    EXPECT_EQ(first.client.MemberIds(), std::vector<int32_t>{1});

    second.client.JoinRoom(u"room");
    // A newcomer records one join, its own, even when others are present. It learns of the earlier
    // members through MemberIds, which already lists 1 and 2 here.
    ASSERT_TRUE(ServiceUntil(all, [&] { return first.joins.size() == 2 && second.joins.size() == 1; }));
    EXPECT_EQ(first.joins[1], (Join{2, 1}));
    EXPECT_EQ(second.joins, (std::vector<Join>{{2, 2}}));
    EXPECT_EQ(second.client.MemberIds(), (std::vector<int32_t>{1, 2}));

    third.client.JoinRoom(u"room");
    ASSERT_TRUE(ServiceUntil(all, [&] { return first.joins.size() == 3 && second.joins.size() == 2 && third.joins.size() == 1; }));
    EXPECT_EQ(third.joins, (std::vector<Join>{{3, 3}}));
    EXPECT_EQ(third.client.GetHostId(), 1);  // the oldest member
    EXPECT_EQ(first.client.MemberIds(), (std::vector<int32_t>{1, 2, 3}));

    ASSERT_TRUE(second.Send("from two"));
    ASSERT_TRUE(second.Send("again"));
    // The relay sends messages back to their sender too, so the second peer also waits for two.
    // Using >= lets a surplus message end the wait and be caught by the exact comparison below.
    ASSERT_TRUE(ServiceUntil(all, [&] {
        return first.messages.size() >= 2 && second.messages.size() >= 2 && third.messages.size() >= 2;
    }));
    // Gives a duplicate time to arrive. Without the pause and the extra Service call, a message
    // delivered twice could go unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (RecordingPeer* peer : all) {
        peer->client.Service();
        EXPECT_EQ(peer->Texts(), (std::vector<std::string>{"from two", "again"}));
        EXPECT_EQ(peer->senders, (std::vector<int32_t>{2, 2}));
    }
}

TEST_F(NativeRelay, ClientThatGoesAwayIsDroppedAndIdsAreNotReused)
{
    NetworkFileFixture file("away");
    file.Point(server_.Port());
    RecordingPeer first(file.Path(), NativeClient::kConfiguredRelay);
    // Held by pointer so that the client can be destroyed in the middle of the test, which closes
    // its connection.
    auto leaving = std::make_unique<RecordingPeer>(file.Path(), NativeClient::kConfiguredRelay);
    first.client.JoinRoom(u"room");
    ASSERT_TRUE(ServiceUntil({&first}, [&] { return first.joins.size() == 1; }));
    leaving->client.JoinRoom(u"room");
    ASSERT_TRUE(ServiceUntil({&first, leaving.get()}, [&] { return first.joins.size() == 2; }));
    leaving.reset();
    // The relay has to notice the closed connection first. Only then can the remaining client be
    // told that member 2 left.
    ASSERT_TRUE(Testing::WaitUntil([&] { return server_.ConnectionCount() == 1; }));
    ASSERT_TRUE(ServiceUntil({&first}, [&] { return first.leaves.size() == 1; }));
    EXPECT_EQ(first.leaves, std::vector<int32_t>{2});
    EXPECT_EQ(first.client.MemberIds(), std::vector<int32_t>{1});

    ASSERT_TRUE(first.Send("still here"));
    ASSERT_TRUE(ServiceUntil({&first}, [&] { return first.messages.size() == 1; }));

    RecordingPeer later(file.Path(), NativeClient::kConfiguredRelay);
    later.client.JoinRoom(u"room");
    ASSERT_TRUE(ServiceUntil({&first, &later}, [&] { return later.joins.size() == 1; }));
    // The newcomer gets id 3 although 2 is free again, so an id seen earlier can't come to mean
    // another member.
    EXPECT_EQ(later.joins, (std::vector<Join>{{3, 3}}));
    EXPECT_EQ(later.client.MemberIds(), (std::vector<int32_t>{1, 3}));
}

TEST_F(NativeRelay, WhatOneConnectionSentInOnePassTravelsAsOneFrame)
{
    RawConnection raw(server_.Port());
    // The relay's first frame to a connection announces its own arrival. Reading it here makes the
    // next frame the answer to what is sent below.
    const std::optional<NativeCommandList> join = raw.ReadList();
    ASSERT_TRUE(join);
    ASSERT_EQ(join->size(), 1u);
    EXPECT_EQ(join->front()->type, NativeNetworkCommand::kAddClient);

    Bytes three;
    // Joins three complete frames into one buffer and sends them with a single call, so that the
    // relay can take them in one pass. The reply is then one list of three messages, in the order
    // sent.
    for (const char* text : {"a", "bb", "ccc"}) {
        const Bytes frame = MessageFrame(text);
        three.insert(three.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(raw.Send(three));
    const std::optional<NativeCommandList> relayed = raw.ReadList();
    ASSERT_TRUE(relayed);
    ASSERT_EQ(relayed->size(), 3u);
    EXPECT_EQ(Relayed(*relayed), (std::vector<std::pair<int32_t, std::string>>{{1, "a"}, {1, "bb"}, {1, "ccc"}}));
}

TEST_F(NativeRelay, MembersCannotSpeakForTheRelayOrForEachOther)
{
    NetworkFileFixture file("forged");
    file.Point(server_.Port());
    RecordingPeer honest(file.Path(), NativeClient::kConfiguredRelay);
    honest.client.JoinRoom(u"room");
    ASSERT_TRUE(ServiceUntil({&honest}, [&] { return honest.joins.size() == 1; }));
    RawConnection hostile(server_.Port());
    ASSERT_TRUE(hostile.ReadFrame());
    // The honest client must have recorded the second arrival before the forged frame goes out.
    // Its join count of 2 is then the baseline for the final check.
    ASSERT_TRUE(ServiceUntil({&honest}, [&] { return honest.joins.size() == 2; }));

    // A join record that would renumber every receiver, a message in the host's name, and one of
    // its own, in one frame.
    const NativeCommandList forged{
        std::make_shared<NativeNetworkCommand_AddClient>(7, 7, std::vector<int32_t>{7}),
        std::make_shared<NativeNetworkCommand_RelayedBuffer>(1, Bytes{'h', 'o', 's', 't'}),
        std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes{'m', 'e'}),
    };
    ASSERT_TRUE(hostile.Send(MakeFrame(WriteNativeCommands(forged))));
    const std::optional<NativeCommandList> echoed = hostile.ReadList();
    ASSERT_TRUE(echoed);
    // Of the three commands only the plain message gets through, and it carries id 2, which the
    // relay takes from the connection. The join and the message claiming sender 1 are dropped
    // without closing the connection.
    EXPECT_EQ(Relayed(*echoed), (std::vector<std::pair<int32_t, std::string>>{{2, "me"}}));
    ASSERT_TRUE(ServiceUntil({&honest}, [&] { return honest.messages.size() == 1; }));
    EXPECT_EQ(honest.Texts(), std::vector<std::string>{"me"});
    EXPECT_EQ(honest.senders, std::vector<int32_t>{2});
    EXPECT_EQ(honest.client.GetOwnId(), 1);
    EXPECT_EQ(honest.joins.size(), 2u);
}

TEST_F(NativeRelay, FloodingOrOverlongMessagesDropOnlyTheirSender)
{
    StderrCapture warnings;
    RawConnection decent(server_.Port());
    ASSERT_TRUE(decent.ReadFrame());
    // One byte more than the largest message that may be relayed under this frame limit.
    const auto overlong = Bytes(MaxRelayedMessageBytes(Settings::kMaxFrameBytes) + 1, 'x');
    const Bytes flood = [] {
        Bytes frames;
        // Ten messages more than the burst allowance, sent as one block so that the allowance runs
        // out on the way.
        for (int i = 0; i < static_cast<int>(Settings::kRelayMessageBurst) + 10; ++i) {
            const Bytes frame = MessageFrame("spam");
            frames.insert(frames.end(), frame.begin(), frame.end());
        }
        return frames;
    }();
    for (const Bytes& attack : {flood, MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_SendBuffer>(overlong)}))}) {
        RawConnection hostile(server_.Port());
        ASSERT_TRUE(hostile.ReadFrame());
        ASSERT_TRUE(decent.ReadFrame());  // the hostile connection's arrival
        hostile.Send(attack);
        // Discards whatever the relay still sends, until it closes this connection.
        while (hostile.ReadFrame()) {
        }
        ASSERT_TRUE(Testing::WaitUntil([&] { return server_.ConnectionCount() == 1; }));
        // What the flood got through before its budget ran out reached the others; skip it.
        ASSERT_TRUE(decent.Send(MessageFrame("fine")));
        std::optional<NativeCommandList> relayed;
        // Reads on until a list ends with "fine". Leftover spam and the notice that the other
        // connection left are passed over, as Relayed turns the notice into an entry with another
        // text.
        do {
            relayed = decent.ReadList();
            ASSERT_TRUE(relayed);
        } while (Relayed(*relayed).back().second != "fine");
    }
    EXPECT_TRUE(warnings.Told("Relay: connection")) << warnings.Said();
}

TEST(NativeRelayFlood, AClientThatFallsBehindHoldsBackItsReceivingInsteadOfQueueingWithoutEnd)
{
    StderrCapture warnings;
    // A relay that lets one member flood, so that only the receiver can be the limit.
    RelayLimits generous;
    generous.bytesPerSecond = 1 << 30;
    generous.byteBurst = 1 << 30;
    NativeServer server;
    ASSERT_TRUE(server.Listen(0, "127.0.0.1", generous));
    NetworkFileFixture file("flooded");
    file.Point(server.Port());
    RecordingPeer slow(file.Path(), NativeClient::kConfiguredRelay);
    slow.client.JoinRoom(u"room");
    ASSERT_TRUE(ServiceUntil({&slow}, [&] { return slow.joins.size() == 1; }));
    RawConnection flooder(server.Port());
    ASSERT_TRUE(flooder.ReadFrame());

    // Far more than the client keeps, the relay keeps for it and the sockets hold between them,
    // while the client's session takes nothing.
    const Bytes megabyte = MessageFrame(std::string(1 << 20, 'x'));
    // Relayed messages also return to their sender. Draining them on a second thread keeps the
    // flooder from falling behind itself, so the slow client is the one that gets dropped.
    std::jthread reader([&flooder] {
        while (flooder.ReadFrame()) {
        }
    });
    // Sends at most 64 messages of 1 MiB, and stops as soon as the relay has dropped the slow
    // client and the count falls from 2 to 1.
    for (int i = 0; i < 64 && server.ConnectionCount() == 2; ++i) {
        ASSERT_TRUE(flooder.Send(megabyte));
    }
    // The client stopped reading, so the relay gave it up as a reader that does not keep up.
    EXPECT_TRUE(Testing::WaitUntil([&] { return server.ConnectionCount() == 1; }));
    // Wakes the reader thread, whose ReadFrame then returns nothing. The thread is joined at the
    // end of the test, before flooder is destroyed, because it was declared later.
    flooder.Shutdown();
    EXPECT_TRUE(warnings.Told("it does not take what is sent to it")) << warnings.Said();
}

TEST(NativeClientKeepAlive, AClientThatHasNothingToSaySendsAnEmptyFrameNowAndThen)
{
    const NativeSocket listening = NativeSocket::Listen("127.0.0.1", 0, 1);
    NetworkFileFixture file("quiet");
    file.Point(listening.LocalPort());
    RecordingPeer quiet(file.Path(), NativeClient::kConfiguredRelay);
    ASSERT_TRUE(quiet.client.JoinRoom(u"room"));
    // A plain listening socket stands in for the relay, so every byte read here comes from the
    // client. This call blocks until the client connects.
    NativeSocket accepted(::accept(listening.Descriptor(), nullptr, nullptr));
    // The loop below must keep calling Service while no data is there, so a read may not block.
    ASSERT_TRUE(accepted.SetNonBlocking());
    FrameAssembler assembler(Settings::kMaxFrameBytes);
    std::span<const uint8_t> payload;
    // One keep-alive interval plus three seconds of slack for a slow machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Settings::kKeepAliveMs + 3000);
    while (!assembler.Next(payload) && std::chrono::steady_clock::now() < deadline) {
        quiet.client.Service();
        uint8_t chunk[64];
        const ssize_t received = accepted.ReceiveSome(chunk, sizeof chunk);
        if (received > 0) assembler.Feed(chunk, static_cast<size_t>(received));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Bytes(payload.begin(), payload.end()), WriteNativeCommands({}));
}

TEST_F(NativeRelay, FrameAboveTheLimitClosesThatConnectionOnly)
{
    StderrCapture warnings;
    RawConnection hostile(server_.Port());
    RawConnection decent(server_.Port());
    ASSERT_TRUE(hostile.ReadFrame());
    ASSERT_TRUE(decent.ReadFrame());
    ASSERT_TRUE(hostile.ReadFrame());  // the second connection's arrival

    const uint32_t tooLong = Settings::kMaxFrameBytes + 1;
    // Sends only the four length bytes, lowest first, and no payload. The relay has to refuse the
    // frame from its length alone.
    ASSERT_TRUE(hostile.Send({uint8_t(tooLong), uint8_t(tooLong >> 8), uint8_t(tooLong >> 16), uint8_t(tooLong >> 24)}));
    EXPECT_FALSE(hostile.ReadFrame());

    ASSERT_TRUE(decent.Send(MessageFrame("fine")));
    const std::optional<NativeCommandList> relayed = decent.ReadList();
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->size(), 1u);
    EXPECT_TRUE(warnings.Told("its frame length is out of range")) << warnings.Said();
}

TEST_F(NativeRelay, RefusesConnectionsBeyondItsLimit)
{
    std::vector<std::unique_ptr<RawConnection>> members;
    for (size_t i = 0; i < Settings::kMaxRelayConnections; ++i) {
        // Held by pointer because each watchdog thread captures the address of its RawConnection.
        // Reading the first frame proves that the relay admitted this one before the next
        // connects.
        members.push_back(std::make_unique<RawConnection>(server_.Port()));
        ASSERT_TRUE(members.back()->ReadFrame()) << i;
    }
    // The system may still complete the connection itself. The refusal shows as a close before any
    // frame arrives.
    RawConnection extra(server_.Port());
    EXPECT_FALSE(extra.ReadFrame());
}

TEST_F(NativeRelay, PortInUseCannotBeListenedOn)
{
    NativeServer second;
    EXPECT_FALSE(second.Listen(server_.Port(), "127.0.0.1"));
    // The keeper reports the taken port to its caller as well, rather than counting on its relay
    // thread to find out.
    EXPECT_FALSE(RelayKeeper::Start(server_.Port(), "127.0.0.1", 10));
}

TEST(RelayKeeper, HostingInModeTwoStartsARelayThatEndsWhenIdle)
{
    // The keeper's relays are shared by the whole process, so any left running would upset the
    // counts below.
    RelayKeeper::StopAll();
    NetworkFileFixture file("host");
    // The settings file must name a port before the relay exists, so a free one is looked up in
    // advance instead of listening on port 0.
    file.Point(Testing::FreePort());
    {
        RecordingPeer host(file.Path(), NativeClient::kConfiguredRelay);
        RecordingPeer guest(file.Path(), NativeClient::kConfiguredRelay);
        ASSERT_TRUE(host.client.HostRoom(u"room"));
        EXPECT_EQ(host.client.GetState(), kStateEntering);
        // No relay was started by the test. HostRoom did it, and the host then joins through it
        // like any other client and becomes member 1.
        EXPECT_EQ(RelayKeeper::RunningCount(), 1u);
        // The guest joins in a later relay pass, or it would also hear of the host's arrival.
        ASSERT_TRUE(ServiceUntil({&host}, [&] { return host.joins.size() == 1; }));
        ASSERT_TRUE(guest.client.JoinRoom(u"room"));
        ASSERT_TRUE(ServiceUntil({&host, &guest}, [&] { return host.joins.size() == 2 && guest.joins.size() == 1; }));
        EXPECT_EQ(host.joins, (std::vector<Join>{{1, 1}, {2, 1}}));
        EXPECT_EQ(guest.joins, (std::vector<Join>{{2, 2}}));
        EXPECT_EQ(host.client.GetHostId(), 1);
        EXPECT_EQ(guest.client.GetHostId(), 1);
    }
    RelayKeeper::StopAll();
    EXPECT_EQ(RelayKeeper::RunningCount(), 0u);

    EXPECT_TRUE(RelayKeeper::Start(Testing::FreePort(), "127.0.0.1", 20));
    EXPECT_EQ(RelayKeeper::RunningCount(), 1u);
    // Nobody connects to this relay and StopAll is not called, so the count can reach 0 only
    // because the relay ends by itself.
    EXPECT_TRUE(Testing::WaitUntil([] { return RelayKeeper::RunningCount() == 0; }));
}

}  // namespace
}  // namespace Network
