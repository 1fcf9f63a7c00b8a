#pragma once

#include <string>
#include <vector>

#include "ServerWorldFixtures.h"
#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"
#include "model/demo/DemoKinds.h"
#include "model/demo/StageScene.h"
#include "model/testing/Placing.h"

// A ticking world over a drawn stage with the demo kinds, as the session drives it.
namespace KwM::Game::Testing {

// An open field, 12 x 8 tiles, walled round, with one entrance on the left and a goal on the right.
inline ReferencePtr<Common::Stage> MakeOpenStage(int32_t maxLife = 20, int32_t money = 300)
{
    auto stage = MakeStage({"############", "#..........#", "#..........#", "#..........#", "#..........#",
                            "#..........#", "#..........#", "############"},
                           maxLife, money);
    stage->startPoints = {{112.0f, 48.0f}, {144.0f, 48.0f}};
    stage->entrances[0] = {32.0f, 96.0f, 32.0f, 64.0f};
    stage->goals[0] = {336.0f, 128.0f};
    return stage;
}

struct TickWorld {
    // The heroines that the world makes read their values from the demo data.
    bool valuesLoaded = Demo::LoadDemoParameters(KW_DEMO_DATA_DIR);
    ReferencePtr<Common::Stage> stage;
    Demo::StageScene scene;
    SWorld& world = scene.World();
    SWorld::Field& field = scene.Field();

    explicit TickWorld(ReferencePtr<Common::Stage> drawn, int32_t players = 1, bool offline = true)
        : stage(std::move(drawn)), scene(*stage, Setup(players, offline))
    {
    }

    static Demo::SceneSetup Setup(int32_t players, bool offline)
    {
        Demo::SceneSetup setup;
        setup.players = players;
        setup.offline = offline;
        return setup;
    }

    template <class T>
    static CommandList One(ReferencePtr<T> command)
    {
        CommandList list;
        list.emplace_back(std::move(command));
        return list;
    }

    void Tick(const CommandList& commands = {}) { scene.Tick(commands); }
    void Ticks(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) Tick();
    }
    // Moves the world into the wave as the players would.
    void StartWave()
    {
        if (world.gameState == kStateNotStarted) Tick();
        for (int32_t player = 0; player < static_cast<int32_t>(scene.Setups().setups.size()); ++player) {
            auto starting = Demo::MakeCommand<Command_C2S_Starting>();
            starting->playerNumber = player;
            Tick(One(starting));
        }
    }
    ReferencePtr<Demo::DemoEnemy> AddEnemy(float x, float z)
    {
        auto enemy = MakeReference<Demo::DemoEnemy>();
        Placing::At(*enemy, x, 0.0f, z);
        world.AddObject(enemy.get(), 0);
        return enemy;
    }
    size_t Count(ObjectType type) const { return field.LiveCount(type); }
    // The events queued since the last collection, by id.
    std::vector<uint8_t> EventIds() const
    {
        std::vector<uint8_t> ids;
        for (const auto& command : world.GetOutgoingEvents()) ids.push_back(command->GetId());
        return ids;
    }
};

}  // namespace KwM::Game::Testing
