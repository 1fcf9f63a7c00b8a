#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/player/SkillTotals.h"
#include "model/testing/KindHarness.h"

namespace KwM::Game::Testing {

// One player playing the kind, on the demo data with the test's own values on top.
inline KindHarness::Setup OneHeroine(uint8_t kind, std::vector<std::pair<std::u16string, float>> values)
{
    KindHarness::Setup setup;
    setup.heroines = {kind};
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = std::move(values);
    return setup;
}

// A kind's tests with its heroine placed at (kHeroineX, kHeroineZ) facing east.
class OneHeroineTest : public ::testing::Test {
protected:
    explicit OneHeroineTest(const KindHarness::Setup& setup) : game(setup)
    {
        game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    }

    // Fires the attack once every enemy is mirrored, with gauge enough for two Spells.
    void FireWhenSynced(int32_t type)
    {
        game.SetSpellGauge(200.0f);
        ASSERT_TRUE(game.Sync());
        ASSERT_TRUE(game.Fire(0, type));
    }

    KindHarness game;
};

}  // namespace KwM::Game::Testing
