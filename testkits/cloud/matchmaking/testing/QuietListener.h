/*
 * Gives each callback below an empty body, so that a derived class writes out only the reports it
 * wants to check. Nothing is stored or forwarded, so a report that is not overridden leaves no
 * trace: a test that expects a callback to stay silent has to override it to notice a call.
 */
#pragma once

#include "cloud/matchmaking/Listener.h"

namespace Cloud::Matchmaking::Testing {

// Hears every report of the client and does nothing with it; a test, benchmark or fuzz target
// overrides what it watches.
class QuietListener : public Listener {
public:
    // The override on each callback makes the compiler reject a signature that no longer matches
    // the base, instead of adding an unrelated function that is not called through Listener.
    void debugReturn(int, const Common::JString&) override {}
    void OnConnectionError(int) override {}
    void clientErrorReturn(int) override {}
    void OnWarning(int) override {}
    void serverErrorReturn(int) override {}
    void OnPlayerJoined(int, const Common::JVector<int>&, const Player*) override {}
    void OnPlayerLeft(int, bool) override {}
    void OnCustomEvent(int, uint8_t, const Common::Object&) override {}
    void OnConnectResult(int, const Common::JString&, const Common::JString&) override {}
    void OnDisconnected() override {}
    void OnCreateRoomResult(int, const Common::Hashtable&, const Common::Hashtable&, int,
                            const Common::JString&) override
    {}
    void OnJoinOrCreateRoomResult(int, const Common::Hashtable&, const Common::Hashtable&, int,
                                  const Common::JString&) override
    {}
    void OnJoinRoomResult(int, const Common::Hashtable&, const Common::Hashtable&, int, const Common::JString&) override
    {}
    void OnJoinRandomRoomResult(int, const Common::Hashtable&, const Common::Hashtable&, int,
                                const Common::JString&) override
    {}
    void OnLeftRoom(int, const Common::JString&) override {}
    void OnJoinLobbyResult() override {}
    void OnLeaveLobbyResult() override {}
};

}  // namespace Cloud::Matchmaking::Testing
