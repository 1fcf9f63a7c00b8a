/*
 * Drives the matchmaking Client through a scripted connection and checks its states, the requests
 * it sends and the calls its listener gets. A test plays the network by calling onStatusChanged
 * for connection changes, respond for answers and raise for events, then compares lastSent and the
 * trace from listener.take(). The usual path runs from name server to master server to game server
 * and back, where each change of server needs the end of one connection (1025) before the start of
 * the next (1024). The trace is consumed by take(), so tests call it once to drop the lines of the
 * setup, while log lines remain countable afterwards.
 */
#include "cloud/matchmaking/Client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/matchmaking/Properties.h"
#include "cloud/matchmaking/ScriptedClient.h"
#include "cloud/matchmaking/testing/ScriptedJourney.h"

namespace Cloud::Matchmaking {
namespace {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;
using ::testing::ElementsAre;
using Testing::ScriptedClient;
using Testing::utf8;
using Wire::Parameters;
namespace P = ParameterCode;
namespace S = ClientState;

Object text(const char16_t* value)
{
    return ValueObject<JString>(JString(value));
}

// The list is copied to a vector first to get a pointer and a count for makeIntArray.
Object ints(std::initializer_list<int> numbers)
{
    const std::vector<int> values(numbers);
    return makeIntArray(values.data(), static_cast<int>(values.size()));
}

Parameters params(std::initializer_list<std::pair<uint8_t, Object>> entries)
{
    Parameters parameters;
    for (const auto& [code, value] : entries) {
        // Entries are put in the order given.
        parameters.put(code, value);
    }
    return parameters;
}

Hashtable byteKeyed(std::initializer_list<std::pair<uint8_t, Object>> entries)
{
    Hashtable table;
    for (const auto& [key, value] : entries) {
        // Keys become byte objects, the form in which these tests give well-known room and player
        // properties. Application properties have string keys instead.
        table.put(makeByteObject(key), value);
    }
    return table;
}

// Returns the codes in the order the table holds them, so a test can pin the order of a request
// and not just its contents.
std::vector<uint8_t> codesOf(const Parameters& parameters)
{
    std::vector<uint8_t> codes;
    for (unsigned i = 0; i < parameters.getHashtable().getSize(); ++i) {
        codes.push_back(readByte(&parameters.getHashtable().getKeys()[i]));
    }
    return codes;
}

// The ways a log line could show bytes: runs of four of them as decimal (unsigned or signed) or hex
// numbers with the usual separators, and the whole as base64 at each of its three alignments. Four
// bytes in a row are as unlikely in a line's own numbers (its time stamp, its line number) as a key
// is long.
std::vector<std::string> renderingsOf(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> shown;
    // Joins four neighbouring bytes starting at first, with the separator before each one but the
    // first. The caller has to make sure that first + 4 does not exceed the size.
    const auto joined = [&](size_t first, const char* separator, const auto& one) {
        std::string text;
        for (size_t i = first; i < first + 4; ++i) text += (i > first ? separator : "") + one(bytes[i]);
        return text;
    };
    const auto hex = [](const char* format) {
        return [format](uint8_t byte) {
            // The longest format gives four characters and the terminator, so eight are enough.
            char digits[8];
            std::snprintf(digits, sizeof(digits), format, byte);
            return std::string(digits);
        };
    };
    const auto decimal = [](uint8_t byte) { return std::to_string(byte); };
    // The same byte seen as a signed number: 0xAB is 171 above and -85 here.
    const auto signedDecimal = [](uint8_t byte) { return std::to_string(static_cast<int8_t>(byte)); };
    // Written as first + 4 <= size, because size - 4 would wrap around for an input shorter than
    // four bytes.
    for (size_t first = 0; first + 4 <= bytes.size(); ++first) {
        for (const char* separator : {", ", ",", " ", ";"}) {
            shown.push_back(joined(first, separator, decimal));
            shown.push_back(joined(first, separator, signedDecimal));
        }
        for (const char* separator : {"", " ", ":", ",", ", "}) {
            for (const char* format : {"%02x", "%02X", "0x%02x", "0x%02X", "\\x%02x"}) {
                shown.push_back(joined(first, separator, hex(format)));
            }
        }
    }
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // A key inside a longer block can begin at any of three positions of a base64 group, and each
    // gives different letters. Only full groups are encoded: 32 bytes give 40 letters at each
    // start. The input needs at least five bytes, since a start without a full group would add an
    // empty string, which is found in any text.
    for (size_t skip = 0; skip < 3; ++skip) {
        std::string base64;
        for (size_t i = skip; i + 3 <= bytes.size(); i += 3) {
            // Three bytes form a 24-bit number, which is then cut into four 6-bit indexes from the
            // top down.
            const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
            for (int shift = 18; shift >= 0; shift -= 6) base64 += kAlphabet[(group >> shift) & 63];
        }
        shown.push_back(base64);
    }
    return shown;
}

// The first rendering of the bytes found in the text, or nothing.
std::optional<std::string> bytesShownIn(const std::string& text, const std::vector<uint8_t>& bytes)
{
    for (const std::string& shown : renderingsOf(bytes)) {
        // Returns the matching form and not just true, so that a failed check shows how the bytes
        // were written.
        if (text.find(shown) != std::string::npos) return shown;
    }
    return std::nullopt;
}

// The client enters a room that the master server sends it to, as player `number` among `players`.
void enterRoom(ScriptedClient& s, int number, std::initializer_list<int> players)
{
    const std::vector<int> numbers(players);
    Testing::walkIntoRoom(s.client, number, JVector<int>(numbers.data(), static_cast<unsigned>(numbers.size())));
}

TEST(ClientTest, WalksFromTheNameServerToARoomAndBackWithTheListenerTraceAndStates)
{
    ScriptedClient s;
    std::vector<int> states;
    // Runs one input and records the state it leaves, so states gets one entry per step. Adding or
    // removing a step means changing the list of 27 states below at the same place.
    auto step = [&](auto&& action) {
        action();
        states.push_back(s.client.getState());
    };
    step([&] { s.client.connect(AuthenticationValues(), u"Alice", u"ns.example"); });
    // The address was given without a port, so the client has added the default one for the name
    // server.
    EXPECT_THAT(s.connection.connects, ElementsAre("ns.example:5058"));
    EXPECT_EQ(s.connection.lastAppID, "12345678");
    step([&] { s.client.onStatusChanged(1024); });
    EXPECT_EQ(s.connection.keyExchanges, 1);
    // The region request waits for this status, and goes out encrypted.
    step([&] { s.client.onStatusChanged(1048); });
    EXPECT_EQ(s.lastSent().code, OperationCode::GetRegions);
    EXPECT_TRUE(s.lastSent().encrypt);
    step([&] {
        s.respond(OperationCode::GetRegions,
                  params({{P::Region, Testing::stringArray({u"eu"})}, {P::Address, Testing::stringArray({u"m"})}}));
    });
    EXPECT_EQ(s.connection.sent.size(), 1u) << "no authentication before a region is selected";
    step([&] { s.client.selectRegion(u"eu"); });
    EXPECT_EQ(s.lastSent().code, OperationCode::Authenticate);
    EXPECT_EQ(utf8(readString(s.lastSent().parameters.getValue(P::Region))), "eu");
    // The answer brings the token and the address of the master server. The client only starts to
    // leave here: it connects to the new address when status 1025 reports the end of the old
    // connection.
    step([&] {
        s.respond(OperationCode::Authenticate, params({{P::Secret, text(u"token-1")},
                                                       {P::Address, text(u"master.example:5055")},
                                                       {P::Cluster, text(u"c1")}}));
    });
    step([&] { s.client.onStatusChanged(1025); });
    EXPECT_EQ(s.connection.connects.back(), "master.example:5055");
    step([&] { s.client.onStatusChanged(1024); });
    // The token from the name server is what identifies the client here, so this authentication
    // goes without encryption.
    EXPECT_EQ(utf8(readString(s.lastSent().parameters.getValue(P::Secret))), "token-1");
    EXPECT_FALSE(s.lastSent().encrypt);
    step([&] { s.respond(OperationCode::Authenticate); });
    EXPECT_EQ(s.lastSent().code, OperationCode::JoinLobby);
    step([&] { s.respond(OperationCode::JoinLobby); });

    // A failing ASSERT inside a lambda leaves just the lambda, so the state is still recorded and
    // the test goes on.
    step([&] { ASSERT_TRUE(s.client.opCreateRoom(u"Room", RoomOptions().setMaxPlayers(2))); });
    // ElementsAre compares the order too, so a request that sets the same parameters in another
    // sequence fails here.
    EXPECT_THAT(codesOf(s.lastSent().parameters), ElementsAre(250, 248, 241, 232, 255, 249));
    // On the master server the answer to a create request is a referral: an address and the name
    // the room has got. The listener hears nothing yet.
    step([&] {
        s.respond(OperationCode::CreateRoom,
                  params({{P::Address, text(u"game.example:5055")}, {P::RoomName, text(u"Room-7")}}));
    });
    step([&] { s.client.onStatusChanged(1025); });
    EXPECT_EQ(s.connection.connects.back(), "game.example:5055");
    step([&] { s.client.onStatusChanged(1024); });
    step([&] { s.respond(OperationCode::Authenticate); });
    // The create request is sent a second time, now to the game server and with Room-7, the name
    // from the master server, in place of the requested one.
    EXPECT_EQ(s.lastSent().code, OperationCode::CreateRoom);
    EXPECT_EQ(utf8(readString(s.lastSent().parameters.getValue(P::RoomName))), "Room-7");
    // This second answer carries the player number and puts the client in the room.
    step([&] {
        s.respond(OperationCode::CreateRoom,
                  params({{P::PlayerNumber, ValueObject<int>(1)}, {P::ActorList, ints({1})}}));
    });
    step([&] {
        // Bob's name travels as a player property under a byte key, and the listener's trace shows
        // it as part of his join.
        Hashtable bob;
        bob.put(makeByteObject(PlayerProperty::PlayerName), text(u"Bob"));
        s.raise(EventCode::Join, params({{P::PlayerNumber, ValueObject<int>(2)},
                                         {P::PlayerProperties, ValueObject<Hashtable>(bob)},
                                         {P::ActorList, ints({1, 2})}}));
    });
    // Code 0 belongs to the application, so the event goes to the listener with its sender and its
    // data.
    step([&] { s.raise(0, params({{P::PlayerNumber, ValueObject<int>(2)}, {P::Data, ValueObject<int>(42)}})); });
    step([&] { s.raise(EventCode::Leave, params({{P::PlayerNumber, ValueObject<int>(2)}})); });
    step([&] { ASSERT_TRUE(s.client.opLeaveRoom()); });
    step([&] { s.respond(OperationCode::LeaveRoom); });
    step([&] { s.client.onStatusChanged(1025); });
    // The client goes back to the address it was given at login, without asking the name server
    // again.
    EXPECT_EQ(s.connection.connects.back(), "master.example:5055");
    step([&] { s.client.onStatusChanged(1024); });
    step([&] { s.respond(OperationCode::Authenticate); });
    step([&] { s.respond(OperationCode::JoinLobby); });
    step([&] { s.client.disconnect(); });
    step([&] { s.client.onStatusChanged(1025); });

    EXPECT_THAT(states, ElementsAre(S::ConnectingToNameServer, S::ConnectedToNameServer, S::ConnectedToNameServer,
                                    S::ConnectedToNameServer, S::ConnectedToNameServer, S::LeavingNameServer,
                                    S::ConnectingToMaster, S::ConnectedToMaster, S::OnMaster, S::InLobby, S::InLobby,
                                    S::LeavingMaster, S::ConnectingToGameServer, S::ConnectedToGameServer,
                                    S::JoiningOnGameServer, S::InRoom, S::InRoom, S::InRoom, S::InRoom, S::LeavingRoom,
                                    S::LeavingGameServer, S::ReturningToMaster, S::ReturnedToMaster,
                                    S::OnMasterAfterRoom, S::InLobby, S::Disconnecting, S::Disconnected));
    // Creating the room took two requests but gives one createResult, and the second login on the
    // master server gives no second connectResult.
    EXPECT_THAT(s.listener.take(),
                ElementsAre("regions [\"eu\"]", "secret", "connectResult 0 '' c1", "createResult 1 {} {} 0 ''",
                            "joined 2 of [1, 2] Bob", "event 0 from 2 42", "left 2", "leftRoom 0", "disconnected"));
}

TEST(ClientTest, RoomRequestsCarryTheNameOnTheMasterAndTheFullOptionsOnTheGameServer)
{
    ScriptedClient s;
    s.connectToLobby();
    Hashtable custom;
    // A string key makes this a custom property, and listed names it as one to be shown in the
    // lobby. The two checks below tell where each of them goes.
    custom.put(JString(u"mode"), 3);
    JVector<JString> listed;
    listed.addElement(u"mode");
    ASSERT_TRUE(s.client.opCreateRoom(u"Room", RoomOptions(true, true, 2, custom, listed)));
    const Hashtable onMaster = readHashtable(s.lastSent().parameters.getValue(P::GameProperties));
    // The master server gets the player limit and an empty list of lobby properties. The custom
    // property mode is held back until the game server.
    EXPECT_EQ(utf8(onMaster.toString()), "{255=2, 250=[]}");
    EXPECT_EQ(utf8(readHashtable(s.lastSent().parameters.getValue(P::PlayerProperties)).toString()), "{255=\"Alice\"}");

    // The answer has an address but no room name, so the client has to fall back on the name it
    // asked for.
    s.respond(OperationCode::CreateRoom, params({{P::Address, text(u"game.example:5055")}}));
    s.client.onStatusChanged(1025);
    s.client.onStatusChanged(1024);
    s.respond(OperationCode::Authenticate);
    const Hashtable onGame = readHashtable(s.lastSent().parameters.getValue(P::GameProperties));
    // Now the custom property and the list of lobby properties are both present, so the client has
    // to keep the full options across the change of server.
    EXPECT_EQ(utf8(onGame.toString()), "{\"mode\"=3, 255=2, 250=[\"mode\"]}");
    EXPECT_EQ(utf8(readString(s.lastSent().parameters.getValue(P::RoomName))), "Room")
        << "the master server named none";
}

TEST(ClientTest, RoomOperationsAreRefusedWhereTheyMakeNoSense)
{
    ScriptedClient s;
    s.connectToLobby();
    // The refused calls return false, and the unchanged count below shows that they sent nothing
    // either.
    const size_t sent = s.connection.sent.size();
    EXPECT_FALSE(s.client.opJoinRoom(u""));
    EXPECT_FALSE(s.client.opJoinOrCreateRoom(u""));
    // The client is already in the lobby, and the next call fails because it is in no room.
    EXPECT_FALSE(s.client.opJoinLobby());
    EXPECT_FALSE(s.client.opLeaveRoom());
    EXPECT_EQ(s.connection.sent.size(), sent);
    EXPECT_TRUE(s.client.opLeaveLobby());
    s.respond(OperationCode::LeaveLobby);
    // Leaving works once. The state changes with the answer, so the second call finds no lobby to
    // leave.
    EXPECT_FALSE(s.client.opLeaveLobby());
    EXPECT_TRUE(s.listener.logged("lobby isn't currently joined"));

    ASSERT_TRUE(s.client.opJoinRoom(u"Room"));
    enterRoom(s, 2, {1, 2});
    EXPECT_FALSE(s.client.opCreateRoom(u"Other"));
    EXPECT_TRUE(s.listener.logged("already in a gameroom"));
}

TEST(ClientTest, FailuresOnTheMasterServerAreReportedThereWithEmptyResults)
{
    ScriptedClient s;
    s.connectToLobby();
    s.listener.take();
    ASSERT_TRUE(s.client.opJoinOrCreateRoom(u"Room"));
    // The error code and text reach the listener as they came, with player number 0 and two empty
    // property tables.
    s.respond(OperationCode::JoinRoom, Parameters(), 32758, u"full");
    ASSERT_TRUE(s.client.opJoinRandomRoom());
    s.respond(OperationCode::JoinRandomRoom, Parameters(), 32760, u"none");
    EXPECT_THAT(s.listener.take(),
                ElementsAre("joinResult 0 {} {} 32758 'full'", "joinRandomResult 0 {} {} 32760 'none'"));
    // Neither failure costs the client its place in the lobby, so it can try another room at once.
    EXPECT_EQ(s.client.getState(), S::InLobby);
}

TEST(ClientTest, AFailureOnTheGameServerIsReportedBackOnTheMasterServer)
{
    ScriptedClient s;
    s.connectToLobby();
    s.listener.take();
    ASSERT_TRUE(s.client.opJoinRoom(u"Room"));
    // The master server has accepted the join, so the failure that follows happens on the game
    // server.
    s.respond(OperationCode::JoinRoom, params({{P::Address, text(u"game.example:5055")}}));
    s.client.onStatusChanged(1025);
    s.client.onStatusChanged(1024);
    s.respond(OperationCode::Authenticate, Parameters(), 32767, u"bad ticket");
    EXPECT_EQ(s.client.getState(), S::LeavingGameServer);
    // Nothing is reported while the client is still leaving the game server. The failure is kept
    // until the client is back where it can start another request.
    EXPECT_TRUE(s.listener.take().empty());
    s.client.onStatusChanged(1025);
    s.client.onStatusChanged(1024);
    s.respond(OperationCode::Authenticate);
    s.respond(OperationCode::JoinLobby);
    // The report is that of a failed join, although the request that failed was the login on the
    // game server. The kept error code and text come through unchanged.
    EXPECT_THAT(s.listener.take(), ElementsAre("joinResult 0 {} {} 32767 'bad ticket'"));
    EXPECT_EQ(s.client.getState(), S::InLobby);
}

TEST(ClientTest, AFailedLoginIsReportedAndItsLogCarriesNoSecret)
{
    ScriptedClient s;
    AuthenticationValues values;
    // A secret set in advance stands for an earlier login. The region request then goes out right
    // after the connect, without a key exchange and unencrypted.
    values.setSecret(u"old-token");
    ASSERT_TRUE(s.client.connect(values, u"Alice", u"ns.example"));
    s.client.onStatusChanged(1024);
    EXPECT_EQ(s.connection.keyExchanges, 0) << "a secret skips the key exchange";
    EXPECT_EQ(s.lastSent().code, OperationCode::GetRegions);
    EXPECT_FALSE(s.lastSent().encrypt);
    Common::Dictionary<unsigned char, Object> encryption;
    encryption.put(0, makeByteObject(0));
    // As long as a real key, so that no number of a log line's own can pass for it.
    std::vector<uint8_t> key(32);
    // Since 37 is odd, the 32 values are all different. They begin 171, 208, 245, 26, so both
    // decimal forms and the hexadecimal letters are exercised.
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0xAB + 37 * i);
    encryption.put(1, ValueObject<unsigned char*>(key.data(), static_cast<int>(key.size())));
    const ValueObject<Common::Dictionary<unsigned char, Object>> encryptionData(encryption);
    // A check on the search itself: it has to find the key in the library's own text for this
    // value. Otherwise finding nothing in the log would prove nothing.
    ASSERT_TRUE(bytesShownIn(utf8(encryptionData.toString()), key)) << "the key is not seen as this library prints it";
    // A refused login that still carries a token and a key, so that the log of a failure has
    // something to give away.
    s.respond(OperationCode::Authenticate,
              params({{P::Secret, text(u"sekrit-42")}, {P::EncryptionData, encryptionData}}), 32755, u"denied");
    ASSERT_TRUE(s.listener.logged("authentication failed with errorcode 32755: denied"));
    // The token must not appear in the log, neither the one just received nor the one set before
    // the connect.
    EXPECT_FALSE(s.listener.logged("sekrit-42"));
    EXPECT_FALSE(s.listener.logged("old-token"));
    for (const std::string& line : s.listener.lines) {
        EXPECT_EQ(bytesShownIn(line, key), std::nullopt) << "the key is in the log: " << line;
    }
    // The listener still receives the new secret, before the failed result. Keeping it out of the
    // log does not keep it from the application.
    EXPECT_THAT(s.listener.take(), ElementsAre("secret", "connectResult 32755 'denied' "));
    EXPECT_EQ(s.client.getState(), S::Disconnecting);
    s.client.onStatusChanged(1025);
    EXPECT_THAT(s.listener.take(), ElementsAre("disconnected"));
}

// A peer that ends its connection at once (TCP) reports the end from inside its disconnect: the
// failure on the way in still reaches the listener first.
TEST(ClientTest, AFailureOnTheWayInComesBeforeTheEndOfAConnectionThatEndsAtOnce)
{
    // Pairs a way to fail with the trace line it has to produce, so that both go through the same
    // setup.
    struct Failure {
        std::function<void(ScriptedClient&)> fail;
        std::string report;
    };
    // The first failure is a refused login, the second a status that says encryption could not be
    // set up.
    const Failure failures[] = {
        {[](ScriptedClient& s) { s.respond(OperationCode::Authenticate, Parameters(), 32755, u"denied"); },
         "connectResult 32755 'denied' "},
        {[](ScriptedClient& s) { s.client.onStatusChanged(1049); },
         "connectResult 1049 'Encryption failed to establish' "},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.report);
        ScriptedClient s(RegionSelectionMode::SELECT, 1);
        // Runs inside the client's own call to disconnect and reports the end from there, so
        // onStatusChanged is entered while the failure is still being handled.
        s.connection.onDisconnect = [&s] {
            s.connection.peerState = Wire::Internal::PeerState::Disconnected;
            s.client.onStatusChanged(1025);
        };
        ASSERT_TRUE(s.client.connect(AuthenticationValues(), u"Alice", u"ns.example"));
        s.client.onStatusChanged(1024);
        s.client.onStatusChanged(1048);
        s.respond(OperationCode::GetRegions,
                  params({{P::Region, Testing::stringArray({u"eu"})}, {P::Address, Testing::stringArray({u"m"})}}));
        ASSERT_TRUE(s.client.selectRegion(u"eu"));
        // Drops the lines of the way in, leaving the failure and the end to be compared.
        s.listener.take();
        failure.fail(s);
        // The order is the point: a client that disconnected first and reported afterwards would
        // give these two lines the other way round.
        EXPECT_THAT(s.listener.take(), ElementsAre(failure.report, "disconnected"));
        EXPECT_EQ(s.client.getState(), S::Disconnected);
    }
}

TEST(ClientTest, StatusCodesEndOrContinueTheJourneyByState)
{
    {
        SCOPED_TRACE("a connection error while the peer is still connected disconnects");
        ScriptedClient s;
        s.connectToLobby();
        s.listener.take();
        // The scripted peer claims to be still connected, so after the error the client has to
        // start the disconnect itself.
        s.connection.peerState = Wire::Internal::PeerState::Connected;
        s.client.onStatusChanged(1040);
        EXPECT_EQ(s.client.getState(), S::Disconnecting);
        // A failure on the way out is the end when the peer has ended; while it is still ending,
        // its end comes as status 1025.
        s.client.onStatusChanged(1043);
        EXPECT_EQ(s.client.getState(), S::Disconnecting);
        s.connection.peerState = Wire::Internal::PeerState::Disconnected;
        s.client.onStatusChanged(1043);
        EXPECT_EQ(s.client.getState(), S::Disconnected);
        // One connectionError for two kinds of status: 1043 arrives after the client has begun to
        // disconnect and is not reported as an error of its own.
        EXPECT_THAT(s.listener.take(), ElementsAre("connectionError 1040", "disconnected"));
    }
    {
        SCOPED_TRACE("warnings, errors and unknown codes change nothing");
        ScriptedClient s;
        s.connectToLobby();
        s.listener.take();
        // One code for each reaction: a warning, a client error, a server error, and a code the
        // client does not know, which ends up in the log alone.
        for (int code : {1027, 1030, -2, 1045}) {
            s.client.onStatusChanged(code);
        }
        EXPECT_EQ(s.client.getState(), S::InLobby);
        EXPECT_THAT(s.listener.take(), ElementsAre("warning 1027", "clientError 1030", "serverError -2"));
        EXPECT_TRUE(s.listener.logged("received unknown status-code from server"));
    }
    {
        SCOPED_TRACE("an address the service sent that cannot be connected ends the journey");
        ScriptedClient s;
        s.connectToLobby();
        ASSERT_TRUE(s.client.opCreateRoom(u"Room"));
        // The master server accepts the request but names an empty address, which the client uses
        // once it has left the master server.
        s.respond(OperationCode::CreateRoom, params({{P::Address, text(u"")}}));
        s.listener.take();
        // From here on the scripted connection refuses to connect. The refusal shows when status
        // 1025 makes the client try the next server.
        s.connection.acceptConnect = false;
        s.connection.peerState = Wire::Internal::PeerState::Disconnected;
        s.client.onStatusChanged(1025);
        EXPECT_EQ(s.client.getState(), S::Disconnected);
        // The trace ends with the connection error. No disconnected line follows, because no new
        // connection had begun.
        EXPECT_THAT(s.listener.take(), ElementsAre("connectionError 1023"));
    }
}

TEST(ClientTest, CompletesServerAddressesWithTheDefaultPorts)
{
    // Protocol 0 and 1 have different default ports: 5058 and 5055 against 4533 and 4530, for name
    // and master server in that order.
    struct Case {
        const char16_t* address;
        uint8_t serverType;
        uint8_t protocol;
        const char* expected;
    };
    const Case cases[] = {
        {u"10.0.0.5", Client::kNameServer, 0, "10.0.0.5:5058"},
        {u"10.0.0.5", Client::kMasterServer, 0, "10.0.0.5:5055"},
        {u"10.0.0.5", Client::kNameServer, 1, "10.0.0.5:4533"},
        {u"10.0.0.5", Client::kMasterServer, 1, "10.0.0.5:4530"},
        {u"localhost", Client::kNameServer, 0, "localhost:5058"},
        {u"10.0.0.5:7000", Client::kNameServer, 0, "10.0.0.5:7000"},
        {u"::1", Client::kMasterServer, 0, "[::1]:5055"},
        {u"[::1]:6000", Client::kMasterServer, 0, "[::1]:6000"},
        {u"[::1]", Client::kMasterServer, 0, "[::1]:5055"},
        // A LAN machine's name without dots, with its port and without.
        {u"mypc:5055", Client::kNameServer, 0, "mypc:5055"},
        {u"mypc", Client::kNameServer, 0, "mypc:5058"},
    };
    // A port that is given stays. The colons decide: one colon as in mypc:5055 sets off a port,
    // while the several of ::1 belong to the address itself, which gets brackets before its port
    // is added.
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(Client::completeServerAddress(c.address, c.serverType, c.protocol)), c.expected)
            << utf8(c.address);
    }
}

TEST(ClientTest, TheLocalPlayerSurvivesEveryWayOutOfTheRoom)
{
    ScriptedClient s;
    s.connectToLobby();
    ASSERT_TRUE(s.client.opCreateRoom(u"Room"));
    enterRoom(s, 1, {1, 2});
    // The reference is used until the end of the test, also after leaving, so the client has to
    // keep one room object and empty it instead of replacing it.
    MutableRoom& room = s.client.getCurrentlyJoinedRoom();
    EXPECT_EQ(room.getPlayerCount(), 2);
    EXPECT_EQ(room.getMasterClientID(), 1);

    // The service says the local player left: its record leaves the list but stays the client's.
    s.raise(EventCode::Leave, params({{P::PlayerNumber, ValueObject<int>(1)}}));
    EXPECT_EQ(room.getPlayerCount(), 1);
    // The role of master client passes from player 1 to player 2, the one still listed.
    EXPECT_EQ(room.getMasterClientID(), 2);
    // The record is gone from the room's list but still answers with its number and name, so
    // leaving the list must not destroy it.
    EXPECT_EQ(s.client.getLocalPlayer().getNumber(), 1);
    EXPECT_EQ(utf8(s.client.getLocalPlayer().getName()), "Alice");

    // A second join answer replaces the local record; the room must not keep the old one.
    s.respond(OperationCode::CreateRoom,
              params({{P::PlayerNumber, ValueObject<int>(1)}, {P::ActorList, ints({1, 2})}}));
    // The answer gives the local player the number 3. The room has to drop its entry under 1, or
    // it would point to a record that has been replaced.
    s.respond(OperationCode::CreateRoom, params({{P::PlayerNumber, ValueObject<int>(3)}}));
    EXPECT_EQ(room.getPlayerForNumber(1), nullptr);
    // Compares addresses: the room lists the client's own record and not a copy of it.
    EXPECT_EQ(room.getPlayerForNumber(3), &s.client.getLocalPlayer());
    EXPECT_EQ(s.client.getLocalPlayer().getRoom(), &room);

    ASSERT_TRUE(s.client.opLeaveRoom());
    s.respond(OperationCode::LeaveRoom);
    // Outside a room the number is -1, while the record itself goes on for the next room.
    EXPECT_EQ(s.client.getLocalPlayer().getNumber(), -1);
    EXPECT_EQ(room.getPlayerCount(), 0);
}

TEST(ClientTest, EventsKeepTheRoomListAndTheRoomsPlayers)
{
    ScriptedClient s;
    s.connectToLobby();
    s.listener.take();
    // Builds the parameters of a room list event: a table from room names to their property
    // tables.
    auto list = [](std::initializer_list<std::pair<const char16_t*, Hashtable>> rooms) {
        Hashtable table;
        for (const auto& [name, properties] : rooms) {
            table.put(JString(name), properties);
        }
        return params({{P::GameList, ValueObject<Hashtable>(table)}});
    };
    const Hashtable open2 =
        byteKeyed({{RoomProperty::MaxPlayers, makeByteObject(2)}, {RoomProperty::PlayerCount, makeByteObject(1)}});
    // The full list sets a and b. The first update then names a room that was never listed as
    // removed, changes a and adds c, and the second removes b.
    s.raise(EventCode::RoomList, list({{u"a", open2}, {u"b", open2}}));
    s.raise(EventCode::RoomListUpdate, list({{u"gone", byteKeyed({{RoomProperty::Removed, makeBoolObject(true)}})},
                                             {u"a", byteKeyed({{RoomProperty::PlayerCount, makeByteObject(2)}})},
                                             {u"c", open2}}));
    s.raise(EventCode::RoomListUpdate, list({{u"b", byteKeyed({{RoomProperty::Removed, makeBoolObject(true)}})}}));
    EXPECT_EQ(utf8(s.client.getRoomNameList().toString()), "[\"a\", \"c\"]");
    // The update for a carried only the player count. The limit of 2 comes from the full list, so
    // updates are merged into the listed room.
    EXPECT_EQ(utf8(s.client.getRoomList()[0]->toString()), "a={a pl: 2 max: 2 open: true}");
    // One report for each event, however many rooms it changed.
    EXPECT_THAT(s.listener.take(), ElementsAre("roomList", "roomList", "roomList"));

    ASSERT_TRUE(s.client.opCreateRoom(u"Room"));
    enterRoom(s, 1, {1});
    s.listener.take();
    // The client's own join event is reported although it is already listed, and it adds no second
    // entry.
    s.raise(EventCode::Join, params({{P::PlayerNumber, ValueObject<int>(1)}, {P::ActorList, ints({1})}}));
    // Number 9 is not in the room. The listener still hears of the leave, and the log notes that
    // no such player was found.
    s.raise(EventCode::Leave, params({{P::PlayerNumber, ValueObject<int>(9)}}));
    // A well-known property under a byte key: it updates the record, so getName returns the new
    // name afterwards.
    Hashtable rename = byteKeyed({{PlayerProperty::PlayerName, text(u"Al")}});
    s.raise(EventCode::PropertiesChanged,
            params({{P::TargetActorNumber, ValueObject<int>(1)}, {P::Properties, ValueObject<Hashtable>(rename)}}));
    Hashtable custom;
    // A string key makes this a custom property of the player, and it is reported as such.
    custom.put(JString(u"stage"), 4);
    s.raise(EventCode::PropertiesChanged,
            params({{P::TargetActorNumber, ValueObject<int>(1)}, {P::Properties, ValueObject<Hashtable>(custom)}}));
    // The event names no sender, which shows in the trace as player 0.
    s.raise(3, params({{P::Data, ValueObject<Hashtable>(custom)}}));
    EXPECT_THAT(s.listener.take(), ElementsAre("joined 1 of [1] Alice", "left 9", "roomProperties {}",
                                               "playerProperties 1 {\"stage\"=4}", "event 3 from 0 {\"stage\"=4}"));
    EXPECT_TRUE(s.listener.logged("player 9 who is leaving the room, has not been found"));
    EXPECT_EQ(utf8(s.client.getLocalPlayer().getName()), "Al");
    EXPECT_EQ(s.client.getCurrentlyJoinedRoom().getPlayerCount(), 1);
}

TEST(ClientTest, APlayerCannotPassForTheServiceOrJoinTwice)
{
    ScriptedClient s;
    s.connectToLobby();
    ASSERT_TRUE(s.client.opCreateRoom(u"Room"));
    enterRoom(s, 1, {1, 2});
    s.listener.take();
    // The player number is put after the other entries, so each event made here comes from player
    // 2.
    auto from2 = [](std::initializer_list<std::pair<uint8_t, Object>> more) {
        Parameters parameters = params(more);
        parameters.put(P::PlayerNumber, ValueObject<int>(2));
        return parameters;
    };
    // What player 2 raises with the service's codes, content and all, is nobody's join, leave or
    // property change.
    for (const uint8_t code : {EventCode::Join, EventCode::Leave, EventCode::PropertiesChanged, EventCode::RoomList}) {
        // These carry P::Data, the content of an event that a player raises. The leave further
        // down comes without it and does count.
        s.raise(code, from2({{P::Data, ValueObject<int>(1)}, {P::ActorList, ints({1, 2})}}));
    }
    // The service announcing a player who is already in the room adds nobody either.
    s.raise(EventCode::Join, from2({{P::ActorList, ints({1, 2})}}));
    // Covers the four imitated events and the repeated join above. None of them may reach the
    // listener, not even as an ordinary event.
    EXPECT_TRUE(s.listener.take().empty());
    EXPECT_EQ(s.client.getCurrentlyJoinedRoom().getPlayerCount(), 2);

    // A player who comes back after leaving inactive is welcome again.
    s.raise(EventCode::Leave, from2({{P::IsInactive, makeBoolObject(true)}}));
    s.raise(EventCode::Join, from2({{P::ActorList, ints({1, 2})}}));
    EXPECT_THAT(s.listener.take(), ElementsAre("left 2 inactive", "joined 2 of [1, 2] "));
}

int linesWith(const Testing::TraceListener& listener, const std::string& text)
{
    // Counts lines and not occurrences. It looks at the log, which take() leaves in place, so it
    // can be called after the trace has been read.
    return static_cast<int>(
        std::count_if(listener.lines.begin(), listener.lines.end(),
                      [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// A service that announces newcomer after newcomer gets as many players listed as the room takes
// (its limit, or 255 for a room that names none), with one warning; a place that frees is taken
// again. 100,000 Join events leave the game's room as it was after the first few; a room that
// names no limit needs only a few more than it takes (fewer keep the suite under the sanitizers
// quick).
TEST(ClientTest, ListsNoMorePlayersThanTheRoomTakes)
{
    // A limit of 0 stands for a room that names none. The number of events has to exceed the
    // places in the room, or nothing would be refused.
    struct Case {
        uint8_t limit;
        int events;
    };
    for (const Case& c : {Case{2, 100000}, Case{0, 1000}}) {
        SCOPED_TRACE(static_cast<int>(c.limit));
        // The number of players expected in the list, the client included.
        const unsigned kept = c.limit != 0 ? c.limit : MutableRoom::kMaxPlayers;
        ScriptedClient s;
        s.connectToLobby();
        ASSERT_TRUE(s.client.opCreateRoom(u"Room", RoomOptions().setMaxPlayers(c.limit)));
        enterRoom(s, 1, {1});
        s.listener.take();
        // The actor list names just the client and the newcomer, so it does not tell how many have
        // joined before.
        const auto join = [&s](int number) {
            s.raise(EventCode::Join,
                    params({{P::PlayerNumber, ValueObject<int>(number)}, {P::ActorList, ints({1, number})}}));
        };
        for (int number = 2; number < 2 + c.events; ++number) {
            join(number);
        }
        const MutableRoom& room = s.client.getCurrentlyJoinedRoom();
        EXPECT_EQ(room.getPlayers().getSize(), kept);
        // A player without a place is not reported either. The client was there before, so a limit
        // of 2 gives one line for 100000 events, and a room without a limit gives 254.
        EXPECT_EQ(s.listener.take().size(), kept - 1);
        EXPECT_EQ(linesWith(s.listener, "the room is full"), 1);
        // Players 1 up to kept hold the places, so this is the first one that was turned away.
        EXPECT_EQ(room.getPlayerForNumber(static_cast<int>(kept) + 1), nullptr);

        s.raise(EventCode::Leave, params({{P::PlayerNumber, ValueObject<int>(2)}}));
        // A number not used before, so its place in the list must come from the leave above.
        join(c.events + 2);
        EXPECT_EQ(room.getPlayers().getSize(), kept);
        EXPECT_NE(room.getPlayerForNumber(c.events + 2), nullptr);
    }
}

// The same holds for the players a join answer names, and the warning comes again in the next room.
TEST(ClientTest, AJoinAnswerListsNoMorePlayersThanTheRoomTakes)
{
    ScriptedClient s;
    s.connectToLobby();
    ASSERT_TRUE(s.client.opJoinRoom(u"Room"));
    s.respond(OperationCode::JoinRoom, params({{P::Address, text(u"game.example:5055")}}));
    s.client.onStatusChanged(1025);
    s.client.onStatusChanged(1024);
    s.respond(OperationCode::Authenticate);
    // The limit arrives in the same answer as the actor list, so it has to be applied before the
    // listed players are added.
    const Hashtable forTwo = byteKeyed({{RoomProperty::MaxPlayers, makeByteObject(2)}});
    s.respond(OperationCode::JoinRoom, params({{P::PlayerNumber, ValueObject<int>(2)},
                                               {P::ActorList, ints({1, 2, 3, 4})},
                                               {P::GameProperties, ValueObject<Hashtable>(forTwo)}}));
    const MutableRoom& room = s.client.getCurrentlyJoinedRoom();
    ASSERT_EQ(s.client.getState(), S::InRoom);
    // Four players are named for two places. The client is number 2 and always needs one, player 1
    // takes the other, and 3 and 4 are left out.
    EXPECT_EQ(room.getPlayers().getSize(), 2u);
    EXPECT_NE(room.getPlayerForNumber(1), nullptr);
    EXPECT_EQ(room.getPlayerForNumber(3), nullptr);
    EXPECT_EQ(linesWith(s.listener, "the room is full"), 1);
}

// Room lists that bring ever more rooms keep the list at its bound, with one warning; the rooms
// listed are still updated and removed, and a freed place is taken again.
TEST(ClientTest, ListsNoMoreRoomsThanTheBound)
{
    ScriptedClient s;
    s.connectToLobby();
    s.listener.take();
    constexpr int kRoomsPerUpdate = 100;
    constexpr int kUpdates = 50;
    // A room for two with one player in it. The same table serves every new room, as only the
    // names matter here.
    const Hashtable open2 =
        byteKeyed({{RoomProperty::MaxPlayers, makeByteObject(2)}, {RoomProperty::PlayerCount, makeByteObject(1)}});
    const auto update = [&s](const Hashtable& rooms) {
        s.raise(EventCode::RoomListUpdate, params({{P::GameList, ValueObject<Hashtable>(rooms)}}));
    };
    for (int u = 0; u < kUpdates; ++u) {
        Hashtable rooms;
        for (int i = 0; i < kRoomsPerUpdate; ++i) {
            // The number makes each name unique: update 3 with entry 7 gives r307. In total 5000
            // rooms are offered, more than the list may hold.
            rooms.putNew(ValueObject<JString>(JString(u"r") += u * kRoomsPerUpdate + i), ValueObject<Hashtable>(open2));
        }
        update(rooms);
    }
    EXPECT_EQ(s.client.getRoomList().getSize(), Client::kMaxListedRooms);
    // The names are kept in a list of their own, which has to stop at the same bound and stay in
    // step with the rooms.
    EXPECT_EQ(s.client.getRoomNameList().getSize(), Client::kMaxListedRooms);
    EXPECT_EQ(linesWith(s.listener, "the room list keeps at most"), 1);
    // An update is reported even when the list is full and takes none of its rooms.
    EXPECT_EQ(s.listener.take().size(), static_cast<size_t>(kUpdates));

    // The order of the entries matters: removing r0 frees one place, r1 changes without needing
    // one, new takes the free place, and newer finds the list full again.
    Hashtable changes;
    changes.put(JString(u"r0"), byteKeyed({{RoomProperty::Removed, makeBoolObject(true)}}));
    changes.put(JString(u"r1"), byteKeyed({{RoomProperty::PlayerCount, makeByteObject(2)}}));
    changes.put(JString(u"new"), open2);
    changes.put(JString(u"newer"), open2);
    update(changes);
    const auto& names = s.client.getRoomNameList();
    EXPECT_EQ(names.getSize(), Client::kMaxListedRooms);
    // With r0 gone the rest has moved up, so r1 is first, and the new room comes last.
    EXPECT_EQ(utf8(names[0]), "r1");
    EXPECT_EQ(s.client.getRoomList()[0]->getPlayerCount(), 2);
    EXPECT_EQ(utf8(names[Client::kMaxListedRooms - 1]), "new");
    EXPECT_EQ(utf8(s.client.getRoomList()[Client::kMaxListedRooms - 1]->getName()), "new");
}

TEST(ClientTest, APropertyTableBeyondWhatAGameUsesIsRefusedWhole)
{
    ScriptedClient s;
    s.connectToLobby();
    ASSERT_TRUE(s.client.opCreateRoom(u"Room"));
    enterRoom(s, 1, {1});
    s.listener.take();
    // Makes a table of count custom properties, p0 with 0, p1 with 1 and so on.
    auto textKeyed = [](unsigned count) {
        Hashtable table;
        for (unsigned i = 0; i < count; ++i) {
            table.put(JString(u"p") += static_cast<int>(i), ValueObject<int>(static_cast<int>(i)));
        }
        return table;
    };
    const Hashtable most = textKeyed(Client::kMaxPropertyEntries);
    // One entry above the bound. The logged 257 shows that the bound is 256.
    const Hashtable tooMany = textKeyed(Client::kMaxPropertyEntries + 1);

    // Target 0 addresses the room itself and not a player.
    s.raise(EventCode::PropertiesChanged,
            params({{P::TargetActorNumber, ValueObject<int>(0)}, {P::Properties, ValueObject<Hashtable>(tooMany)}}));
    s.raise(EventCode::Join, params({{P::PlayerNumber, ValueObject<int>(2)},
                                     {P::PlayerProperties, ValueObject<Hashtable>(tooMany)},
                                     {P::ActorList, ints({1, 2})}}));
    // The oversized table costs the player its properties but not its place. The refused change to
    // the room is not reported at all.
    EXPECT_THAT(s.listener.take(), ElementsAre("joined 2 of [1, 2] "));
    EXPECT_TRUE(s.listener.logged("a property table of 257 entries refused"));
    EXPECT_EQ(s.client.getCurrentlyJoinedRoom().getCustomProperties().getSize(), 0u);
    // Refused whole means that not even the first 256 entries are kept.
    EXPECT_EQ(s.client.getCurrentlyJoinedRoom().getPlayerForNumber(2)->getCustomProperties().getSize(), 0u);

    // A table of exactly the allowed size is taken completely, so the bound itself is still
    // inside.
    s.raise(EventCode::PropertiesChanged,
            params({{P::TargetActorNumber, ValueObject<int>(2)}, {P::Properties, ValueObject<Hashtable>(most)}}));
    EXPECT_EQ(s.client.getCurrentlyJoinedRoom().getPlayerForNumber(2)->getCustomProperties(), most);
}

TEST(ClientTest, ChoosesItsRegionByItsMode)
{
    // Names and addresses go in as two separate arrays that belong together by position, and they
    // may differ in length.
    auto regionList = [](std::initializer_list<const char16_t*> names,
                         std::initializer_list<const char16_t*> addresses) {
        JVector<JString> n;
        JVector<JString> a;
        for (const char16_t* name : names) {
            n.addElement(name);
        }
        for (const char16_t* address : addresses) {
            a.addElement(address);
        }
        return params({{P::Region, makeStringArray(n)}, {P::Address, makeStringArray(a)}});
    };
    {
        SCOPED_TRACE("the lowest average of the whole run wins, the lower index on a tie");
        ScriptedClient s(RegionSelectionMode::BEST);
        ASSERT_TRUE(s.client.connect());
        s.client.onStatusChanged(1024);
        s.client.onStatusChanged(1048);
        s.respond(OperationCode::GetRegions, regionList({u"eu", u"us", u"asia"}, {u"e", u"u", u"a"}));
        EXPECT_THAT(s.connection.pings, ElementsAre("e x5", "u x5", "a x5"));
        // The address x belongs to no region and has to be ignored. Otherwise its 1 ms would win,
        // or its answers would end the run too early.
        const std::pair<const char16_t*, unsigned> pings[] = {{u"x", 1}, {u"e", 40}, {u"u", 25}, {u"a", 25}};
        for (int round = 0; round < 5; ++round) {
            for (const auto& [address, ms] : pings) {
                // Checked before each answer, so a choice made before the last of the 15 expected
                // answers fails the test.
                EXPECT_NE(s.lastSent().code, OperationCode::Authenticate);
                s.client.onPingResponse(address, ms);
            }
        }
        EXPECT_EQ(s.lastSent().code, OperationCode::Authenticate);
        // The regions us and asia both average 25 ms, and us comes first in the list.
        EXPECT_EQ(utf8(s.client.getSelectedRegion()), "us");
        const size_t sent = s.connection.sent.size();
        s.respond(OperationCode::GetRegions, regionList({u"eu", u"us"}, {u"e", u"u"}));
        EXPECT_EQ(s.connection.sent.size(), sent + 1) << "a known best region is used at once";
        // Still the three calls from the first list, so the second one started no new measurement.
        EXPECT_EQ(s.connection.pings.size(), 3u);
    }
    {
        SCOPED_TRACE("averages round down");
        ScriptedClient s(RegionSelectionMode::BEST);
        s.respond(OperationCode::GetRegions, regionList({u"eu", u"us"}, {u"e", u"u"}));
        // Starts a run of two pings for each region, so four answers are enough to finish it.
        s.client.pingBestRegion(2);
        // Both regions add up to 35 ms over two pings, so the averages are equal and eu wins by
        // its lower index.
        for (const auto& [address, ms] : {std::pair{u"e", 10u}, {u"e", 25u}, {u"u", 18u}, {u"u", 17u}}) {
            s.client.onPingResponse(address, ms);
        }
        EXPECT_EQ(utf8(s.client.getBestRegion()), "eu");
    }
    {
        SCOPED_TRACE("the first mode takes the first region; a list without regions fails the connect");
        ScriptedClient first(RegionSelectionMode::FIRST);
        // Three names but two addresses: the name without an address is dropped, as the count of 2
        // below shows.
        first.respond(OperationCode::GetRegions, regionList({u"eu", u"us", u"orphan"}, {u"e", u"u"}));
        EXPECT_EQ(utf8(first.client.getSelectedRegion()), "eu");
        EXPECT_EQ(first.client.getRegions().getSize(), 2u);
        // The application may choose a region in the SELECT mode alone. The refusal is logged with
        // the mode it would need.
        EXPECT_FALSE(first.client.selectRegion(u"us"));
        EXPECT_TRUE(first.listener.logged("RegionSelectionMode::SELECT"));

        ScriptedClient empty(RegionSelectionMode::FIRST);
        // With no region there is nowhere to go, so the connect ends with an error result instead
        // of waiting for a choice.
        empty.respond(OperationCode::GetRegions, regionList({}, {}));
        EXPECT_THAT(empty.listener.take(), ElementsAre("connectResult -3 'no region available' "));
    }
}

}  // namespace
}  // namespace Cloud::Matchmaking
