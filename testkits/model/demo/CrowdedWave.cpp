/*
 * Builds a fixed stage and keeps a full load of enemies, traps and bullets on it. The constructor
 * starts the players, sets the traps and fills the field; after that the caller repeats
 * ClientCommands, Tick and Refill, with Refill kept between ticks. All random positions and speeds
 * come from one engine with a constant seed, so an added, removed or moved draw changes every
 * later one and with it the course of the wave.
 */
#include "model/demo/CrowdedWave.h"

#include <algorithm>
#include <cmath>

#include "model/command/ClientCommands.h"
#include "model/demo/DemoKinds.h"

namespace KwM::Game::Demo {
namespace {

constexpr int32_t kGrid = 64;
// Each client sends its heroine's state every third step and attacks now and then.
constexpr int32_t kPlayerStateInterval = 3;
constexpr int32_t kAttackInterval = 30;
constexpr float kHeroineCircle = 96.0f;

float Centre(int32_t tile)
{
    // Tiles are 32 units wide, so tile 0 has its centre at 16 and tile 30 at 976.
    return static_cast<float>(tile) * 32.0f + 16.0f;
}

// Walled round, with wall posts over the middle for the towers; the enemies enter on the left and
// walk to a goal on the right.
ReferencePtr<Common::Stage> MakeStage()
{
    auto stage = MakeReference<Common::Stage>();
    stage->gridWidth = stage->gridHeight = kGrid;
    stage->cells.resize(kGrid * kGrid);
    for (int32_t y = 0; y < kGrid; ++y) {
        for (int32_t x = 0; x < kGrid; ++x) {
            Common::StageCell& cell = stage->cells[static_cast<size_t>(y * kGrid + x)];
            cell.valueA = 1;
            const bool edge = x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1;
            // Gives 10 columns (x = 20, 23 up to 47) and 8 rows (y = 8, 14 up to 50), so 80 posts,
            // more than the 60 traps need. The gaps between them leave ground to walk on.
            const bool post = x >= 20 && x < 50 && y >= 8 && y < 56 && x % 3 == 2 && y % 6 == 2;
            cell.type = edge || post ? Common::StageCell::kWall : Common::StageCell::kGround;
        }
    }
    for (int32_t i = 0; i < CrowdedWave::kHeroines; ++i) stage->startPoints.push_back({Centre(30 + i), Centre(30)});
    stage->entrances = {{32.0f, 64.0f, 128.0f, 1920.0f}};
    stage->goals = {{Centre(62), Centre(32)}};
    for (auto& difficulty : stage->difficulties) {
        difficulty.maxLife = 200;
        difficulty.money = 60000;
        difficulty.lanes.resize(1);
    }
    return stage;
}

}  // namespace

// Members are initialised in the order of their declaration, so stage must stay declared before
// scene, which is built from it. They are destroyed in reverse, so the scene also goes first.
CrowdedWave::CrowdedWave(Arrival arrival, bool crowded) : stage(MakeStage()), scene(*stage, Setup()), arrival(arrival)
{
    // One tick runs before the players start and one for each of the four, so the scene has
    // counted five ticks when the traps are placed.
    scene.Tick();
    for (int32_t player = 0; player < kHeroines; ++player) {
        auto starting = MakeCommand<Command_C2S_Starting>();
        starting->playerNumber = player;
        scene.Tick(CommandList{starting});
    }
    for (const auto& post : Posts()) {
        auto trap = MakeReference<DemoTrap>();
        scene.World().PlaceTrap(trap.get(), post.x, post.y, 1.0f, 0.0f);
    }
    if (crowded) {
        // With kOverASecond this brings only the first 5 enemies; later calls add the rest.
        Refill();
    } else {
        ReplaceBullets();
    }
}

SceneSetup CrowdedWave::Setup()
{
    SceneSetup setup;
    setup.players = kHeroines;
    return setup;
}

std::vector<Common::StagePoint> CrowdedWave::Posts() const
{
    std::vector<Common::StagePoint> posts;
    for (int32_t y = 1; y < kGrid - 1; ++y) {
        // The outer ring is left out, since its cells are walls too but not posts.
        for (int32_t x = 1; x < kGrid - 1; ++x) {
            if (stage->GetCell(x, y).type == Common::StageCell::kWall) posts.push_back({Centre(x), Centre(y)});
        }
    }
    // The scan goes row by row, so the 60 kept are the six upper rows of posts, y = 8 to 38. The
    // minimum keeps resize from adding empty points.
    posts.resize(std::min(posts.size(), kTraps));
    return posts;
}

size_t CrowdedWave::Count(ObjectType type) const
{
    return scene.Field().LiveCount(type);
}

void CrowdedWave::Refill()
{
    SWorld& world = scene.World();
    const size_t enemies = Count(kObjectEnemy);
    // A sixtieth of 300 is 5: with 180 enemies alive, one call goes up to 185 under kOverASecond
    // and up to 300 under kTogether.
    const size_t arriving = arrival == Arrival::kTogether ? kEnemies : kEnemies / 60;
    // The live count is taken once before the loop, so n counts attempts and the loop ends
    // whatever PlaceNear does.
    for (size_t n = enemies; n < kEnemies && n < enemies + arriving; ++n) {
        auto enemy = MakeReference<DemoEnemy>();
        world.PlaceNear(enemy.get(), 48.0f + 96.0f * Random(), 64.0f + 1920.0f * Random(), 256.0f);
    }
    ReplaceBullets();
    // The same value as maxLife in MakeStage; change both together.
    scene.Field().life = 200;
}

void CrowdedWave::ReplaceBullets()
{
    SWorld& world = scene.World();
    for (size_t n = Count(kObjectBullet); n < kBullets; ++n) {
        auto bullet = MakeReference<DemoBullet>();
        world.PutAt(*bullet, 64.0f + 1900.0f * Random(), 16.0f, 64.0f + 1900.0f * Random());
        // Each component lies between -2 and 2, so bullets drift in all directions. It is set
        // before the bullet joins the world.
        bullet->velocityX = 4.0f * Random() - 2.0f;
        bullet->velocityZ = 4.0f * Random() - 2.0f;
        world.AddObject(bullet.get(), 0);
    }
}

CommandList CrowdedWave::ClientCommands() const
{
    CommandList commands;
    const int32_t tick = scene.Ticks();
    for (const auto& object : scene.Field().Group(kObjectHeroine)) {
        if (!object) continue;
        const auto& heroine = static_cast<const SPlayer&>(*object);
        const int32_t player = heroine.playerNumber;
        // Adding the player number spreads the sends: on tick 6 players 0 and 3 report, on tick 7
        // player 2, on tick 8 player 1.
        if ((tick + player) % kPlayerStateInterval == 0) {
            const Common::StagePoint start = stage->GetStartPoint(player);
            // The heroines are one radian apart in phase and turn 0.02 radians a tick, about 1.9
            // units along a circle of radius 96.
            const float angle = static_cast<float>(tick) * 0.02f + static_cast<float>(player);
            auto state = MakeCommand<Command_C2A_Player>();
            state->objectId = heroine.objectId;
            state->x = start.x + kHeroineCircle * std::cos(angle);
            state->y = start.y + kHeroineCircle * std::sin(angle);
            // The facing is the direction of travel, at right angles to the radius: at angle 0 the
            // heroine is to the right of her start point and faces along positive y.
            state->facingX = -std::sin(angle);
            state->facingY = std::cos(angle);
            state->actionState = 1;
            commands.push_back(state);
        }
        // The factor 7 staggers the attacks: player 3 strikes on tick 9, player 2 on 16, player 1
        // on 23 and player 0 on 30.
        if ((tick + 7 * player) % kAttackInterval == 0) {
            auto attack = MakeCommand<Command_C2S_Attack>();
            attack->objectId = heroine.objectId;
            attack->skillNumber = 0;
            commands.push_back(attack);
        }
    }
    return commands;
}

void CrowdedWave::Tick(const CommandList& received)
{
    scene.Tick(received);
    // The scene collects its state on the same multiple of ticks, so each collection is encoded
    // once; in between, batch keeps the previous bytes.
    if (scene.Ticks() % StageScene::kStateInterval == 0) Command::WriteCommands(scene.LastBatch(), batch);
}

}  // namespace KwM::Game::Demo
