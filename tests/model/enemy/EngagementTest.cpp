// An enemy engaged with a heroine, chasing her or in the delay or the recovery of a blow, keeps to
// its engagement whenever its path is searched again (traps bought or sold then), for every kind
// that chases.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "model/common/KindTable.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/trap/SBarricade.h"

namespace KwM::Game {
namespace {

// An open field of 16 x 7 tiles walled round; the enemy starts at the centre of tile (3, 3) and
// the heroine stands still 112 units east of it, on its way to the goal.
constexpr float EngagementTileCentre(int32_t tile)
{
    return 32.0f * static_cast<float>(tile) + 16.0f;
}
constexpr int32_t kFieldWidth = 16;
constexpr int32_t kFieldHeight = 7;
constexpr float kHeroineEast = 112.0f;
// Long enough for every kind to engage her more than once.
constexpr int32_t kTicks = 700;
// The column of barricades that shuts the way to the goal, east of the heroine.
constexpr int32_t kWallColumn = 12;

// The enemy tick by tick: its state and target after each tick and the ticks of its blows (a
// slot's cool-down starting). The trace ends when it leaves the world.
struct Trace {
    std::vector<int32_t> states;
    std::vector<int32_t> targets;  // object ids, -1 for none
    std::vector<int32_t> blows;

    bool EngagedAfter(int32_t tick) const
    {
        return tick >= 0 && tick < static_cast<int32_t>(states.size()) && states[tick] != SEnemy::kWalking;
    }
    // The first tick at whose start the enemy is engaged (chasing or attacking), or -1.
    int32_t FirstEngagedTick() const
    {
        for (int32_t tick = 1; tick < static_cast<int32_t>(states.size()); ++tick) {
            if (EngagedAfter(tick - 1)) return tick;
        }
        return -1;
    }
    // The tick at whose start the engagement going on at the start of `tick` is over (the enemy
    // walks again), or the end of the trace.
    int32_t EngagementEnd(int32_t tick) const
    {
        while (EngagedAfter(tick - 1)) ++tick;
        return tick;
    }
};

class Encounter {
public:
    explicit Encounter(uint8_t kind) : scene_(*stage_, Demo::SceneSetup{.heroines = {0}})
    {
        // The heroine comes onto the field with the first tick, which also starts the preparation.
        scene_.Tick();
        SWorld& world = scene_.World();
        for (const ReferencePtr<SObject>& object : scene_.Field().Group(kObjectHeroine)) {
            if (object) heroine_ = static_cast<SPlayer*>(object.get());
        }
        enemy_ = world.GetGenerator()->serverEnemies.Create(kind);
        if (heroine_ == nullptr || !enemy_ ||
            !world.SpawnEnemyNear(enemy_.get(), EngagementTileCentre(3), EngagementTileCentre(3), -1, 0.0f)) {
            enemy_ = nullptr;
            return;
        }
        enemy_->routeIndex = 0;
        // A named boss stops the world for its cut-in and is cleared out once the world sees no
        // boss of the stage's: neither is this test's.
        world.bossCutin = false;
        world.bossWatch = false;
        heroine_->invincible = true;
        world.PutUnit(*heroine_, enemy_->x + kHeroineEast, enemy_->z, 0.0f);
        world.AddPoints(1000, false);
    }

    SEnemy* Enemy() const { return enemy_.get(); }

    // Plays until the tick `until` (or the enemy leaves). The enemy's path is searched at the
    // start of each tick for which `searches` holds, barricades shut the way to the goal at the
    // start of the tick `shutAt` (never when negative).
    Trace Play(int32_t until, const std::function<bool(int32_t tick, const SEnemy&)>& searches = {},
               int32_t shutAt = -1)
    {
        Trace trace;
        for (int32_t tick = 0; tick < until && enemy_ && enemy_->GetWorld() != nullptr; ++tick) {
            if (tick == shutAt) ShutTheWay();
            if (searches && searches(tick, *enemy_)) {
                enemy_->pathRequest = true;
                enemy_->pathSearchDelay = 0;
            }
            const auto coolDowns = enemy_->coolDowns;
            scene_.Tick();
            trace.states.push_back(enemy_->GetState());
            trace.targets.push_back(enemy_->GetTarget() != nullptr ? enemy_->GetTarget()->objectId : -1);
            for (size_t slot = 0; slot < coolDowns.size(); ++slot) {
                if (enemy_->coolDowns[slot] > coolDowns[slot]) trace.blows.push_back(tick);
            }
        }
        return trace;
    }

private:
    // Barricades bought across the field, east of the heroine: there is no way to the goal.
    void ShutTheWay()
    {
        SWorld& world = scene_.World();
        for (int32_t z = 1; z < kFieldHeight - 1; ++z) {
            const ReferencePtr<STrap> wall = world.GetGenerator()->serverTraps.Create(KwM::Trap::SBarricade::kKind);
            EXPECT_TRUE(
                world.PlaceTrap(wall.get(), EngagementTileCentre(kWallColumn), EngagementTileCentre(z), 1.0f, 0.0f));
        }
    }

    ReferencePtr<Common::Stage> stage_ = Demo::MakeWalledField(kFieldWidth, kFieldHeight);
    Demo::StageScene scene_;
    SPlayer* heroine_ = nullptr;
    ReferencePtr<SEnemy> enemy_;
};

// With the game's values for every kind.
class EngagementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR)); }
};

// The first tick at which two traces differ up to `until` (the trace's end included), or -1.
int32_t FirstDifference(const Trace& a, const Trace& b, int32_t until)
{
    const auto upTo = [until](const std::vector<int32_t>& blows) {
        std::vector<int32_t> kept;
        for (const int32_t tick : blows) {
            if (tick < until) kept.push_back(tick);
        }
        return kept;
    };
    for (int32_t tick = 0; tick < until; ++tick) {
        const bool inA = tick < static_cast<int32_t>(a.states.size());
        const bool inB = tick < static_cast<int32_t>(b.states.size());
        if (inA != inB) return tick;
        if (!inA) break;
        if (a.states[tick] != b.states[tick] || a.targets[tick] != b.targets[tick]) return tick;
    }
    return upTo(a.blows) == upTo(b.blows) ? -1 : until;
}

bool Engaged(int32_t, const SEnemy& enemy)
{
    return enemy.GetState() != SEnemy::kWalking;
}

// Every kind the stage waves send that looks for targets at all engages the heroine on its way,
// and its path searched at the start of every tick at which it is engaged (chasing her, or in the
// delay before a blow or the recovery after it) leaves each engagement as it was: it keeps its
// target and strikes at the same ticks as with no search, and the first search that did not would
// part its walk from the unsearched one there. With the way open it walks as though there had been
// no search to the goal or the end of the play; with the way shut by barricades bought as its first
// engagement begins, it may walk elsewhere afterwards, but not before that engagement is over.
TEST_F(EngagementTest, PathSearchesLeaveEveryChasingKindsEngagementsAsTheyWere)
{
    int32_t chasers = 0;
    for (const KindRow& row : kEnemyKinds) {
        if (!row.serverCreator) continue;
        SCOPED_TRACE(row.prefix);
        Encounter unsearched(row.kind);
        ASSERT_NE(unsearched.Enemy(), nullptr);
        if (unsearched.Enemy()->searchRadius <= 0.0f) continue;
        ++chasers;
        const Trace trace = unsearched.Play(kTicks);
        const int32_t first = trace.FirstEngagedTick();
        ASSERT_GE(first, 0) << "it engaged her";

        Encounter open(row.kind);
        EXPECT_EQ(FirstDifference(open.Play(kTicks, Engaged), trace, kTicks), -1) << "the way open";
        const int32_t end = trace.EngagementEnd(first) + 1;
        Encounter shut(row.kind);
        EXPECT_EQ(FirstDifference(shut.Play(end, Engaged, first), trace, end), -1) << "the way shut";
    }
    EXPECT_GT(chasers, 0);
}

// The heavy armour strikes the heroine three times on its walk past her and leaves at the goal.
// Its path searched at any one tick at which it is engaged with her costs it no blow and does not
// move its arrival; a search in its first engagement that finds the way shut changes nothing of
// that engagement.
TEST_F(EngagementTest, TheHeavyArmourStrikesAsOftenWhicheverTickOfItsEngagementsItsPathIsSearched)
{
    constexpr uint8_t kHeavyArmor = 7;
    Encounter unsearched(kHeavyArmor);
    ASSERT_NE(unsearched.Enemy(), nullptr);
    const Trace trace = unsearched.Play(kTicks);
    ASSERT_EQ(trace.blows.size(), 3u);
    ASSERT_LT(trace.states.size(), static_cast<size_t>(kTicks)) << "it reaches the goal";
    const int32_t firstEnd = trace.EngagementEnd(trace.FirstEngagedTick()) + 1;
    int32_t searched = 0;
    for (int32_t tick = 1; tick < static_cast<int32_t>(trace.states.size()); ++tick) {
        if (!trace.EngagedAfter(tick - 1)) continue;
        ++searched;
        const auto once = [tick](int32_t at, const SEnemy&) { return at == tick; };
        Encounter open(kHeavyArmor);
        const Trace run = open.Play(kTicks, once);
        EXPECT_EQ(run.blows, trace.blows) << "searched at tick " << tick;
        EXPECT_EQ(run.states.size(), trace.states.size()) << "searched at tick " << tick;
        if (tick < firstEnd) {
            Encounter shut(kHeavyArmor);
            EXPECT_EQ(FirstDifference(shut.Play(firstEnd, once, tick), trace, firstEnd), -1) << "shut at tick " << tick;
        }
    }
    EXPECT_GT(searched, 100) << "three engagements";
}

}  // namespace
}  // namespace KwM::Game
