#pragma once

#include <cstdint>

#include "cloud/common/JVector.h"
#include "cloud/common/ValueObject.h"
#include "cloud/matchmaking/Client.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/wire/OperationResponse.h"

namespace Cloud::Matchmaking::Testing {

// The service's side of a client's journey over a ScriptedConnection, each answer given at once.

inline void respond(Client& client, uint8_t code, const Wire::Parameters& parameters = Wire::Parameters(),
                    int16_t returnCode = 0, const Common::JString& message = Common::JString())
{
    Wire::OperationResponse response(code, returnCode);
    response.setDebugMessage(message);
    response.getParameters() = parameters;
    client.onOperationResponse(response);
}

// The connection to one server closes, the one to the next opens, and the next accepts the client's
// secret.
inline void arriveAtNextServer(Client& client)
{
    client.onStatusChanged(1025);
    client.onStatusChanged(1024);
    respond(client, OperationCode::Authenticate);
}

// From the connect of a client in RegionSelectionMode::SELECT through the name server (one region,
// "eu") to the master server's lobby; false when the client refused a step.
inline bool walkToLobby(Client& client, const Common::JString& userName = u"Alice")
{
    namespace P = ParameterCode;
    using Common::JString;
    using Common::ValueObject;
    if (!client.connect(AuthenticationValues(), userName, u"ns.example")) {
        return false;
    }
    client.onStatusChanged(1024);
    client.onStatusChanged(1048);
    Common::JVector<JString> regions;
    regions.addElement(u"eu");
    Common::JVector<JString> addresses;
    addresses.addElement(u"eu.example:5055");
    Wire::Parameters listed;
    listed.put(P::Region, makeStringArray(regions));
    listed.put(P::Address, makeStringArray(addresses));
    respond(client, OperationCode::GetRegions, listed);
    if (!client.selectRegion(u"eu")) {
        return false;
    }
    Wire::Parameters granted;
    granted.put(P::Secret, ValueObject<JString>(JString(u"token-1")));
    granted.put(P::Address, ValueObject<JString>(JString(u"master.example:5055")));
    granted.put(P::Cluster, ValueObject<JString>(JString(u"c1")));
    respond(client, OperationCode::Authenticate, granted);
    arriveAtNextServer(client);
    respond(client, OperationCode::JoinLobby);
    return client.getState() == ClientState::InLobby;
}

// After the client asked the master server to create or join a room: the master server sends it to
// the game server, where it enters as player `number` among `players`.
inline void walkIntoRoom(Client& client, int number, const Common::JVector<int>& players)
{
    namespace P = ParameterCode;
    using Common::JString;
    using Common::ValueObject;
    Wire::Parameters sent;
    sent.put(P::Address, ValueObject<JString>(JString(u"game.example:5055")));
    sent.put(P::RoomName, ValueObject<JString>(JString(u"Room-7")));
    respond(client, OperationCode::CreateRoom, sent);
    arriveAtNextServer(client);
    Wire::Parameters entered;
    entered.put(P::PlayerNumber, ValueObject<int>(number));
    entered.put(P::ActorList,
                makeIntArray(players.getSize() > 0 ? &players[0] : nullptr, static_cast<int>(players.getSize())));
    respond(client, OperationCode::CreateRoom, entered);
}

}  // namespace Cloud::Matchmaking::Testing
