#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "model/demo/StageScene.h"
#include "model/stage/Stage.h"

namespace KwM::Game::Demo {

// A crowded wave on a walled 64 x 64 field, driven as the server session drives a world: 300
// walking enemies, 60 tower traps on wall posts, 4 heroines steered by their clients and 300
// bullets. Fallen enemies and spent bullets are replaced between ticks, so the load stays full.
// For the tick benchmark and the test that pins what a crowded game does.
class CrowdedWave {
public:
    static constexpr size_t kEnemies = 300;
    static constexpr size_t kTraps = 60;
    static constexpr int32_t kHeroines = 4;
    static constexpr size_t kBullets = 300;

    // How missing enemies come: all in one tick (a wave that spawns together), or at most a
    // sixtieth of the crowd a tick (the crowd arrives over a second).
    enum class Arrival { kTogether, kOverASecond };

    // With `crowded` false the field starts without enemies, and the first Refill puts the whole
    // crowd down at once, as a stage's wave event does within a tick.
    explicit CrowdedWave(Arrival arrival, bool crowded = true);
    CrowdedWave(const CrowdedWave&) = delete;
    CrowdedWave& operator=(const CrowdedWave&) = delete;

    // What the clients send for the next tick: each heroine's state every third step and an
    // attack now and then, as the heroines walk circles round their start points.
    CommandList ClientCommands() const;
    // One tick with the commands received for it; every sixth tick also encodes the collected
    // state into the batch that goes to the peers.
    void Tick(const CommandList& received);
    // Between ticks: replaces fallen enemies (as the arrival says) and spent bullets, and keeps
    // the life full so that the wave never fails.
    void Refill();

    size_t Count(ObjectType type) const;
    // The encoded bytes of the last state batch.
    const std::vector<uint8_t>& LastBatch() const { return batch; }
    int32_t Ticks() const { return scene.Ticks(); }

private:
    static SceneSetup Setup();
    std::vector<Common::StagePoint> Posts() const;
    void ReplaceBullets();
    float Random() { return distribution(engine); }

    ReferencePtr<Common::Stage> stage;
    StageScene scene;
    Arrival arrival;
    std::vector<uint8_t> batch;
    std::mt19937 engine{1};
    std::uniform_real_distribution<float> distribution{0.0f, 1.0f};
};

}  // namespace KwM::Game::Demo
