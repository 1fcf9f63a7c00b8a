#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/server/SWorld.h"
#include "session/NetworkCommands.h"
#include "session/SceneGameClient.h"
#include "session/testing/GameWitness.h"
#include "session/testing/LocalRoom.h"
#include "session/testing/ManualClock.h"

namespace KwM::Scenes::Testing {

// The stage loaders of a generated data tree, and the server game with the game's own kinds.
std::shared_ptr<Game::Common::StageCallback> StageFilesUnder(const std::string& dataDirectory);
ServerGameMaker DemoServerGames();
// Loads the demo parameters once, opens the demo stages in the save data (so every peer can
// choose them) and points the save data at a file of its own. False when the data tree has none.
bool PrepareDemoData(const std::string& dataDirectory);

// A session that plays the demo data's stages, connected, and hosting (the room's first stage is
// kFirstStage of HostedRoom) or joining through the transport the settings make; its client worlds
// get the stand-in kinds, and the worlds its server builds are reported to the witness.
std::unique_ptr<SceneGameClient> StartDemoSession(SceneGameClient::Settings settings, const std::string& dataDirectory,
                                                  GameWitness& witness, bool hosting);

// What an honest player does with its session's world: ends each conversation, starts each wave,
// and goes back to the room once a result has been shown. lastPhase is the phase it last saw.
void PlayAsAPlayer(SceneGameClient& session, uint8_t& lastPhase);

// A hosted room in one process, for tests and fuzzing: the host's session and an honest guest's
// session over a LocalRoom, playing the demo data's stages on the real server world, watched by a
// GameWitness that sees everything the host sends. The server ticks when the caller says, so a run
// is the same every time. Members that are no session (such as a hostile peer) enter and leave as
// the caller says.
class HostedRoom {
public:
    static constexpr int32_t kFirstStage = MakeStageId(u'F', 2, 1);

    explicit HostedRoom(const std::string& dataDirectory);
    ~HostedRoom();
    HostedRoom(const HostedRoom&) = delete;
    HostedRoom& operator=(const HostedRoom&) = delete;

    // Both sessions are in the room.
    bool IsOpen() const;
    // One frame: the server ticks once, then each session updates, and the honest players do what
    // a player does (end conversations, start waves, return to the room after a result).
    void Frame();
    void Frames(int count);
    // The host's or the guest's game hangs for the frames, as a busy machine's does: its session
    // hears and says nothing, while the host's server ticks on.
    void Stall(bool host, int frames) { (host ? hostStall : guestStall) = frames; }
    // The host starts a game (as the offline start does).
    void StartGame();
    // Whether the host starts a game by itself once the room has stood idle for a while; a run of
    // the ready countdown turns that off.
    void StartWhenIdle(bool starts) { startWhenIdle = starts; }
    // The host's or the guest's stage files are damaged from now on, or sound again.
    void DamageStageFiles(bool atHost, bool damaged);
    // The running game is lost on the host's server, as when its life runs out; false when no
    // game runs.
    bool LoseGame();

    // A member that is no session; it sends the setup an honest peer sends on entering.
    int32_t Enter();
    void Post(int32_t memberId, const std::vector<uint8_t>& bytes) { room->Post(memberId, bytes); }
    void Leave(int32_t memberId) { room->Leave(memberId); }

    int32_t HostId() const { return room->HostId(); }
    // The guest's member id; -1 before it is in the room.
    int32_t GuestId() const;
    SceneGameClient& Host() { return *host; }
    SceneGameClient& Guest() { return *guest; }
    LocalRoom& Room() { return *room; }
    GameWitness& Witness() { return witness; }
    // The sessions' clock: a server tick paces it a frame on; the caller may move it further.
    ManualClock& Clock() { return *clock; }

    // Empty while all holds: the host still hosts, both peers play the server's game, and what the
    // peers keep stays bounded; otherwise what does not.
    std::string Trouble();

private:
    std::unique_ptr<SceneGameClient> MakeSession(bool hosting, const std::string& dataDirectory);

    std::shared_ptr<LocalRoom> room = LocalRoom::Make();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    GameWitness witness;
    std::unique_ptr<SceneGameClient> host;
    std::unique_ptr<SceneGameClient> guest;
    std::shared_ptr<Game::Common::StageCallback> hostLoaders;
    std::shared_ptr<Game::Common::StageCallback> guestLoaders;
    // The server world of the host's last game.
    ReferencePtr<Game::SWorld> serverWorld;
    std::function<bool(std::vector<uint8_t>&, uint32_t)> sound;
    std::map<const SceneGameClient*, uint8_t> phases;
    bool startWhenIdle = true;
    int idleFrames = 0;
    int hostStall = 0;
    int guestStall = 0;
};

}  // namespace KwM::Scenes::Testing
