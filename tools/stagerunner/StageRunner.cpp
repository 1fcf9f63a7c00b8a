// Plays a stage of the generated demo data headless, with players that place their traps along the
// enemies' way, start each wave after a short preparation and skip the conversations and the boss
// cut-ins, and prints what happens: traps bought or refused, phases, waves, kills, escapes, money, life and the final
// rank.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ToolArguments.h"
#include "data/StageKey.h"
#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"

using namespace KwM;
using namespace KwM::Game;

namespace {

constexpr int32_t kPreparationTicks = 120;
constexpr int32_t kTicksAfterResult = 60;
constexpr int32_t kTickLimit = 60 * 60 * 30;  // half an hour of play
// The players buy one trap a tick on the first preparation ticks, from their slots in turn.
constexpr int32_t kTrapsPerPreparation = 3;
// The heroines' shots are their clients': in a wave each player's client reports a hit of this much
// on the nearest hostile enemy in reach of her heroine this often, so that the enemies that stop to
// fight the heroines fall.
constexpr int32_t kShotInterval = 20;
constexpr float kShotReach = 96.0f;
constexpr int32_t kShotDamage = 12;

// One trap bought for a player: where, and of which slot and kind.
struct Purchase {
    int32_t player = 0;
    int32_t slot = 0;
    uint8_t kind = 0;
    Common::StagePoint at;
};

size_t CountTraps(const SWorld::Field& field)
{
    const auto& traps = field.Group(kObjectTrap);
    return static_cast<size_t>(std::count_if(traps.begin(), traps.end(), [](const auto& trap) { return trap; }));
}

// The middle of the way from the first entrance to the first goal, where traps do most.
Common::StagePoint MiddleOfTheWay(const SWorld& world)
{
    const Common::StagePoint goal = world.GetGoal(0);
    const Common::StageRect entrance = world.GetEntrance(0);
    return {(entrance.x + entrance.width / 2 + goal.x) / 2, (entrance.y + entrance.height / 2 + goal.y) / 2};
}

// The tile centre nearest the point that the world would take the trap on: a tower on a wall beside
// the way, a floor on open ground, each clear of other traps, entrances and goals, and paid for.
std::optional<Common::StagePoint> PlaceFor(SWorld& world, const STrap& trap, Common::StagePoint near)
{
    const Common::Stage& stage = *world.GetStage();
    std::optional<Common::StagePoint> best;
    float bestDistance = 0.0f;
    for (int32_t ty = 0; ty < stage.gridHeight; ++ty) {
        for (int32_t tx = 0; tx < stage.gridWidth; ++tx) {
            const Common::StagePoint centre{tx * 32.0f + 16.0f, ty * 32.0f + 16.0f};
            const float distance = std::hypot(centre.x - near.x, centre.y - near.y);
            if ((!best || distance < bestDistance) && world.CanPlaceTrap(trap, centre.x, centre.y)) {
                best = centre;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// The purchase of the n-th trap (from 0): player n mod players, slot n mod 4, placed where its kind
// may stand nearest the middle of the way. Nothing, with the reason printed, when no tile takes it.
std::optional<Purchase> ChoosePurchase(SWorld& world, int32_t players, int32_t n)
{
    Purchase purchase;
    purchase.player = n % players;
    purchase.slot = n % Common::kTrapSlotCount;
    const auto& setup = world.GetStageUserParameter()->setups[static_cast<size_t>(purchase.player)];
    purchase.kind = setup.trapIds[static_cast<size_t>(purchase.slot)];
    const ReferencePtr<STrap> trap = world.GetGenerator()->serverTraps.Create(purchase.kind);
    if (!trap) {
        std::printf("%8.2f s  trap kind %d has no class: not bought\n", world.tickCount / 60.0, purchase.kind);
        return std::nullopt;
    }
    const auto at = PlaceFor(world, *trap, MiddleOfTheWay(world));
    if (!at) {
        std::printf("%8.2f s  no tile takes trap kind %d (cost %d, money %d): not bought\n", world.tickCount / 60.0,
                    purchase.kind, trap->GetCost(), world.GetField(0)->money);
        return std::nullopt;
    }
    purchase.at = *at;
    return purchase;
}

ReferencePtr<Command> PurchaseCommand(const Purchase& purchase)
{
    auto command = Demo::MakeCommand<Command_C2S_AddTrap>();
    command->playerNumber = purchase.player;
    command->trapSlot = purchase.slot;
    command->x = purchase.at.x;
    command->y = purchase.at.y;
    command->facingX = 1.0f;
    return command;
}

// The nearest hostile enemy alive within the heroines' reach of the point, or null.
const SEnemy* NearestHostile(const SWorld& world, const SObject& from)
{
    const SEnemy* nearest = nullptr;
    float nearestDistance = kShotReach;
    for (const ReferencePtr<SObject>& object : world.GetField(0)->Group(kObjectEnemy)) {
        const auto* enemy = static_cast<const SEnemy*>(object.get());
        if (enemy == nullptr || !enemy->hostile || enemy->hp <= 0.0f) continue;
        const float distance = std::hypot(enemy->x - from.x, enemy->z - from.z);
        if (distance <= nearestDistance) {
            nearest = enemy;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The hits the players' clients report in a wave tick.
void ReportShots(const SWorld& world, int32_t players, CommandList& commands)
{
    if (world.tickCount % kShotInterval != 0) return;
    for (int32_t player = 0; player < players; ++player) {
        const SPlayer* heroine = world.FindObjectByOwner(player, 0);
        const SEnemy* target = heroine != nullptr ? NearestHostile(world, *heroine) : nullptr;
        if (target == nullptr) continue;
        auto hit = Demo::MakeCommand<Command_C2S_Damage>();
        hit->targetId = target->objectId;
        hit->damage = kShotDamage;
        hit->attackerPlayerNumber = player;
        commands.emplace_back(std::move(hit));
    }
}

// The players' commands for the coming tick, and the trap bought on it.
CommandList Script(SWorld& world, int32_t players, int32_t preparationTicks, std::optional<Purchase>& purchase)
{
    CommandList commands;
    purchase.reset();
    if (world.gameState == kStateConversation) commands.emplace_back(Demo::MakeCommand<Command_C2S_EndConversation>());
    // The world stands still while a boss cut-in plays; a client says when its picture has gone.
    if (world.bossCutin) commands.emplace_back(Demo::EndOfCutin(world));
    if (world.gameState == kStateWave) ReportShots(world, players, commands);
    if (world.gameState != kStatePreparation) return commands;
    if (preparationTicks >= 1 && preparationTicks <= kTrapsPerPreparation) {
        purchase = ChoosePurchase(world, players, preparationTicks - 1);
        if (purchase) commands.emplace_back(PurchaseCommand(*purchase));
    }
    if (preparationTicks == kPreparationTicks) {
        for (int32_t player = 0; player < players; ++player) {
            auto starting = Demo::MakeCommand<Command_C2S_Starting>();
            starting->playerNumber = player;
            commands.emplace_back(std::move(starting));
        }
    }
    return commands;
}

void ReportPurchase(const Purchase& purchase, bool placed, double seconds)
{
    std::printf("%8.2f s  trap kind %d of player %d %s at tile (%d, %d)\n", seconds, purchase.kind, purchase.player,
                placed ? "placed" : "refused by the world", static_cast<int>(purchase.at.x / 32),
                static_cast<int>(purchase.at.y / 32));
}

struct Watch {
    uint8_t state = 0;
    int32_t wave = 0;
    int32_t defeats = 0;
    int32_t money = 0;
    int32_t life = 0;
};

void Report(const Demo::StageScene& scene, Watch& seen)
{
    const SWorld& world = scene.World();
    const SWorld::Field& field = scene.Field();
    const double seconds = world.tickCount / 60.0;
    if (world.gameState != seen.state) {
        std::printf("%8.2f s  phase %s -> %s\n", seconds, Demo::PhaseName(seen.state), Demo::PhaseName(world.gameState));
    }
    if (world.waveIndex != seen.wave) std::printf("%8.2f s  wave %d finished\n", seconds, world.waveIndex);
    if (world.totalDefeats != seen.defeats) std::printf("%8.2f s  kills %d\n", seconds, world.totalDefeats);
    if (field.money != seen.money) std::printf("%8.2f s  money %d\n", seconds, field.money);
    if (field.life != seen.life) std::printf("%8.2f s  life %d (shield %d)\n", seconds, field.life, world.shield);
    seen = {world.gameState, world.waveIndex, world.totalDefeats, field.money, field.life};
    if (scene.Ticks() % 6 != 0) return;
    for (const auto& command : scene.LastBatch()) {
        if (const auto* escape = CommandCast<Command_S2C_Escape>(command.get())) {
            std::printf("%8.2f s  enemy %d escaped\n", seconds, escape->objectId);
        } else if (const auto* result = CommandCast<Command_S2C_DetermineStageResult>(command.get())) {
            std::printf("%8.2f s  result: %s, score %d, rank %d, %d ticks\n", seconds,
                        result->cleared ? "cleared" : "failed", result->score, result->rank, result->elapsedTicks);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ToolArguments args(argc, argv, "[data-dir] [stage] [difficulty] [players]",
                       "Plays a stage of the generated demo data headless over the model and prints what happens.\n"
                       "  data-dir    the generated data tree (default: the build's)\n"
                       "  stage       a route letter and a chapter, like F02 (the default)\n"
                       "  difficulty  0 to 3 (default 0)\n"
                       "  players     1 to 4 (default 1)\n"
                       "The players buy three traps at the start of each preparation, one from each slot, where\n"
                       "their kind may stand, start each wave after two seconds, skip the conversations and end\n"
                       "each boss cut-in at once.");
    const auto words = args.Words(0, 4);
    const std::string data = !words.empty() && !words[0].empty() ? words[0] : KW_DEMO_DATA_DIR;
    const auto key = args.Stage(words.size() > 1 ? words[1] : "F02");
    const int32_t difficulty = words.size() > 2 ? args.Number(words[2], "difficulty", 0, 3) : 0;
    const int32_t players = words.size() > 3 ? args.Number(words[3], "players", 1, 4) : 1;
    if (const auto exit = args.Finish()) return *exit;

    const std::string name = words.size() > 1 ? words[1] : "F02";
    if (!Demo::LoadDemoParameters(data)) {
        std::fprintf(stderr, "stagerunner: %s holds no demo data (no parameter files under it)\n", data.c_str());
        return 1;
    }
    const auto stageId = static_cast<int32_t>(StageKey::Make(key->first, key->second, difficulty));
    std::string error;
    ReferencePtr<Common::Stage> stage = Demo::LoadStage(data, stageId, &error);
    if (!stage) {
        std::fprintf(stderr, "stagerunner: stage %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }

    Demo::SceneSetup setup;
    setup.players = players;
    setup.difficulty = difficulty;
    Demo::StageScene scene(*stage, setup);
    std::printf("stage %s, difficulty %d, %d player(s), %d wave(s), life %d, money %d\n", name.c_str(), difficulty,
                players, stage->GetCurrentDifficulty().waveCount, scene.Field().life, scene.Field().money);
    Watch seen{scene.World().gameState, 0, 0, scene.Field().money, scene.Field().life};
    int32_t preparationTicks = 0;
    int32_t afterResult = -1;
    std::optional<Purchase> purchase;
    while (scene.Ticks() < kTickLimit && afterResult < kTicksAfterResult) {
        preparationTicks = scene.World().gameState == kStatePreparation ? preparationTicks + 1 : 0;
        const CommandList commands = Script(scene.World(), players, preparationTicks, purchase);
        const size_t trapsBefore = CountTraps(scene.Field());
        scene.Tick(commands);
        if (purchase) ReportPurchase(*purchase, CountTraps(scene.Field()) > trapsBefore, scene.World().tickCount / 60.0);
        Report(scene, seen);
        const uint8_t state = scene.World().gameState;
        if (afterResult >= 0 || state == kStateCleared || state == kStateFailed) ++afterResult;
    }
    const SWorld& world = scene.World();
    if (world.gameState != kStateCleared && world.gameState != kStateFailed) {
        std::printf("no result after %d ticks (phase %s)\n", scene.Ticks(), Demo::PhaseName(world.gameState));
        return 1;
    }
    std::printf("final: %s, rank %d, life %d of %d, money %d, kills %d\n", Demo::PhaseName(world.gameState), world.rank,
                scene.Field().life, stage->GetCurrentDifficulty().maxLife, scene.Field().money, world.totalDefeats);
    return 0;
}
