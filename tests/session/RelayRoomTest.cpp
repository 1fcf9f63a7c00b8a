#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings.h"
#include "session/network/RelayRoom.h"

namespace Network {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kSecond = 1'000'000;

RelayLimits SmallLimits()
{
    RelayLimits limits;
    limits.bytesPerSecond = 1000;
    limits.byteBurst = 1000;
    limits.silenceMicroseconds = 5 * kSecond;
    return limits;
}

Bytes FrameOfSize(size_t size)
{
    return MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes(size, 'x'))}));
}

// A room of four whose members read everything sent to them.
class FourMembers {
public:
    explicit FourMembers(RelayLimits limits = SmallLimits()) : room(limits)
    {
        for (int i = 0; i < 4; ++i) ids.push_back(room.Admit(now));
        room.Announce();
        Drain();
    }

    void Send(int32_t id, const Bytes& bytes)
    {
        room.Receive(id, bytes, now);
        Drain();
    }

    void Drain()
    {
        for (const int32_t id : room.Ids()) room.Sent(id, room.Pending(id).size());
    }

    std::vector<int32_t> GivenUp()
    {
        std::vector<int32_t> given;
        for (const auto& [id, reason] : room.TakeGivenUp()) given.push_back(id);
        return given;
    }

    RelayRoom room;
    std::vector<int32_t> ids;
    int64_t now = 0;
};

TEST(RelayRoom, TheHostMayPassOnWhatEveryMemberMaySendButNoOtherMemberMay)
{
    struct Case {
        const char* what;
        size_t sender;  // index into the members; 0 is the oldest, the host
        size_t bytesPerSecond;
        bool givenUp;
    };
    // The three guests each send 900 bytes a second, just within one member's 1000; the sender of
    // the case sends its own amount beside them.
    const Case cases[] = {
        {"host echoing the three guests and its own share", 0, 3600, false},
        {"host beyond every member's share together", 0, 4400, true},
        {"guest sending what only the host may", 1, 3600, true},
    };
    for (const Case& c : cases) {
        FourMembers members;
        for (int second = 0; second < 10; ++second) {
            members.now += kSecond;
            for (size_t i = 1; i < members.ids.size(); ++i) {
                if (i != c.sender) members.Send(members.ids[i], FrameOfSize(900));
            }
            members.Send(members.ids[c.sender], FrameOfSize(c.bytesPerSecond));
        }
        const std::vector<int32_t> expected =
            c.givenUp ? std::vector<int32_t>{members.ids[c.sender]} : std::vector<int32_t>{};
        EXPECT_EQ(members.GivenUp(), expected) << c.what;
    }
}

TEST(RelayRoom, ConnectionsThatCompleteNoFrameForTooLongAreGivenUp)
{
    FourMembers members;
    const int32_t silent = members.ids[0];
    const int32_t keptAlive = members.ids[1];
    const int32_t trickling = members.ids[2];
    const int32_t talking = members.ids[3];
    const Bytes keepAlive = MakeFrame(WriteNativeCommands({}));
    const Bytes slow = FrameOfSize(100);
    for (int second = 1; second <= 8; ++second) {
        members.now = second * kSecond;
        if (second % 4 == 0) members.Send(keptAlive, keepAlive);
        // A frame announced at once and then given a byte a second.
        members.Send(trickling, second == 1 ? Bytes(slow.begin(), slow.begin() + 5) : Bytes{slow[static_cast<size_t>(second) + 3]});
        members.Send(talking, FrameOfSize(10));
        members.room.Expire(members.now);
    }
    std::vector<std::pair<int32_t, std::string>> givenUp = members.room.TakeGivenUp();
    EXPECT_EQ(givenUp, (std::vector<std::pair<int32_t, std::string>>{{silent, "it sent nothing for too long"},
                                                                      {trickling, "it left a frame unfinished for too long"}}));
    EXPECT_EQ(members.room.Ids(), (std::vector<int32_t>{keptAlive, talking}));
}

// Connections that only keep themselves alive would hold every place of the relay for good, and
// a room would wait for their setups: a connection's empty frames keep it only once it has passed
// on a message. A member that has spoken may then wait quietly, as a guest waits for the start.
TEST(RelayRoom, EmptyFramesHoldAPlaceOnlyForAMemberThatHasPassedOnAMessage)
{
    RelayRoom room;
    int64_t now = 0;
    const auto drain = [&] {
        for (const int32_t id : room.Ids()) room.Sent(id, room.Pending(id).size());
    };
    const int32_t host = room.Admit(now);
    const int32_t guest = room.Admit(now);
    std::vector<int32_t> squatters;
    while (room.Count() < Settings::kMaxRelayConnections) squatters.push_back(room.Admit(now));
    room.Announce();
    room.Receive(guest, FrameOfSize(30), now);
    const Bytes keepAlive = MakeFrame(WriteNativeCommands({}));
    int32_t newcomer = -1;
    for (; now <= 3 * Settings::kRelayFirstMessageMs * 1000 && newcomer < 0; now += kSecond) {
        room.Receive(host, FrameOfSize(10), now);
        for (const int32_t id : squatters) room.Receive(id, keepAlive, now);
        room.Receive(guest, keepAlive, now);
        room.Expire(now);
        drain();
        newcomer = room.Admit(now);
    }
    EXPECT_GT(newcomer, 0) << "no place came free";
    EXPECT_LE(now, (Settings::kRelayFirstMessageMs + 2000) * 1000);
    std::vector<int32_t> givenUp;
    for (const auto& [id, reason] : room.TakeGivenUp()) {
        EXPECT_EQ(reason, "it passed on no message since it came");
        givenUp.push_back(id);
    }
    EXPECT_EQ(givenUp, squatters);
    EXPECT_EQ(room.Ids(), (std::vector<int32_t>{host, guest, newcomer}));
}

Bytes ReleaseFrame(int32_t memberId)
{
    return MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_ReleaseClient>(memberId)}));
}

// A connection that passes on one message and then only keeps itself alive holds its place however
// long it does; the room's host lets it go, and a newcomer gets the place at once.
TEST(RelayRoom, APlaceHeldByKeepingAliveIsFreeOnceTheHostLetsItsHolderGo)
{
    RelayRoom room;
    int64_t now = 0;
    const auto drain = [&] {
        for (const int32_t id : room.Ids()) room.Sent(id, room.Pending(id).size());
    };
    const int32_t host = room.Admit(now);
    std::vector<int32_t> squatters;
    while (room.Count() < Settings::kMaxRelayConnections) squatters.push_back(room.Admit(now));
    room.Announce();
    for (const int32_t id : squatters) room.Receive(id, FrameOfSize(1), now);
    const Bytes keepAlive = MakeFrame(WriteNativeCommands({}));
    for (; now <= 6 * Settings::kRelayFirstMessageMs * 1000; now += Settings::kKeepAliveMs * 1000) {
        room.Receive(host, FrameOfSize(10), now);
        for (const int32_t id : squatters) room.Receive(id, keepAlive, now);
        room.Expire(now);
        drain();
        ASSERT_EQ(room.Admit(now), -1);
    }
    ASSERT_TRUE(room.TakeGivenUp().empty());

    for (const int32_t id : squatters) room.Receive(host, ReleaseFrame(id), now);
    EXPECT_EQ(room.Ids(), std::vector<int32_t>{host});
    for (const auto& [id, reason] : room.TakeGivenUp()) EXPECT_EQ(reason, "the room's host let it go") << id;
    // The others hear of each departure, as of any other.
    const NativeCommandList heard = *ReadNativeCommands(room.Pending(host).data() + 4, room.Pending(host).size() - 4);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front()->type, NativeNetworkCommand::kRemoveClient);
    EXPECT_GT(room.Admit(now), 0);
}

// Only the host decides who is a member: the request from anyone else, or naming the host itself,
// lets nobody go.
TEST(RelayRoom, OnlyTheHostMayLetAnotherMemberGo)
{
    struct Case {
        const char* what;
        size_t sender;  // index into the members; 0 is the host
        int32_t named;  // index into the members, or -1 for an id no member has
        bool letGo;
    };
    // clang-format off
    const Case cases[] = {
        {"host naming a guest", 0, 2, true},
        {"guest naming another guest", 1, 2, false},
        {"guest naming itself", 2, 2, false},
        {"guest naming the host", 1, 0, false},
        {"host naming itself", 0, 0, false},
        {"host naming nobody", 0, -1, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        FourMembers members;
        const int32_t named = c.named < 0 ? 99 : members.ids[static_cast<size_t>(c.named)];
        members.Send(members.ids[c.sender], ReleaseFrame(named));
        const std::vector<int32_t> expected = c.letGo ? std::vector<int32_t>{named} : std::vector<int32_t>{};
        EXPECT_EQ(members.GivenUp(), expected) << c.what;
        EXPECT_EQ(members.room.Count(), c.letGo ? 3u : 4u) << c.what;
    }
}

// A frame a member may send grows by each message's sender when passed on: past the limit, the
// messages go on in frames of fewer, in order, to every member.
TEST(RelayRoom, MessagesWhoseRelayedFrameWouldExceedTheLimitGoOnInSmallerFrames)
{
    RelayLimits limits;
    limits.maxFrameBytes = 100;
    RelayRoom room(limits);
    const int32_t sender = room.Admit(0);
    const int32_t other = room.Admit(0);
    room.Announce();
    for (const int32_t id : room.Ids()) room.Sent(id, room.Pending(id).size());
    // Three messages of 22 bytes: 94 bytes as sent, 106 as relayed.
    const NativeCommandList sent{std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes(22, 'a')),
                                 std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes(22, 'b')),
                                 std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes(22, 'c'))};
    room.Receive(sender, MakeFrame(WriteNativeCommands(sent)), 0);
    ASSERT_TRUE(room.TakeGivenUp().empty());

    const auto relayed = [&](char fill) { return std::make_shared<NativeNetworkCommand_RelayedBuffer>(sender, Bytes(22, fill)); };
    Bytes expected = MakeFrame(WriteNativeCommands({relayed('a')}));
    const Bytes rest = MakeFrame(WriteNativeCommands({relayed('b'), relayed('c')}));
    expected.insert(expected.end(), rest.begin(), rest.end());
    for (const int32_t id : {sender, other}) {
        const std::span<const uint8_t> pending = room.Pending(id);
        EXPECT_EQ(Bytes(pending.begin(), pending.end()), expected) << id;
    }
}

}  // namespace
}  // namespace Network
