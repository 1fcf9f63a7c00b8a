#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/stage/StageUserParameter.h"
#include "model/testing/KindHarness.h"

// The floors through the kind harness: one player on the demo values, whose first trap slot holds
// the floor under test, with money to spare, and still enemies put on the floor's tile.
namespace KwM::Game::Testing {

// The centre of a field tile.
constexpr float TileCentre(int32_t tile) { return 32.0f * static_cast<float>(tile) + 16.0f; }

// A ground tile well clear of the entrance and the goal.
constexpr float kFloorX = TileCentre(7);
constexpr float kFloorZ = TileCentre(3);

class FloorTest : public ::testing::Test {
protected:
    static constexpr int32_t kMoney = 5000;

    FloorTest() { game.SetMoney(kMoney); }

    // Buys the floor of the kind with the slot's levels at the point, as player 0 does.
    STrap* Buy(uint8_t kind, const Common::TrapLevels& levels = {}, float x = kFloorX, float z = kFloorZ)
    {
        game.SetTrapSlot(0, 0, kind, levels);
        return game.BuyTrap(0, 0, x, z);
    }

    // A still enemy on the server, mirrored on the client.
    DummyEnemy& Walker(float x = kFloorX, float z = kFloorZ)
    {
        DummyEnemy& enemy = game.AddEnemy(x, z);
        EXPECT_TRUE(game.Sync());
        return enemy;
    }

    // One floor a tile along row `tileZ`, each with its own still enemy that `prepare` sets up, for
    // the chances: every floor draws for its own walker. The walkers stay held after they die.
    template <class Prepare>
    std::vector<ReferencePtr<DummyEnemy>> FloorsWithWalkers(uint8_t kind, const Common::TrapLevels& levels,
                                                            int32_t tileZ, Prepare prepare)
    {
        std::vector<ReferencePtr<DummyEnemy>> walkers;
        for (int32_t tileX = 3; tileX <= 16; ++tileX) {
            DummyEnemy& walker = game.AddEnemy(TileCentre(tileX), TileCentre(tileZ));
            prepare(walker);
            walkers.push_back(ReferencePtr<DummyEnemy>::Share(&walker));
            EXPECT_NE(Buy(kind, levels, TileCentre(tileX), TileCentre(tileZ)), nullptr) << tileX;
        }
        return walkers;
    }

    KindHarness game{{.heroines = {0}, .dataDirectory = KW_DEMO_DATA_DIR, .parameters = {}}};
};

}  // namespace KwM::Game::Testing
