/*
 * Turns the online session's state, polled once per update, into callbacks for the lounge and ends
 * waits that last too long. Update first compares the state with the last one seen, then counts
 * the wait, and only then lets the sessions run, so a change made in a session's own update is
 * reported one update later. The session is fetched from its slot each time and not kept;
 * creating, joining and refreshing need it to be connected.
 */
#include "online/OnlineLoungeModel.h"

#include <cstdio>

#include "data/SaveData.h"
#include "online/LoungeRoomList.h"
#include "session/OnlineRoomModel.h"
#include "session/SessionSlots.h"
#include "session/network/RoomName.h"

namespace KwM::Scenes {

namespace {

std::optional<std::u16string> HashOf(const std::optional<std::u16string>& password)
{
    // Only an absent password skips the hash; an empty string is still passed on to it.
    if (!password) {
        return std::nullopt;
    }
    return Network::HashRoomPassword(*password);
}

// The online session when it can create or join a room.
SceneGameClient* ConnectedSession()
{
    SceneGameClient* session = GetOnlineSession();
    return session != nullptr && session->GetState() == kClientConnected ? session : nullptr;
}

}  // namespace

OnlineLoungeModel::OnlineLoungeModel()
{
    hadSession_ = GetOnlineSession() != nullptr;
}

std::u16string OnlineLoungeModel::GetAppKey() { return kRoomApplicationKey; }
std::u16string OnlineLoungeModel::GetVersionKey() { return kRoomVersionKey; }

void OnlineLoungeModel::Update()
{
    FollowState();
    GiveUpLongWait();
    if (SceneGameClient* offline = GetOfflineSession()) {
        offline->Update();
    }
    if (SceneGameClient* online = GetOnlineSession()) {
        online->Update();
    }
}

void OnlineLoungeModel::FollowState()
{
    const SceneGameClient* session = GetOnlineSession();
    // A missing session reports nothing and leaves lastState_ as it was, so the comparison goes on
    // from there once a session is back.
    if (session == nullptr || session->GetState() == lastState_) {
        return;
    }
    const int32_t previous = lastState_;
    const int32_t state = session->GetState();
    lastState_ = state;
    if (state == kClientDisconnected) {
        // Going from connecting to disconnected is a failed attempt. Any other earlier state
        // counts as a lost connection, even kNoState on the first update.
        RunCallback(previous == kClientConnecting ? OnConnectFailed : OnDisconnected);
    } else if (state == kClientConnected) {
        // Refreshed before the callbacks, so they already find the new list in roomList.
        RefreshRoomList();
        if (previous == kClientEntering) {
            RunCallback(OnEnterRoomFailed);
        }
    }
    RunCallback(OnStateChanged, state);
}

void OnlineLoungeModel::GiveUpLongWait()
{
    SceneGameClient* session = GetOnlineSession();
    // A missing session counts as kNoState, which resets the count and leaves at the check below.
    const int32_t state = session != nullptr ? session->GetState() : kNoState;
    if (state != waitingState_) {
        waitingState_ = state;
        waitingUpdates_ = 0;
    }
    if (state != kClientConnecting && state != kClientEntering && state != kClientLeaving) {
        return;
    }
    // A host that left before it sent the room never will: no need to wait for it.
    const bool hostGone = state == kClientEntering && session->IsHostLeft();
    // With the limit of 1800, updates 1 to 1800 in one state pass and the 1801st gives up; a host
    // that has left ends the wait at once.
    if (++waitingUpdates_ <= waitLimit_ && !hostGone) {
        return;
    }
    if (state == kClientConnecting || state == kClientLeaving) {
        std::fprintf(stderr, state == kClientConnecting ? "Lounge: the room service did not answer in time\n"
                                                        : "Lounge: the room service did not let the room go in time\n");
        // lastState_ stays untouched here, so the next FollowState sees the disconnection and
        // picks the callback by the state that was given up.
        session->DisconnectAndWait();
    } else {
        // A host that never sends the room would otherwise keep the lounge entering for good.
        std::fprintf(stderr, hostGone ? "Lounge: the room's host left before it sent the room\n"
                                      : "Lounge: the room's host did not answer in time\n");
        session->AbandonEntering();
        // Reported here, once: the way back to connected no longer comes from entering.
        lastState_ = kClientLeaving;
        RunCallback(OnEnterRoomFailed);
    }
}

void OnlineLoungeModel::RefreshRoomList()
{
    if (const SceneGameClient* session = ConnectedSession()) {
        roomList = session->GetRoomList();
        // Arranges the model's own copy, so a room index counts in this list and not in the
        // session's.
        ArrangeLoungeRooms(roomList);
    }
}

bool OnlineLoungeModel::CreateRoom(const std::u16string& name, const std::optional<std::u16string>& password)
{
    SceneGameClient* session = ConnectedSession();
    if (session == nullptr) {
        return false;
    }
    const auto fullName = Network::MakeRoomName(name, GetAppKey(), GetVersionKey(), HashOf(password));
    if (!session->HostRoom(fullName, SavedStageId())) {
        return false;
    }
    // Reached only once the session has accepted the room; the create-room dialog fills its boxes
    // from these fields the next time.
    auto& save = SaveData::Instance();
    save.roomName = name;
    save.roomPassword = password.value_or(u"");
    save.Save();
    return true;
}

bool OnlineLoungeModel::JoinRoom(int32_t index, const std::optional<std::u16string>& password)
{
    SceneGameClient* session = ConnectedSession();
    if (session == nullptr || index < 0 || static_cast<size_t>(index) >= roomList.size()) {
        return false;
    }
    const Network::RoomInfo& room = roomList[static_cast<size_t>(index)];
    return session->JoinRoom(
        Network::JoinRoomFields(room.name, GetAppKey(), GetVersionKey(), room.roomId, HashOf(password)));
}

}  // namespace KwM::Scenes
