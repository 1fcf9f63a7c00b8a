#pragma once

#include <cstdint>

#include "cloud/common/BaseListener.h"
#include "cloud/common/Dictionary.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/JVector.h"
#include "cloud/matchmaking/LobbyStats.h"

namespace Cloud::Matchmaking {

class Player;

// How the matchmaking client reports to the application. Every callback runs inside the client's
// service, on the thread that services it; none may delete the client. The debug lines of the
// client and its peer arrive through debugReturn. The five result arguments of the room results
// are: the local player's number, the room's and the players' custom properties, an error code
// (0 for success) and its text; a failure reported on the master server carries number 0 and
// empty tables.
class Listener : public virtual Common::BaseListener {
public:
    // Status 1023, 1026 or 1039 to 1043, before the client's state changes.
    virtual void OnConnectionError(int errorCode) = 0;
    virtual void clientErrorReturn(int errorCode) = 0;
    virtual void OnWarning(int warningCode) = 0;
    // Status -1 or -2; and the return code of a raised event the server refused, whose content
    // then reached nobody.
    virtual void serverErrorReturn(int errorCode) = 0;
    virtual void OnPlayerJoined(int playerNumber, const Common::JVector<int>& playerNumbers, const Player* player) = 0;
    virtual void OnPlayerLeft(int playerNumber, bool isInactive) = 0;
    // Every event the client does not handle itself; sender 0 when the event names none.
    virtual void OnCustomEvent(int playerNumber, uint8_t eventCode, const Common::Object& content) = 0;
    // The first arrival on a master server (0, "", cluster), or a failure on the way in.
    virtual void OnConnectResult(int errorCode, const Common::JString& errorString, const Common::JString& cluster) = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnCreateRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                    const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString) = 0;
    virtual void OnJoinOrCreateRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                          const Common::Hashtable& playerProperties, int errorCode,
                                          const Common::JString& errorString) = 0;
    virtual void OnJoinRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                  const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString) = 0;
    virtual void OnJoinRandomRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                        const Common::Hashtable& playerProperties, int errorCode,
                                        const Common::JString& errorString) = 0;
    // Back on the master server after leaving a room.
    virtual void OnLeftRoom(int errorCode, const Common::JString& errorString) = 0;
    virtual void OnJoinLobbyResult() = 0;
    virtual void OnLeaveLobbyResult() = 0;

    virtual void OnFindFriendsResult() {}
    virtual void OnLobbyStatsResult(const Common::JVector<LobbyStatsResponse>&) {}
    virtual void OnWebRpcResult(int, const Common::JString&, const Common::JString&, int,
                                const Common::Dictionary<Common::Object, Common::Object>&)
    {
    }
    virtual void onRoomListUpdate() {}
    virtual void OnRoomPropertiesChanged(const Common::Hashtable&) {}
    virtual void OnPlayerPropertiesChanged(int, const Common::Hashtable&) {}
    virtual void OnAppStatsUpdate() {}
    virtual void OnLobbyStatsUpdate(const Common::JVector<LobbyStatsResponse>&) {}
    virtual void OnCacheSliceChanged(int) {}
    virtual void OnCustomAuthenticationStep(const Common::Dictionary<Common::JString, Common::Object>&) {}
    // The region list, when the client lets the application choose (then selectRegion).
    virtual void OnAvailableRegions(const Common::JVector<Common::JString>&, const Common::JVector<Common::JString>&) {}
    virtual void OnSecretReceived(const Common::JString&) {}
};

}  // namespace Cloud::Matchmaking
