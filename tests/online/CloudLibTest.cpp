// The online transport's link over a scripted connection: the test plays the room service.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/matchmaking/testing/ScriptedConnection.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/OperationResponse.h"
#include "online/CloudLib.h"

namespace Network {
namespace {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::JVector;
using Cloud::Common::KeyObject;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Matchmaking::Testing::ScriptedConnection;
using ::testing::ElementsAre;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;
namespace P = Cloud::Matchmaking::ParameterCode;
namespace Op = Cloud::Matchmaking::OperationCode;

Object Text(const char16_t* text) { return ValueObject<JString>(JString(text)); }

Object Texts(const std::vector<std::u16string>& texts)
{
    JVector<JString> strings;
    for (const std::u16string& text : texts) {
        strings.addElement(JString(text.data(), static_cast<unsigned>(text.size())));
    }
    return Cloud::Matchmaking::makeStringArray(strings);
}

// A CloudLib whose client talks to a scripted connection, with the steps of the service's side.
struct ScriptedLib {
    explicit ScriptedLib(int32_t regionIndex = 5, uint8_t connectionProtocol = 0)
        : lib(RoomServiceSettings{.regionIndex = regionIndex, .connectionProtocol = connectionProtocol},
              [](Cloud::Wire::WireListener&, uint8_t) {
                  return Cloud::Matchmaking::PeerConnectionPtr(Cloud::Common::MemoryManagement::allocate<ScriptedConnection>());
              }),
          connection(static_cast<ScriptedConnection&>(lib.GetClient().getPeer().connection()))
    {
        lib.SetReceiveCallback([this](const std::vector<uint8_t>& bytes, int32_t sender) { received.push_back({bytes, sender}); });
    }

    void respond(uint8_t code, const Cloud::Wire::Parameters& parameters = Cloud::Wire::Parameters())
    {
        Cloud::Wire::OperationResponse response(code, 0);
        response.getParameters() = parameters;
        lib.GetClient().onOperationResponse(response);
    }

    // From the connect to the name server up to the region list.
    void reachRegions(const std::vector<std::u16string>& regions)
    {
        ASSERT_TRUE(lib.Connect());
        lib.GetClient().onStatusChanged(1024);
        lib.GetClient().onStatusChanged(1048);
        Cloud::Wire::Parameters list;
        list.put(P::Region, Texts(regions));
        list.put(P::Address, Texts(std::vector<std::u16string>(regions.size(), u"master.example:5055")));
        respond(Op::GetRegions, list);
    }

    // On through the master server into the lobby.
    void connect()
    {
        reachRegions({u"eu", u"us", u"usw", u"asia", u"jp", u"lan"});
        Cloud::Wire::Parameters granted;
        granted.put(P::Secret, Text(u"token"));
        granted.put(P::Address, Text(u"master.example:5055"));
        respond(Op::Authenticate, granted);
        lib.GetClient().onStatusChanged(1025);
        lib.GetClient().onStatusChanged(1024);
        respond(Op::Authenticate);
        respond(Op::JoinLobby);
    }

    // Hosts a room and enters it as player 1 through its game server.
    void enterRoom()
    {
        connect();
        ASSERT_TRUE(lib.HostRoom(u"room"));
        respond(Op::CreateRoom, [] {
            Cloud::Wire::Parameters game;
            game.put(P::Address, Text(u"game.example:5055"));
            return game;
        }());
        lib.GetClient().onStatusChanged(1025);
        lib.GetClient().onStatusChanged(1024);
        respond(Op::Authenticate);
        Cloud::Wire::Parameters joined;
        joined.put(P::PlayerNumber, ValueObject<int>(1));
        respond(Op::CreateRoom, joined);
    }

    void joinPlayer(int number)
    {
        Cloud::Wire::Parameters parameters;
        parameters.put(P::PlayerNumber, ValueObject<int>(number));
        lib.GetClient().onEvent(Cloud::Wire::EventData(Cloud::Matchmaking::EventCode::Join, parameters));
    }

    struct Received {
        std::vector<uint8_t> bytes;
        int32_t sender;
    };

    CloudLib lib;
    ScriptedConnection& connection;
    std::vector<Received> received;
};

TEST(CloudLibTest, StateLinesFollowEveryChange)
{
    ScriptedLib scripted;
    CloudLib& lib = scripted.lib;
    CaptureStdout();
    lib.Disconnect();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(scripted.connection.disconnects, 0);

    CaptureStdout();
    ASSERT_TRUE(lib.Connect());
    ASSERT_TRUE(lib.Connect());
    EXPECT_EQ(GetCapturedStdout(), "Client : Connecting\nClient : SameState\nClient : Connecting\n");
    EXPECT_EQ(lib.GetState(), kStateConnecting);

    CaptureStdout();
    lib.Disconnect();
    lib.OnDisconnected();
    EXPECT_EQ(GetCapturedStdout(), "Client : Disconnected\nClient : SameState\nClient : Disconnected(Forced)\n");
    EXPECT_EQ(scripted.connection.disconnects, 1);

    // Leaving prints nothing of its own, only the repeat.
    ScriptedLib inRoom;
    inRoom.enterRoom();
    CaptureStdout();
    inRoom.lib.LeaveRoom();
    inRoom.lib.LeaveRoom();
    inRoom.lib.OnLeftRoom(0, JString());
    EXPECT_EQ(GetCapturedStdout(), "Client : SameState\nClient : Connected\n");
}

TEST(CloudLibTest, ConnectsHostsAndFallsBackWhenARoomIsRefused)
{
    ScriptedLib scripted;
    CloudLib& lib = scripted.lib;
    lib.SetName(u"Ann");
    scripted.connect();
    EXPECT_EQ(lib.GetState(), kStateConnected);
    // The user name is the player's name with a tick count.
    EXPECT_EQ(lib.GetClient().getLocalPlayer().getName().indexOf(JString(u"Ann")), 0);

    ASSERT_TRUE(lib.JoinRoom(u"missing"));
    EXPECT_EQ(lib.GetState(), kStateEntering);
    lib.OnJoinRoomResult(0, Hashtable(), Hashtable(), 32758, JString(u"no such room"));
    EXPECT_EQ(lib.GetState(), kStateConnected);
    lib.OnJoinRandomRoomResult(0, Hashtable(), Hashtable(), 32760, JString());
    EXPECT_EQ(lib.GetState(), kStateConnected);

    ScriptedLib host;
    host.enterRoom();
    EXPECT_EQ(host.lib.GetState(), kStateInRoom);
    EXPECT_EQ(host.lib.GetOwnId(), 1);
    EXPECT_EQ(host.lib.GetHostId(), 1);
    // Rooms are made for two players.
    const auto& sent = host.connection.sent;
    const auto request = std::find_if(sent.begin(), sent.end(), [](const auto& s) { return s.code == Op::CreateRoom; });
    ASSERT_NE(request, sent.end());
    const Object* properties = request->parameters.getValue(P::GameProperties);
    ASSERT_NE(properties, nullptr);
    const Hashtable room = ValueObject<Hashtable>(*properties).getDataCopy();
    const Object* limit = room.getValue(Cloud::Matchmaking::makeByteObject(Cloud::Matchmaking::RoomProperty::MaxPlayers));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(ValueObject<uint8_t>(*limit).getDataCopy(), 2);
    // A lost connection ends in state 0 from any state.
    host.lib.OnConnectionError(1040);
    EXPECT_EQ(host.lib.GetState(), kStateDisconnected);
}

TEST(CloudLibTest, TakesTheConfiguredRegionOrTheLastOfAShorterList)
{
    struct Case {
        std::vector<std::u16string> regions;
        int32_t index;
        const char16_t* chosen;
    };
    const Case cases[] = {
        {{u"r0", u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"}, 5, u"r5"},
        {{u"r0", u"r1", u"r2"}, 5, u"r2"},
        {{u"r0"}, 5, u"r0"},
        {{u"r0", u"r1", u"r2"}, 0, u"r0"},
    };
    for (const Case& c : cases) {
        ScriptedLib scripted(c.index);
        CaptureStdout();
        scripted.reachRegions(c.regions);
        const std::string printed = GetCapturedStdout();
        EXPECT_TRUE(scripted.lib.GetClient().getSelectedRegion() == JString(c.chosen)) << c.regions.size() << " regions";
        EXPECT_EQ(scripted.connection.sent.back().code, Op::Authenticate) << "authenticates for the region";
        EXPECT_NE(printed.find("Client : RegionList 0 r0\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Client : SelectedRegion " + std::string(c.chosen, c.chosen + 2) + "\n"), std::string::npos)
            << printed;
    }

    // With no region at all the connection cannot go on.
    ScriptedLib none;
    none.reachRegions({});
    EXPECT_EQ(none.connection.disconnects, 1);
}

Object Message(const Object& value)
{
    Hashtable content;
    content.put(KeyObject<uint8_t>(0), value);
    return ValueObject<Hashtable>(content);
}

Object Bytes(std::vector<uint8_t> bytes)
{
    Object array;
    const int sizes[] = {static_cast<int>(bytes.size())};
    array.setData(bytes.data(), Cloud::Common::TypeCode::BYTE, 0, 1, sizes, true);
    return array;
}

TEST(CloudLibTest, OnlyEventZeroWithBytesUnderKeyZeroIsAMessage)
{
    ScriptedLib scripted;
    CloudLib& lib = scripted.lib;
    Hashtable otherKey;
    otherKey.put(KeyObject<uint8_t>(1), Bytes({1}));
    Hashtable intKey;
    intKey.put(KeyObject<int>(0), Bytes({1}));
    const int numbers[] = {1, 2};
    struct Dropped {
        const char* what;
        uint8_t code;
        Object content;
    };
    const Dropped dropped[] = {
        {"another event code", 1, Message(Bytes({1, 2}))},
        {"no table", 0, Bytes({1, 2})},
        {"no key 0", 0, ValueObject<Hashtable>(otherKey)},
        {"key 0 as an int", 0, ValueObject<Hashtable>(intKey)},
        {"ints under key 0", 0, Message(ValueObject<const int*>(numbers, 2))},
        {"one byte under key 0", 0, Message(ValueObject<uint8_t>(7))},
        {"null", 0, Object()},
    };
    for (const Dropped& d : dropped) {
        lib.OnCustomEvent(2, d.code, d.content);
        EXPECT_TRUE(scripted.received.empty()) << d.what;
    }

    // The raised event's sender is the message's sender; 0 names nobody.
    std::vector<uint8_t> large(40000);
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<uint8_t>(i * 7);
    }
    lib.OnCustomEvent(2, 0, Message(Bytes({})));
    lib.OnCustomEvent(0, 0, Message(Bytes({9})));
    lib.OnCustomEvent(1, 0, Message(Bytes(large)));
    ASSERT_EQ(scripted.received.size(), 3u);
    EXPECT_TRUE(scripted.received[0].bytes.empty());
    EXPECT_EQ(scripted.received[0].sender, 2);
    EXPECT_THAT(scripted.received[1].bytes, ElementsAre(9));
    EXPECT_EQ(scripted.received[1].sender, kUnknownSender);
    EXPECT_EQ(scripted.received[2].bytes, large);
    EXPECT_EQ(scripted.received[2].sender, 1);
}

// The players the room lists, and no more than its limit (here raised to ten by the service).
TEST(CloudLibTest, SendAddressesEveryPlayerOfTheRoom)
{
    ScriptedLib scripted;
    CloudLib& lib = scripted.lib;
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(lib.Send(bytes, 3)) << "outside a room";
    scripted.enterRoom();
    Hashtable forTen;
    forTen.put(Cloud::Matchmaking::makeByteObject(Cloud::Matchmaking::RoomProperty::MaxPlayers),
               Cloud::Matchmaking::makeByteObject(10));
    Cloud::Wire::Parameters changed;
    changed.put(P::TargetActorNumber, ValueObject<int>(0));
    changed.put(P::Properties, ValueObject<Hashtable>(forTen));
    lib.GetClient().onEvent(Cloud::Wire::EventData(Cloud::Matchmaking::EventCode::PropertiesChanged, changed));
    for (int number = 2; number <= 11; ++number) {
        scripted.joinPlayer(number);
    }
    ASSERT_TRUE(lib.Send(bytes, 3));
    const auto& sent = scripted.connection.sent.back();
    EXPECT_EQ(sent.code, Op::RaiseEvent);
    EXPECT_TRUE(sent.reliable);
    const Object* targets = sent.parameters.getValue(P::ActorList);
    ASSERT_NE(targets, nullptr);
    const auto numbers = ValueObject<const int*>(*targets).getDataCopy();
    ASSERT_EQ(numbers.getSize(), 10u);
    for (unsigned i = 0; i < numbers.getSize(); ++i) {
        EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
    }

    // A message beyond the cap, or a broken one, is refused rather than cut.
    const size_t before = scripted.connection.sent.size();
    std::vector<uint8_t> tooLarge(Settings::kMaxOnlineMessageBytes + 1);
    EXPECT_FALSE(lib.Send(tooLarge.data(), static_cast<int32_t>(tooLarge.size())));
    EXPECT_FALSE(lib.Send(bytes, -1));
    EXPECT_FALSE(lib.Send(nullptr, 3));
    EXPECT_EQ(scripted.connection.sent.size(), before);
}

// A message the service refused reached nobody: the transport reports the connection lost, so the
// session ends the game and tells the player, and it ends the connection, so the others learn that
// this player left. Other refusals leave the room as it was.
TEST(CloudLibTest, ARefusedMessageEndsTheConnection)
{
    struct Case {
        uint8_t operation;
        int16_t returnCode;
        int32_t state;
    };
    for (const Case c : {Case{Op::RaiseEvent, 15, kStateDisconnected}, Case{Op::RaiseEvent, 10, kStateDisconnected},
                         Case{Op::SetProperties, 15, kStateInRoom}}) {
        ScriptedLib scripted;
        CloudLib& lib = scripted.lib;
        scripted.enterRoom();
        const uint8_t bytes[] = {1, 2, 3};
        ASSERT_TRUE(lib.Send(bytes, 3));
        const int disconnects = scripted.connection.disconnects;
        Cloud::Wire::OperationResponse refused(c.operation, c.returnCode);
        refused.setDebugMessage(u"refused");
        CaptureStdout();
        lib.GetClient().onOperationResponse(refused);
        const std::string lines = GetCapturedStdout();
        EXPECT_EQ(lib.GetState(), c.state) << int(c.operation) << " " << c.returnCode;
        const bool lost = c.state == kStateDisconnected;
        EXPECT_EQ(scripted.connection.disconnects - disconnects, lost ? 1 : 0);
        EXPECT_EQ(lines, lost ? "Client : serverErrorReturn\nClient : Disconnected(Forced)\n" : "");
    }
}

// A message the peer could not send (status 1030) is lost all the same: the connection ends too,
// and the session's disconnect, which then finds state 0, has nothing left to end.
TEST(CloudLibTest, ASendErrorEndsTheConnection)
{
    ScriptedLib scripted;
    CloudLib& lib = scripted.lib;
    scripted.enterRoom();
    const int disconnects = scripted.connection.disconnects;
    CaptureStdout();
    lib.GetClient().onStatusChanged(1030);
    const std::string lines = GetCapturedStdout();
    EXPECT_EQ(lib.GetState(), kStateDisconnected);
    EXPECT_EQ(scripted.connection.disconnects - disconnects, 1);
    EXPECT_EQ(lines, "Client : clientErrorReturn\nClient : Disconnected(Forced)\n");
    lib.Disconnect();
    EXPECT_EQ(scripted.connection.disconnects - disconnects, 1);
}

// Why a connection failed or ended, from the status and how far the client had got: no answer
// while connecting to a server (naming the server tried), the service full (it said so over UDP,
// or closed a TCP connection before answering), or an end carrying the status.
TEST(CloudLibTest, TellsWhyTheConnectionFailedOrEnded)
{
    using Cause = ConnectionEnd::Cause;
    enum class Stage { ConnectingToNameServer, ConnectingToMaster, InLobby, ConnectingToGameServer };
    // What the connection tells of its end: the server closed the stream; the addresses tried.
    const Cloud::Wire::Internal::ConnectReport closed{.closedByServer = true};
    const Cloud::Wire::Internal::ConnectReport failed{};
    const Cloud::Wire::Internal::ConnectReport twoTried{.tried = {"fd00::1", "10.0.0.1"}};
    const Cloud::Wire::Internal::ConnectReport unresolved{.unresolved = true};
    struct Case {
        Stage stage;
        uint8_t protocol;
        int status;
        Cause cause;
        const char16_t* server;
        Cloud::Wire::Internal::ConnectReport report;
    };
    // clang-format off
    const Case cases[] = {
        {Stage::ConnectingToNameServer, 0, 1040, Cause::NoAnswer, u"127.0.0.1:5055", failed},
        {Stage::ConnectingToNameServer, 1, 1023, Cause::NoAnswer, u"127.0.0.1:5055", twoTried},
        {Stage::ConnectingToNameServer, 0, 1039, Cause::NoAnswer, u"127.0.0.1:5055", twoTried},
        {Stage::ConnectingToNameServer, 1, 1023, Cause::NoAnswer, u"127.0.0.1:5055", unresolved},
        {Stage::ConnectingToNameServer, 0, 1042, Cause::Full, u"127.0.0.1:5055", failed},
        {Stage::ConnectingToNameServer, 1, 1042, Cause::Full, u"127.0.0.1:5055", failed},
        {Stage::ConnectingToNameServer, 1, 1039, Cause::Full, u"127.0.0.1:5055", closed},
        // A TCP receive that failed otherwise (reset, a frame too long) says nothing of a full service.
        {Stage::ConnectingToNameServer, 1, 1039, Cause::NoAnswer, u"127.0.0.1:5055", failed},
        {Stage::ConnectingToNameServer, 0, 1039, Cause::NoAnswer, u"127.0.0.1:5055", closed},
        {Stage::ConnectingToNameServer, 0, 1026, Cause::NoAnswer, u"127.0.0.1:5055", failed},
        {Stage::ConnectingToNameServer, 1, 1044, Cause::Stopped, u"127.0.0.1:5055", failed},
        {Stage::ConnectingToMaster, 0, 1040, Cause::NoAnswer, u"master.example:5055", failed},
        {Stage::ConnectingToMaster, 1, 1023, Cause::NoAnswer, u"master.example:5055", failed},
        {Stage::ConnectingToMaster, 0, 1042, Cause::Full, u"master.example:5055", failed},
        {Stage::ConnectingToMaster, 1, 1039, Cause::Full, u"master.example:5055", closed},
        {Stage::ConnectingToMaster, 1, 1039, Cause::NoAnswer, u"master.example:5055", failed},
        {Stage::InLobby, 0, 1043, Cause::Ended, u"master.example:5055", failed},
        {Stage::InLobby, 0, 1041, Cause::Ended, u"master.example:5055", failed},
        {Stage::InLobby, 0, 1040, Cause::Ended, u"master.example:5055", failed},
        {Stage::InLobby, 1, 1039, Cause::Ended, u"master.example:5055", closed},
        {Stage::InLobby, 0, 1042, Cause::Full, u"master.example:5055", failed},
        {Stage::InLobby, 0, 1044, Cause::Stopped, u"master.example:5055", failed},
        {Stage::InLobby, 1, 1044, Cause::Stopped, u"master.example:5055", closed},
        {Stage::ConnectingToGameServer, 0, 1040, Cause::NoAnswer, u"game.example:5055", failed},
        {Stage::ConnectingToGameServer, 1, 1023, Cause::NoAnswer, u"game.example:5055", twoTried},
        {Stage::ConnectingToGameServer, 0, 1044, Cause::Stopped, u"game.example:5055", failed},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.stage) << ", protocol " << int(c.protocol)
                                        << ", status " << c.status << ", closed " << c.report.closedByServer);
        ScriptedLib scripted(5, c.protocol);
        CloudLib& lib = scripted.lib;
        scripted.connection.report = c.report;
        CaptureStdout();
        if (c.stage == Stage::ConnectingToNameServer) {
            ASSERT_TRUE(lib.Connect());
        } else if (c.stage == Stage::ConnectingToMaster) {
            scripted.reachRegions({u"eu", u"us", u"usw", u"asia", u"jp", u"lan"});
            Cloud::Wire::Parameters granted;
            granted.put(P::Secret, Text(u"token"));
            granted.put(P::Address, Text(u"master.example:5055"));
            scripted.respond(Op::Authenticate, granted);
            lib.GetClient().onStatusChanged(1025);
        } else {
            scripted.connect();
            if (c.stage == Stage::ConnectingToGameServer) {
                ASSERT_TRUE(lib.HostRoom(u"room"));
                Cloud::Wire::Parameters game;
                game.put(P::Address, Text(u"game.example:5055"));
                scripted.respond(Op::CreateRoom, game);
                lib.GetClient().onStatusChanged(1025);
            }
        }
        EXPECT_EQ(lib.GetConnectionEnd().cause, Cause::Unknown);
        lib.GetClient().onStatusChanged(c.status);
        GetCapturedStdout();
        const ConnectionEnd end = lib.GetConnectionEnd();
        EXPECT_EQ(lib.GetState(), kStateDisconnected);
        EXPECT_EQ(end.cause, c.cause);
        EXPECT_EQ(end.server, c.server);
        EXPECT_EQ(end.code, c.status);
        // What was tried goes with no answer alone.
        const bool noAnswer = c.cause == Cause::NoAnswer;
        EXPECT_EQ(end.tried.size(), noAnswer ? c.report.tried.size() : 0u);
        EXPECT_EQ(end.unresolved, noAnswer && c.report.unresolved);
        if (noAnswer && !c.report.tried.empty()) {
            EXPECT_EQ(end.tried.front(), u"fd00::1");
        }
    }
}

// A name server written without a port is reached on the port the README starts the room service
// on, over both transports, and named as written with that port, as a name and not an address.
TEST(CloudLibTest, ANameServerWithoutAPortIsReachedOnTheReadmesPort)
{
    for (const uint8_t protocol : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(protocol));
        RoomServiceSettings settings{.connectionProtocol = protocol};
        ASSERT_TRUE(ApplyRoomServiceFile("name_server = mypc", settings).empty());
        CloudLib lib(settings, [](Cloud::Wire::WireListener&, uint8_t) {
            return Cloud::Matchmaking::PeerConnectionPtr(
                Cloud::Common::MemoryManagement::allocate<ScriptedConnection>());
        });
        auto& connection = static_cast<ScriptedConnection&>(lib.GetClient().getPeer().connection());
        CaptureStdout();
        ASSERT_TRUE(lib.Connect());
        lib.GetClient().onStatusChanged(1040);
        GetCapturedStdout();
        EXPECT_THAT(connection.connects, ElementsAre("mypc:5055"));
        EXPECT_EQ(lib.GetConnectionEnd().server, u"mypc:5055");
    }
}

// A login the service refuses is an end with the service's code; a new connect forgets it.
TEST(CloudLibTest, ARefusedLoginIsAnEndWithItsCode)
{
    ScriptedLib scripted;
    CloudLib& lib = scripted.lib;
    CaptureStdout();
    scripted.reachRegions({u"eu", u"us", u"usw", u"asia", u"jp", u"lan"});
    scripted.lib.GetClient().onOperationResponse(Cloud::Wire::OperationResponse(Op::Authenticate, 32755));
    GetCapturedStdout();
    EXPECT_EQ(lib.GetConnectionEnd().cause, ConnectionEnd::Cause::Ended);
    EXPECT_EQ(lib.GetConnectionEnd().code, 32755);
    EXPECT_EQ(lib.GetConnectionEnd().server, u"127.0.0.1:5055");
}

// A leave keeps the transport's word in every state the lounge and the room can ask it in: asked
// while the room is still being entered (the library leaves no room it is entering), the state
// says leaving at once, the leave goes out once the entry ends, and the transport is never in the
// room meanwhile, nor are the room's events handed on; outside a room and an entry it changes
// nothing. Each way ends connected in no room, from where a room is hosted again.
TEST(CloudLibTest, ALeaveAskedDuringAnEntryIsSentOnceTheEntryEnds)
{
    enum class At { Connected, EnteringThenEntered, EnteringThenRefused, InRoom, Leaving };
    struct Case {
        const char* what;
        At at;
        int32_t stateAfterLeave;
        bool leaveSent;
    };
    const Case cases[] = {
        {"connected in no room", At::Connected, kStateConnected, false},
        {"entering, then let in", At::EnteringThenEntered, kStateLeaving, true},
        {"entering, then refused", At::EnteringThenRefused, kStateConnected, false},
        {"in the room", At::InRoom, kStateLeaving, true},
        {"leaving already", At::Leaving, kStateLeaving, true},
    };
    // What a case saw, read while the transport's lines are captured and checked after, so that a
    // failure is printed rather than captured.
    struct Seen {
        int32_t whileEntering = -1;
        long leavesWhileEntering = 0;
        std::vector<int32_t> states;
        int32_t afterLeave = -1;
        long leaves = 0;
        std::vector<int32_t> joined;
        size_t received = 0;
        int32_t atEnd = -1;
        bool hostsAgain = false;
    };
    const auto play = [](const Case& c) {
        Seen seen;
        ScriptedLib scripted;
        CloudLib& lib = scripted.lib;
        lib.SetJoinCallback([&seen](int32_t member) { seen.joined.push_back(member); });
        const auto leaves = [&] {
            return std::count_if(scripted.connection.sent.begin(), scripted.connection.sent.end(),
                                 [](const auto& sent) { return sent.code == Op::LeaveRoom; });
        };
        if (c.at == At::InRoom || c.at == At::Leaving) {
            scripted.enterRoom();
            if (c.at == At::Leaving) {
                lib.LeaveRoom();
            }
        } else {
            scripted.connect();
        }
        if (c.at == At::EnteringThenEntered || c.at == At::EnteringThenRefused) {
            lib.HostRoom(u"room");
            Cloud::Wire::Parameters game;
            game.put(P::Address, Text(u"game.example:5055"));
            scripted.respond(Op::CreateRoom, game);
            lib.GetClient().onStatusChanged(1025);
            lib.GetClient().onStatusChanged(1024);
            scripted.respond(Op::Authenticate);
            lib.LeaveRoom();
            seen.whileEntering = lib.GetState();
            seen.leavesWhileEntering = leaves();
            if (c.at == At::EnteringThenEntered) {
                Cloud::Wire::Parameters joinedRoom;
                joinedRoom.put(P::PlayerNumber, ValueObject<int>(1));
                scripted.respond(Op::CreateRoom, joinedRoom);
                seen.states.push_back(lib.GetState());
                scripted.joinPlayer(2);
                lib.OnCustomEvent(2, 0, Message(Bytes({1})));
            } else {
                Cloud::Wire::OperationResponse refused(Op::CreateRoom, 32766);
                lib.GetClient().onOperationResponse(refused);
                seen.states.push_back(lib.GetState());
                lib.GetClient().onStatusChanged(1025);
                lib.GetClient().onStatusChanged(1024);
                scripted.respond(Op::Authenticate);
                scripted.respond(Op::JoinLobby);
            }
        } else {
            lib.LeaveRoom();
        }
        seen.afterLeave = lib.GetState();
        seen.leaves = leaves();
        seen.received = scripted.received.size();
        if (c.leaveSent) {
            // The service lets the player go: back through the master server into the lobby.
            scripted.respond(Op::LeaveRoom);
            lib.GetClient().onStatusChanged(1025);
            lib.GetClient().onStatusChanged(1024);
            scripted.respond(Op::Authenticate);
            scripted.respond(Op::JoinLobby);
        }
        seen.atEnd = lib.GetState();
        seen.hostsAgain = lib.HostRoom(u"again");
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureStdout();
        const Seen seen = play(c);
        GetCapturedStdout();
        if (c.at == At::EnteringThenEntered || c.at == At::EnteringThenRefused) {
            EXPECT_EQ(seen.whileEntering, kStateLeaving) << "the leave is pending";
            EXPECT_EQ(seen.leavesWhileEntering, 0) << "not while the entry is under way";
        }
        EXPECT_THAT(seen.states, ::testing::Not(::testing::Contains(kStateInRoom)));
        EXPECT_EQ(seen.afterLeave, c.stateAfterLeave);
        EXPECT_EQ(seen.leaves, c.leaveSent ? 1 : 0);
        EXPECT_EQ(seen.received, 0u);
        if (c.at == At::EnteringThenEntered) {
            EXPECT_TRUE(seen.joined.empty()) << "an event of the room being left";
        }
        EXPECT_EQ(seen.atEnd, kStateConnected);
        EXPECT_TRUE(seen.hostsAgain);
    }
}

}  // namespace
}  // namespace Network
