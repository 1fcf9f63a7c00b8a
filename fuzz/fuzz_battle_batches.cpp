// The battle scene over a client world fed batches from a hostile host: a guest of a hosted room
// starts the first demo stage, the battle shows its world on the headless engine core, and from then
// on the world gets only the input's batches (each a uint16 length, little-endian, and that many
// bytes). Before the battle starts, the input's first bytes replace the room's setups, as a host may
// send any: per member 9 bytes, the heroine kind, the four trap kinds and one int32 level
// (little-endian) for every upgrade and trap level. Every batch that decodes is applied and stepped,
// and a frame of the battle follows, with its listeners, views, field, camera and HUD; nothing may
// crash, assert or leak, and no float may become an int unchecked. An input of odd length is played
// as an offline game (the world's online flag cleared), so that the host's pause requests open the
// pause menu; repeated pause or cut-in commands must not stack menus or cut-ins, and a boss may go
// while its cut-in runs. The host's results may leave in the save only what a game can earn.
#include <algorithm>
#include <ranges>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "battle/Battle.h"
#include "battle/BattleHud.h"
#include "battle/BossCutinLayer.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "model/client/World.h"
#include "model/command/Command.h"
#include "model/stage/StageUserParameter.h"
#include "session/testing/HostedRoom.h"

namespace {

void Frame()
{
    eng::Engine::ProcessEvents();
    eng::Engine::UpdateFrame();
}

// The engine on its headless core with the demo data mounted, started once for the whole run and
// ended before the process's own statics go (the core's fonts need its libraries still running).
void StartEngine()
{
    static const bool started = [] {
        eng::Engine::SetCoreLibraryPath(KW_GAME_DIR "/libEngine_core.so");
        eng::InitOptions options;
        options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
        options.waitVSync = 0;
        if (!eng::Engine::Initialize(u"fuzz_battle_batches", 960, 540, options)) {
            return false;
        }
        std::atexit([] { eng::Engine::Terminate(); });
        return eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR));
    }();
    if (!started) {
        std::fprintf(stderr, "battle batches: the engine did not start\n");
        std::abort();
    }
}

// The guest's client world of the room's first stage; null when the game did not start.
KwM::Game::World* StartGame(KwM::Scenes::Testing::HostedRoom& room)
{
    room.StartGame();
    for (int frame = 0; frame < 120; ++frame) {
        room.Frame();
        if (KwM::Game::World* world = room.Guest().GetWorld()) {
            return world;
        }
    }
    return nullptr;
}

// Replaces the world's setups with the input's, as far as it reaches; returns the bytes used.
size_t ReplaceSetups(KwM::Game::World& world, const uint8_t* data, size_t size)
{
    constexpr size_t kSetupBytes = 9;
    KwM::Game::Common::StageUserParameter* parameter = world.GetStageUserParameter();
    if (parameter == nullptr) {
        return 0;
    }
    KwM::Game::World::Field* field = world.GetField(0);
    size_t used = 0;
    size_t counter = 0;
    for (KwM::Game::Common::PlayerSetup& setup : parameter->setups) {
        if (used + kSetupBytes > size) {
            break;
        }
        const uint8_t* bytes = data + used;
        setup.heroine = bytes[0];
        std::copy(bytes + 1, bytes + 5, setup.trapIds.begin());
        const auto level = static_cast<int32_t>(bytes[5] | bytes[6] << 8 | bytes[7] << 16 | uint32_t{bytes[8]} << 24);
        setup.upgrades.fill(level);
        for (auto& levels : setup.trapLevels) levels.fill(level);
        for (int32_t slot = 0; slot < KwM::Game::World::kPowerUpSlots && field != nullptr; ++slot, ++counter) {
            if (counter < field->powerUpCounters.size()) field->powerUpCounters[counter] = level;
        }
        used += kSetupBytes;
    }
    return used;
}

// At most one pause menu (the battle's) and one running cut-in above the field and the HUD; a cut-in
// taken away by the next may wait for the engine's commit.
void CheckOverlays(const Kw::Game::Battle& battle)
{
    const auto& layers = battle.GetLayers();
    const auto isCutin = [](const auto& layer) {
        return dynamic_cast<const Kw::Game::BossCutinLayer*>(layer.get()) != nullptr;
    };
    const auto cutins =
        std::ranges::count_if(layers, [&](const auto& layer) { return isCutin(layer) && layer->GetIsAlive(); });
    const auto others = std::ranges::count_if(layers, [&](const auto& layer) { return !isCutin(layer); });
    if (cutins > 1 || others > 3) {
        std::fprintf(stderr, "battle batches: %td layers beside the cut-ins, %td cut-ins\n", others, cutins);
        std::abort();
    }
}

// What the host's results may leave in the guest's save: results only of stages and heroines of the
// game, ranks 0-3, no negative score or time, and at most three points a stage.
void CheckSave()
{
    const SaveData& save = SaveData::Instance();
    bool inRange = save.reinforcePoints >= 0 &&
                   int64_t{save.reinforcePoints} <= 3 * static_cast<int64_t>(save.stageRecords.size());
    for (const auto& [id, record] : save.stageRecords) {
        const bool holdsResult = record.cleared || !record.heroineBests.empty();
        inRange = inRange && (!holdsResult || StageKey::IsStage(id)) && record.bestRank >= 0 && record.bestRank <= 3 &&
                  record.bestScore >= 0 && record.bestTicks >= 0;
        for (const auto& [kind, best] : record.heroineBests) {
            inRange = inRange && kind < KwM::Game::Common::kHeroineKindCount && best.bestRank >= 0 &&
                      best.bestRank <= 3 && best.bestScore >= 0 && best.bestTicks >= 0;
        }
    }
    if (!inRange) {
        std::fprintf(stderr, "battle batches: a result out of range reached the save (%d points)\n",
                     save.reinforcePoints);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartEngine();
    KwM::Scenes::Testing::HostedRoom room(KW_DEMO_DATA_DIR);
    KwM::Game::World* world = room.IsOpen() ? StartGame(room) : nullptr;
    if (world == nullptr) {
        std::fprintf(stderr, "battle batches: the demo game did not start\n");
        std::abort();
    }
    world->online = size % 2 == 0;
    size_t position = ReplaceSetups(*world, data, size);
    auto battle = std::make_shared<Kw::Game::Battle>(room.Guest());
    eng::Engine::ChangeScene(battle, true);
    Frame();
    Frame();

    while (position + 2 <= size) {
        const size_t length = std::min<size_t>(data[position] | (data[position + 1] << 8), size - position - 2);
        position += 2;
        KwM::Game::CommandList batch;
        if (KwM::Game::Command::ReadCommands(std::span(data + position, length), batch)) {
            world->ApplyServerCommands(batch);
            world->Step();
            Frame();
            CheckOverlays(*battle);
            CheckSave();
        }
        position += length;
    }
    // The battle is released (its listeners cleared) before the room shuts the world down.
    eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);
    Frame();
    Frame();
    battle.reset();
    return 0;
}
