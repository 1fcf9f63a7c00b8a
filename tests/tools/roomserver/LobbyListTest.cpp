#include "roomserver/LobbyList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/Messages.h"
#include "roomserver/Protocol.h"

namespace RoomServer::Testing {

namespace {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;

// A lobby member's link that keeps what it is sent and holds what it has not acknowledged as
// the test says.
class MemberLink : public ClientLink {
public:
    using ClientLink::send;
    Transport transport() const override { return Transport::Udp; }
    void send(const uint8_t* bytes, size_t length) override
    {
        sent.emplace_back(bytes, bytes + length);
        if (holding) {
            unacknowledged += length;
        }
    }
    void service() override {}
    bool busy() const override { return unacknowledged > 0; }
    uint32_t silence() const override { return 0; }
    bool caughtUp() const override { return unacknowledged == 0; }

    std::vector<Bytes> sent;
    // Whether what it is sent stays unacknowledged until the test lets it go.
    bool holding = false;
    size_t unacknowledged = 0;

protected:
    std::optional<LinkEnd> endedOnItsOwn() const override { return std::nullopt; }
    void onGivenUp(LinkEnd) override {}
};

// A member's view of the list, built from its events as the client library builds it: the room
// list event replaces the list, an update adds, changes and removes.
struct Lobby {
    // Takes the events from `from` on; how many it read, each checked within the bound.
    void take(const MemberLink& link, size_t from = 0)
    {
        const Cloud::Common::Logger quiet;
        for (size_t i = from; i < link.sent.size(); ++i) {
            const Bytes& message = link.sent[i];
            EXPECT_LE(message.size(), LobbyList::kMaxEventBytes);
            const Cloud::Wire::Internal::IncomingMessage read =
                Cloud::Wire::Internal::Messages::deserializeOperation(message.data(), message.size(), nullptr, quiet);
            ASSERT_TRUE(read.event.has_value());
            const uint8_t code = read.event->getCode();
            codes.push_back(code);
            if (code == Protocol::Event::RoomList) {
                rooms.clear();
            }
            const Hashtable entries =
                ValueObject<Hashtable>(read.event->getParameterForCode(Protocol::Key::RoomList)).getDataCopy();
            for (unsigned e = 0; e < entries.getSize(); ++e) {
                const std::string name =
                    Cloud::Common::UTF8String(ValueObject<JString>(entries.getKeys()[e]).getDataCopy()).cstr();
                const Hashtable entry = ValueObject<Hashtable>(entries.getValueAt(e)).getDataCopy();
                const Object* removed = entry.getValue(Protocol::Key::Removed);
                if (removed != nullptr && ValueObject<bool>(*removed).getDataCopy()) {
                    rooms.erase(name);
                } else {
                    rooms[name] = ValueObject<int>(*entry.getValue(static_cast<unsigned char>(1))).getDataCopy();
                }
            }
        }
    }

    // By name, the version each room was last seen at.
    std::map<std::string, int> rooms;
    std::vector<uint8_t> codes;
};

std::u16string nameOf(int room)
{
    const std::string name = "room " + std::to_string(room);
    return std::u16string(name.begin(), name.end());
}

// A room's entry listing its version and as much more as a room may list.
Bytes entryOf(int room, int version)
{
    Hashtable listing;
    listing.put(static_cast<unsigned char>(1), version);
    listing.put(static_cast<unsigned char>(2), JString(std::u16string(400, u'x').c_str()));
    Bytes entry =
        RequestCodec::encodeEntry(ValueObject<JString>(JString(nameOf(room).c_str())), ValueObject<Hashtable>(listing));
    EXPECT_LE(entry.size(), LobbyList::kMaxEntryBytes);
    return entry;
}

Bytes removal(int room)
{
    Hashtable listing;
    listing.put(Protocol::Key::Removed, true);
    return RequestCodec::encodeEntry(ValueObject<JString>(JString(nameOf(room).c_str())),
                                     ValueObject<Hashtable>(listing));
}

std::map<std::string, int> expected(int rooms, int version, int firstRemoved = -1)
{
    std::map<std::string, int> all;
    for (int room = 0; room < rooms; ++room) {
        if (room < firstRemoved || firstRemoved < 0) {
            all[Cloud::Common::UTF8String(JString(nameOf(room).c_str())).cstr()] = version;
        }
    }
    return all;
}

// Rooms listing as much as they may, together far more than a client takes in one message, reach
// every member whole: the list a newcomer is sent and the updates of a round in which every room
// changed and some went are each cut into events within the bound.
TEST(LobbyList, TheListAndItsUpdatesReachEveryMemberInEventsWithinTheBound)
{
    constexpr int kRooms = 3000;  // about 1.4 MB
    LobbyList list;
    for (int room = 0; room < kRooms; ++room) list.update(nameOf(room), entryOf(room, 1), false);

    MemberLink early;
    early.send(list.join(early));
    list.send();
    Lobby seen;
    seen.take(early);
    EXPECT_EQ(seen.codes.front(), Protocol::Event::RoomList);
    EXPECT_GT(seen.codes.size(), 1u);
    EXPECT_EQ(seen.rooms, expected(kRooms, 1));
    EXPECT_FALSE(list.pending());

    const size_t before = early.sent.size();
    for (int room = 0; room < kRooms; ++room) list.update(nameOf(room), entryOf(room, 2), false);
    for (int room = kRooms / 2; room < kRooms; ++room) list.update(nameOf(room), removal(room), true);
    list.send();
    seen.take(early, before);
    for (size_t i = 1; i < seen.codes.size(); ++i) EXPECT_EQ(seen.codes[i], Protocol::Event::RoomListUpdate);
    EXPECT_EQ(seen.rooms, expected(kRooms, 2, kRooms / 2));

    // A newcomer after the removals is sent only the rooms that are there.
    MemberLink late;
    late.send(list.join(late));
    list.send();
    Lobby newcomer;
    newcomer.take(late);
    EXPECT_EQ(newcomer.rooms, expected(kRooms, 2, kRooms / 2));
}

// A member that has not acknowledged what it was sent is sent nothing more, however often the
// rooms change; once it has, it is sent the newest state of each room that changed, once.
TEST(LobbyList, ASlowMemberIsToldTheNewestStateOfEachChangedRoomOnceItCatchesUp)
{
    constexpr int kRooms = 40;
    LobbyList list;
    for (int room = 0; room < kRooms; ++room) list.update(nameOf(room), entryOf(room, 0), false);
    MemberLink slow;
    MemberLink fast;
    slow.holding = true;
    for (MemberLink* member : {&slow, &fast}) member->send(list.join(*member));

    for (int version = 1; version <= 1000; ++version) {
        for (int room = 0; room < 4; ++room) list.update(nameOf(room), entryOf(room, version), false);
        list.send();
    }
    EXPECT_EQ(slow.sent.size(), 1u);
    EXPECT_EQ(fast.sent.size(), 1001u);
    EXPECT_TRUE(list.pending());

    slow.unacknowledged = 0;
    list.send();
    ASSERT_EQ(slow.sent.size(), 2u);
    Lobby seen;
    seen.take(slow);
    std::map<std::string, int> now = expected(kRooms, 0);
    for (int room = 0; room < 4; ++room) now[Cloud::Common::UTF8String(JString(nameOf(room).c_str())).cstr()] = 1000;
    EXPECT_EQ(seen.rooms, now);
    EXPECT_LE(slow.sent.back().size(), 4 * LobbyList::kMaxEntryBytes + 64);
    EXPECT_FALSE(list.pending());
}

// The removals a member still has to be told of are kept only up to a bound: a member left behind
// by more than that is sent the whole list again, which it takes in place of the one it had.
TEST(LobbyList, AMemberLeftBehindTheKeptRemovalsIsSentTheWholeListAgain)
{
    LobbyList list;
    list.update(nameOf(-1), entryOf(-1, 0), false);
    MemberLink stuck;
    stuck.send(list.join(stuck));
    stuck.unacknowledged = 1;
    const int churned = static_cast<int>(LobbyList::kMaxRemoved) + 10;
    for (int room = 0; room < churned; ++room) {
        list.update(nameOf(room), entryOf(room, 0), false);
        list.update(nameOf(room), removal(room), true);
    }
    list.update(nameOf(-1), removal(-1), true);
    list.update(nameOf(1), entryOf(1, 5), false);
    list.send();
    stuck.unacknowledged = 0;
    list.send();
    Lobby seen;
    seen.take(stuck);
    ASSERT_EQ(seen.codes.size(), 2u);
    EXPECT_EQ(seen.codes.back(), Protocol::Event::RoomList);
    EXPECT_EQ(seen.rooms, (std::map<std::string, int>{{"room 1", 5}}));
}

}  // namespace

}  // namespace RoomServer::Testing
