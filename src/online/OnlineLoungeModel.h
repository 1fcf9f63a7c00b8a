#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/network/RoomInfo.h"

namespace KwM::Scenes {

// What the online lounge shows of the online session: it follows the session's state once a frame
// and reports the changes through four callbacks, keeps the lounge's filtered and sorted room list,
// and creates and joins rooms through the session. Its update also keeps both sessions running
// while the lounge is shown. Main thread only; every callback runs inside Update.
class OnlineLoungeModel {
public:
    // A session that stays connecting, entering a room or leaving one this many updates (30 s at
    // 60 frames a second) is given up: a connection is disconnected, which reports a failed
    // connection; an entry leaves the room and reports a failed entry; a leave that the room
    // service never answers is disconnected, which reports the end of the connection.
    static constexpr int32_t kWaitLimitUpdates = 30 * 60;

    OnlineLoungeModel();
    virtual ~OnlineLoungeModel() = default;

    static std::u16string GetAppKey();
    static std::u16string GetVersionKey();

    void Update();
    // Only while the online session is connected in no room.
    void RefreshRoomList();
    // True when the session took the request; an accepted room's name and password are remembered.
    bool CreateRoom(const std::u16string& name, const std::optional<std::u16string>& password);
    // False as well for an index outside the room list.
    bool JoinRoom(int32_t index, const std::optional<std::u16string>& password);

    // An online session was in its slot when the model was made: connected, leaving a room, or a game
    // still handing it back to its room. The lounge then starts none of its own.
    bool HadSession() const { return hadSession_; }
    void SetWaitLimit(int32_t updates) { waitLimit_ = updates; }

    std::vector<Network::RoomInfo> roomList;
    // A callback may empty any of them, itself included, while it runs.
    std::function<void(int32_t state)> OnStateChanged;
    std::function<void()> OnConnectFailed;
    std::function<void()> OnDisconnected;
    std::function<void()> OnEnterRoomFailed;

private:
    void FollowState();
    void GiveUpLongWait();

    // No session state has this value, so the first update reports whatever state it finds.
    static constexpr int32_t kNoState = 7;
    int32_t lastState_ = kNoState;
    bool hadSession_ = false;
    int32_t waitingState_ = kNoState;
    int32_t waitingUpdates_ = 0;
    int32_t waitLimit_ = kWaitLimitUpdates;
};

}  // namespace KwM::Scenes
