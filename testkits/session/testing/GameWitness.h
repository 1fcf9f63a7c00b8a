#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/stage/StageUserParameter.h"
#include "session/SceneGameServer.h"

namespace KwM::Game {
class SWorld;
class World;
}  // namespace KwM::Game

namespace KwM::Scenes {
class SceneGameClient;
}

namespace KwM::Scenes::Testing {

// Watches a hosted game from outside, for tests, fuzzing and soak runs: each game the host
// announces, the world its server built for it, and the state in every batch the host sent; and
// tells whether a peer's client world plays that game. A peer whose world was built for another
// stage, difficulty or setups, whose world was replaced during a game, or whose shared state
// (phase, life, shield, money, wave) after n batches is not the state of the host's n-th batch is
// out of step. Safe to use from the server's thread and the peers' thread at once.
class GameWitness {
public:
    // A message the host sent to its room.
    void HostSent(std::span<const uint8_t> message);
    // The maker, reporting every server world it builds.
    ServerGameMaker Watch(ServerGameMaker maker);
    // Empty while the peer's client world plays the server's game; otherwise what differs.
    std::string Check(const SceneGameClient& peer);

    // Games announced, worlds built and batches sent so far.
    size_t Games() const;
    size_t Builds() const;
    size_t Batches() const;

private:
    struct Shared {
        uint8_t phase = 0;
        int32_t life = 0;
        int32_t shield = 0;
        int32_t money = 0;
        int32_t wave = 0;
        bool operator==(const Shared&) const = default;
    };
    struct Build {
        int32_t stageId = 0;
        int32_t difficulty = 0;
        std::vector<Game::Common::PlayerSetup> setups;
        bool operator==(const Build&) const = default;
    };
    struct Announced {
        int32_t stageId = 0;
        std::optional<Build> built;
        std::vector<Shared> states;
    };
    struct Seen {
        const Game::World* world = nullptr;
        size_t game = 0;
        Build build;
    };

    void ServerBuilt(const Game::SWorld& world);
    static Build BuildOf(const Game::World& world);
    static std::string Describe(const Shared& state);

    mutable std::mutex lock;
    std::vector<Announced> games;
    size_t builds = 0;
    size_t batches = 0;
    std::map<const SceneGameClient*, Seen> seen;
};

}  // namespace KwM::Scenes::Testing
