/*
 * Records what a matchmaking client reports and plays the service's side towards it, so that a
 * test can compare sequences of callbacks as text. The fixture builds its client over a connection
 * made by its own factory. A test feeds in responses and events through the helpers and reads the
 * requests from the connection's record. What the client reports reaches the listener, which turns
 * callbacks into trace lines and keeps debug output in a second list. Emptying the trace between
 * steps limits the next comparison to what came since.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "cloud/matchmaking/Client.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/matchmaking/testing/ScriptedConnection.h"

namespace Cloud::Matchmaking::Testing {

// An array of texts as the service sends one.
inline Common::Object stringArray(std::initializer_list<const char16_t*> texts)
{
    Common::JVector<Common::JString> strings;
    for (const char16_t* text : texts) {
        strings.addElement(text);
    }
    return makeStringArray(strings);
}

// Writes every callback as one line of a trace, and the debug lines apart.
class TraceListener : public Listener {
public:
    // Kept out of the trace, so that the wording or number of log lines cannot upset a comparison
    // of callbacks.
    void debugReturn(int, const Common::JString& line) override { lines.push_back(utf8(line)); }
    void OnConnectionError(int errorCode) override { add("connectionError " + std::to_string(errorCode)); }
    void clientErrorReturn(int errorCode) override { add("clientError " + std::to_string(errorCode)); }
    void OnWarning(int warningCode) override { add("warning " + std::to_string(warningCode)); }
    void serverErrorReturn(int errorCode) override { add("serverError " + std::to_string(errorCode)); }
    void OnPlayerJoined(int playerNumber, const Common::JVector<int>& numbers, const Player* player) override
    {
        // A null player is written as "none", which keeps a join without player data distinct from
        // one whose player has an empty name.
        add("joined " + std::to_string(playerNumber) + " of " + utf8(numbers.toString()) +
            (player != nullptr ? " " + utf8(player->getName()) : " none"));
    }
    void OnPlayerLeft(int playerNumber, bool isInactive) override
    {
        // The suffix appears only for an inactive player: "left 2 inactive" against "left 2".
        add("left " + std::to_string(playerNumber) + (isInactive ? " inactive" : ""));
    }
    void OnCustomEvent(int playerNumber, uint8_t eventCode, const Common::Object& content) override
    {
        // std::to_string takes the uint8_t code as an int, so code 200 is written as "200" and not
        // as a character.
        add("event " + std::to_string(eventCode) + " from " + std::to_string(playerNumber) + " " + utf8(content.toString()));
    }
    void OnConnectResult(int errorCode, const Common::JString& errorString, const Common::JString& cluster) override
    {
        // The quotes keep an empty error string visible as ''.
        add("connectResult " + std::to_string(errorCode) + " '" + utf8(errorString) + "' " + utf8(cluster));
    }
    void OnDisconnected() override { add("disconnected"); }
    void OnCreateRoomResult(int number, const Common::Hashtable& room, const Common::Hashtable& players, int errorCode,
                            const Common::JString& errorString) override
    {
        addResult("createResult", number, room, players, errorCode, errorString);
    }
    void OnJoinOrCreateRoomResult(int number, const Common::Hashtable& room, const Common::Hashtable& players, int errorCode,
                                  const Common::JString& errorString) override
    {
        addResult("joinOrCreateResult", number, room, players, errorCode, errorString);
    }
    void OnJoinRoomResult(int number, const Common::Hashtable& room, const Common::Hashtable& players, int errorCode,
                          const Common::JString& errorString) override
    {
        addResult("joinResult", number, room, players, errorCode, errorString);
    }
    void OnJoinRandomRoomResult(int number, const Common::Hashtable& room, const Common::Hashtable& players, int errorCode,
                                const Common::JString& errorString) override
    {
        addResult("joinRandomResult", number, room, players, errorCode, errorString);
    }
    // Only the code is traced; an expected line cannot check the error string here.
    void OnLeftRoom(int errorCode, const Common::JString&) override { add("leftRoom " + std::to_string(errorCode)); }
    void OnJoinLobbyResult() override { add("joinLobby"); }
    void OnLeaveLobbyResult() override { add("leaveLobby"); }
    void onRoomListUpdate() override { add("roomList"); }
    void OnRoomPropertiesChanged(const Common::Hashtable& properties) override
    {
        add("roomProperties " + utf8(properties.toString()));
    }
    void OnPlayerPropertiesChanged(int number, const Common::Hashtable& properties) override
    {
        add("playerProperties " + std::to_string(number) + " " + utf8(properties.toString()));
    }
    // The second vector is left out of the trace, so a test sees the region names alone.
    void OnAvailableRegions(const Common::JVector<Common::JString>& regions, const Common::JVector<Common::JString>&) override
    {
        add("regions " + utf8(regions.toString()));
    }
    // Traces that a secret came, not its content.
    void OnSecretReceived(const Common::JString&) override { add("secret"); }

    // The trace so far, emptied.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        // Swapping with an empty vector hands the lines over without copying them and leaves the
        // trace empty for the next step. The debug lines stay.
        taken.swap(trace);
        return taken;
    }
    bool logged(const std::string& text) const
    {
        // Matches any part of a line, and searches everything logged since the listener was made,
        // because take() does not clear this list. A text from an earlier step therefore still
        // counts.
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> trace;
    std::vector<std::string> lines;

private:
    void add(const std::string& line) { trace.push_back(line); }
    void addResult(const std::string& name, int number, const Common::Hashtable& room, const Common::Hashtable& players,
                   int errorCode, const Common::JString& errorString)
    {
        // The shared layout of the four room results: name, number, room, players, error code,
        // then the quoted error string. Changing it changes the expected text of all four.
        add(name + " " + std::to_string(number) + " " + utf8(room.toString()) + " " + utf8(players.toString()) + " " +
            std::to_string(errorCode) + " '" + utf8(errorString) + "'");
    }
};

// A client over a scripted connection, with the helpers that play the service's side.
struct ScriptedClient {
    explicit ScriptedClient(uint8_t regionSelectionMode = RegionSelectionMode::SELECT, uint8_t protocol = 0)
        : client(listener, u"1234-5678", u"0.9", protocol, true, regionSelectionMode,
                 [this](Wire::WireListener&, uint8_t) {
                     // The cast that binds the connection member is unchecked and relies on this
                     // factory making a ScriptedConnection and nothing else.
                     return PeerConnectionPtr(Common::MemoryManagement::allocate<ScriptedConnection>());
                 }),
          connection(static_cast<ScriptedConnection&>(client.getPeer().connection()))
    {
        // Takes effect once the client is built; anything logged during its construction went by
        // the earlier level.
        client.getLogger().setDebugOutputLevel(Common::DebugLevel::Warning);
    }

    void respond(uint8_t code, const Wire::Parameters& parameters = Wire::Parameters(), int16_t returnCode = 0,
                 const Common::JString& message = Common::JString());
    void raise(uint8_t code, const Wire::Parameters& parameters = Wire::Parameters())
    {
        // Hands the event directly to the client's handler, without passing through the scripted
        // connection.
        client.onEvent(Wire::EventData(code, parameters));
    }
    // Needs at least one recorded request, since an empty record has no last element.
    const SentRequest& lastSent() const { return connection.sent.back(); }

    // Connects through the name server (SELECT mode, region "eu") to the master server's lobby.
    void connectToLobby(const Common::JString& userName = u"Alice");

    // Members are initialised in this order: the client takes the listener, and the connection is
    // then fetched from the client. Destruction runs backwards, so the listener outlives the
    // client.
    TraceListener listener;
    Client client;
    // Refers to the connection the peer held at construction and does not own it.
    ScriptedConnection& connection;
};

}  // namespace Cloud::Matchmaking::Testing
