#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "session/SceneGameClient.h"

namespace KwM::Scenes {

// The stage being played: set by the story stage select before the offline session starts, and by
// an online game's start.
struct StageInPlay {
    uint16_t routeLetter = u'F';
    int32_t chapter = 1;
    int32_t difficulty = 1;
    bool clearedBefore = false;
};

// How the server of every session this process hosts builds its game. Set once at start-up; the
// sessions load stage files through the process's stage callback.
void SetServerGameMaker(ServerGameMaker maker);
// Kinds that every client world this process's sessions build gets beside the game's own,
// registered into its generator as the world is built: the game registers none; tests add their
// own test kinds. Set once at start-up.
void SetClientKindsMaker(std::function<void(Game::Generator&)> maker);
StageInPlay& CurrentStageInPlay();
// The stage id of the stage last chosen on the story stage select, as the save data keeps it: the
// first stage of every room this process hosts, the offline one and a new online one alike.
int32_t SavedStageId();
// The name this player goes by in rooms: the process's player name, chosen at start-up.
std::u16string GetPlayerName();

SceneGameClient* GetOfflineSession();
SceneGameClient* GetOnlineSession();

// How long StartOfflineSession waits for the game to be ready before it gives up.
inline constexpr std::chrono::milliseconds kOfflineStartLimit{15000};
void SetOfflineStartLimit(std::chrono::milliseconds limit);
// The clock of the sessions made from now on: the steady clock unless set.
void SetSessionClock(std::shared_ptr<SessionClock> clock);

// Starts the offline session and blocks until its client world is built for the stage in play.
// False when an offline session exists already (it is left alone), or when the new one cannot
// connect, host or start the game in time (it is closed and its slot emptied).
bool StartOfflineSession();
// Makes the online session and begins connecting without waiting.
bool StartOnlineSession();
// The stage in play becomes the online room's choice; every online game counts as cleared before.
void CopyOnlineStageChoice();
// Closes and deletes the online session, then the offline one.
void ShutdownSessions();
// Closes and deletes the online session (leaving the online mode); nothing when there is none.
void CloseOnlineSession();
// Closes and deletes the offline session (the end of a story battle).
void CloseOfflineSession();
bool IsOnlineOnly();

}  // namespace KwM::Scenes
