/*
 * Pins down the bytes a Peer's operations become on the wire, the calls it refuses and what it
 * logs. The peer sits on a scripted connection that records requests; a test calls an operation,
 * runs the last recorded request through the real message serializer and compares the result with
 * a hex dump. Reliability, channel and encryption are not compared as bytes but read from the
 * record. A call must have succeeded before its request is read.
 */
#include "cloud/matchmaking/Peer.h"

#include <gtest/gtest.h>

#include <functional>

#include "cloud/common/LogCapture.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/matchmaking/ScriptedClient.h"
#include "cloud/wire/HexBytes.h"
#include "cloud/wire/Messages.h"

namespace Cloud::Matchmaking {
namespace {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::ValueObject;
using Testing::ScriptedConnection;
using Wire::Testing::hex;

// One row of the encoder table. The last three members default to a reliable, unencrypted request
// on channel 0, so a row spells them out only where it expects something else.
struct EncoderCase {
    const char* name;
    std::function<bool(Peer&)> call;
    const char* bytes;
    bool reliable = true;
    uint8_t channel = 0;
    bool encrypt = false;
};

struct PeerFixture {
    PeerFixture() : peer(PeerConnectionPtr(Common::MemoryManagement::allocate<ScriptedConnection>())) {}
    // The cast is unchecked and holds only because the constructor gave the peer a
    // ScriptedConnection.
    ScriptedConnection& connection() { return static_cast<ScriptedConnection&>(peer.connection()); }
    // The message the request of the last call becomes on the wire.
    std::vector<uint8_t> lastMessage()
    {
        // Needs at least one recorded request, since back() on an empty list is undefined.
        const Testing::SentRequest& sent = connection().sent.back();
        Common::Helpers::SerializerImplementation out;
        const Common::Logger logger;
        // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
        // return void.
        EXPECT_TRUE(Wire::Internal::Messages::serializeOperation(Wire::OperationRequest(sent.code, sent.parameters),
                                                                 Wire::Internal::MessageType::Operation, nullptr, logger, out));
        return std::vector<uint8_t>(out.getData(), out.getData() + out.getSize());
    }
    Peer peer;
};

JVector<JString> strings(std::initializer_list<const char16_t*> texts)
{
    JVector<JString> result;
    for (const char16_t* text : texts) {
        result.addElement(text);
    }
    return result;
}

TEST(PeerTest, EncodersWriteTheServicesParametersInItsOrder)
{
    // Static, so that a lambda without captures can name it. It holds one number, but the row
    // passes it without a count and so expects an empty target list.
    static const int targets[] = {4};
    Hashtable playerProperties;
    playerProperties.put(JString(u"k"), 1);
    playerProperties.put(static_cast<unsigned char>(9), 2);
    AuthenticationValues secret;
    secret.setSecret(u"s3");
    // Parameters, user ID and data are filled in while the type stays unset, so of these three the
    // row expects only the user ID in the message.
    AuthenticationValues noType;
    noType.setParameters(u"token=abc").setUserID(u"u").setData(JVector<uint8_t>(reinterpret_cast<const uint8_t*>("xy"), 2));
    const JVector<uint8_t> noGroups;

    // Some lambdas capture the values above by reference, so those must outlive the loop. The two
    // cache-slice rows differ only in the caching value, 12 against 10: both pass slice 4, but
    // only the first expects it in the message. Both ask for unreliable sending and still expect a
    // reliable request.
    const EncoderCase cases[] = {
        {"create room with the defaults the game uses",
         [](Peer& p) { return p.opCreateRoom(u"Room", RoomOptions().setMaxPlayers(2), Hashtable(), JVector<JString>()); },
         "F3 02 E3 00 05 FA 6F 01 F8 68 00 02 62 FF 62 02 62 FA 79 00 00 73 F1 6F 01 E8 6F 01 FF 73 00 04 52 6F 6F 6D"},
        {"closed invisible room lists open and visible before the limit",
         [](Peer& p) { return p.opCreateRoom(u"R", RoomOptions(false, false, 2), Hashtable(), JVector<JString>()); },
         "F3 02 E3 00 05 FA 6F 01 F8 68 00 04 62 FD 6F 00 62 FE 6F 00 62 FF 62 02 62 FA 79 00 00 73 F1 6F 01 E8 6F 01 FF 73 00 01 52"},
        {"a join sends no options and no expected users; byte-keyed player properties are dropped",
         [&](Peer& p) { return p.opJoinRoom(u"R", RoomOptions(), playerProperties, false, 0, 0, strings({u"u"})); },
         "F3 02 E2 00 03 F9 68 00 01 73 00 01 6B 69 00 00 00 01 FA 6F 01 FF 73 00 01 52"},
        {"a rejoin names the mode and the player",
         [](Peer& p) { return p.opJoinRoom(u"R", RoomOptions(), Hashtable(), false, 3, 0, JVector<JString>()); },
         "F3 02 E2 00 04 FA 6F 01 FF 73 00 01 52 D7 62 03 FE 69 00 00 00 03"},
        {"join-or-create sends the options and ignores player number and cache slice",
         [](Peer& p) { return p.opJoinRoom(u"R", RoomOptions(), Hashtable(), true, 3, 5, JVector<JString>()); },
         "F3 02 E2 00 06 FA 6F 01 F8 68 00 01 62 FA 79 00 00 73 F1 6F 01 E8 6F 01 FF 73 00 01 52 D7 62 01"},
        {"a cache-slice purge is reliable and carries no content",
         [](Peer& p) { return p.opRaiseEvent(false, ValueObject<int>(7), 0, RaiseEventOptions(0, 12, nullptr, 0, 0, 0, WebFlags(), 4)); },
         "F3 02 FD 00 02 F7 62 0C CD 69 00 00 00 04"},
        {"a cache-slice increase names no slice",
         [](Peer& p) { return p.opRaiseEvent(false, ValueObject<int>(7), 0, RaiseEventOptions(0, 10, nullptr, 0, 0, 0, WebFlags(), 4)); },
         "F3 02 FD 00 01 F7 62 0A"},
        {"a target array with no entries is sent empty, unreliable on the options' channel",
         [](Peer& p) { return p.opRaiseEvent(false, ValueObject<int>(7), 0, RaiseEventOptions(1).setTargetPlayers(targets)); },
         "F3 02 FD 00 03 F5 69 00 00 00 07 F4 62 00 FC 79 00 00 69", false, 1},
        {"authentication with a secret sends only the secret, unencrypted",
         [&](Peer& p) { return p.opAuthenticate(u"ab", u"0.9", true, secret, true, u"eu"); },
         "F3 02 E6 00 02 D3 6F 01 DD 73 00 02 73 33"},
        {"authentication without a type sends neither parameters nor data",
         [&](Peer& p) { return p.opAuthenticate(u"ab", u"0.9", true, noType, false, u"eu"); },
         "F3 02 E6 00 04 E0 73 00 02 61 62 DC 73 00 03 30 2E 39 D2 73 00 02 65 75 E1 73 00 01 75", true, 0, true},
        {"leaving to come back with the auth cookie", [](Peer& p) { return p.opLeaveRoom(true, true); },
         "F3 02 FE 00 02 E9 6F 01 EA 62 02"},
        {"groups: only the side given, an empty list as an empty array",
         [&](Peer& p) { return p.opChangeGroups(nullptr, &noGroups); }, "F3 02 F8 00 01 EE 78 00 00 00 00"},
    };
    for (const EncoderCase& c : cases) {
        SCOPED_TRACE(c.name);
        PeerFixture fixture;
        // Fatal, because lastMessage() needs a recorded request. The fixture is new for each row,
        // so that request cannot be left over from an earlier one.
        ASSERT_TRUE(c.call(fixture.peer));
        EXPECT_EQ(fixture.lastMessage(), hex(c.bytes));
        EXPECT_EQ(fixture.connection().sent.back().reliable, c.reliable);
        EXPECT_EQ(fixture.connection().sent.back().channel, c.channel);
        EXPECT_EQ(fixture.connection().sent.back().encrypt, c.encrypt);
    }
}

TEST(PeerTest, RefusesWithoutSendingWhatNamesNothing)
{
    PeerFixture fixture;
    const JString friends[] = {u"a"};
    // The name is refused when empty even though the call allows the room to be created.
    EXPECT_FALSE(fixture.peer.opJoinRoom(u"", RoomOptions(), Hashtable(), true, 0, 0, JVector<JString>()));
    EXPECT_FALSE(fixture.peer.opFindFriends(nullptr, 1));
    EXPECT_FALSE(fixture.peer.opFindFriends(friends, 0));
    // The three refusals share one fixture, so a request recorded by any of them would show here.
    EXPECT_TRUE(fixture.connection().sent.empty());

    // Leaving the lobby takes no arguments to reject, so this covers the other way to fail: the
    // connection declines and the peer passes that on.
    fixture.connection().acceptRequests = false;
    EXPECT_FALSE(fixture.peer.opLeaveLobby());
}

TEST(PeerTest, AuthenticationLogLeavesTheCredentialsOut)
{
    PeerFixture fixture;
    fixture.peer.logger().setDebugOutputLevel(Common::DebugLevel::Info);
    Common::LogCapture capture(fixture.peer.logger());
    AuthenticationValues values;
    // The type has to be set: without one the parameters are not sent, and their absence from the
    // log would prove little.
    values.setType(1).setParameters(u"token=hunter2").setUserID(u"user7");
    ASSERT_TRUE(fixture.peer.opAuthenticate(u"app-id-1", u"0.9", true, values, false, u"eu"));
    // Fatal, because the checks below index the first line.
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].find("hunter2"), std::string::npos) << capture.lines[0];
    EXPECT_EQ(capture.lines[0].find("app-id-1"), std::string::npos) << capture.lines[0];
    // The user ID must still appear, so a line that merely says nothing does not pass.
    EXPECT_NE(capture.lines[0].find("user7"), std::string::npos) << capture.lines[0];
}

}  // namespace
}  // namespace Cloud::Matchmaking
