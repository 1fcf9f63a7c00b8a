#include <gtest/gtest.h>

#include "MinimapFixtures.h"
#include "model/demo/CrowdedWave.h"

namespace KwM::Game::Demo {
namespace {

// Every state batch of a crowded game, folded into one value: any change to what the world does
// (a path, a step, a hit, a spawn) changes some position or HP in some batch. A kind that gets its
// own class changes the game too: the values are recorded again then, after checking that the
// world's code alone, without the new kind, still gives the old ones.
uint64_t PlayAndFingerprint(CrowdedWave::Arrival arrival, int32_t ticks)
{
    CrowdedWave wave(arrival);
    uint64_t fingerprint = 0;
    for (int32_t tick = 0; tick < ticks; ++tick) {
        wave.Tick(wave.ClientCommands());
        if (wave.Ticks() % StageScene::kStateInterval == 0)
            fingerprint = fingerprint * 31 + Testing::Fingerprint(wave.LastBatch());
        wave.Refill();
    }
    return fingerprint;
}

TEST(CrowdedWave, ThreeThousandTicksGiveTheRecordedBatches)
{
    // The kinds read their values from the process's table, which other tests fill too.
    ASSERT_TRUE(LoadDemoParameters(KW_DEMO_DATA_DIR));
    const struct {
        CrowdedWave::Arrival arrival;
        uint64_t fingerprint;
    } cases[] = {
        {CrowdedWave::Arrival::kTogether, 0x83567a9693745057u},
        {CrowdedWave::Arrival::kOverASecond, 0xa46c0e8cbe6c27deu},
    };
    for (const auto& c : cases) {
        const uint64_t fingerprint = PlayAndFingerprint(c.arrival, 3000);
        EXPECT_EQ(fingerprint, c.fingerprint) << std::hex << fingerprint;
    }
}

}  // namespace
}  // namespace KwM::Game::Demo
