#pragma once

#include <cstdint>
#include <utility>

#include "model/command/ClientCommands.h"
#include "model/demo/StageScene.h"

namespace KwM::Game::Testing {

// Plays a demo stage headless to its result, as a player who only ends the conversations, starts
// the waves and ends the boss cut-ins would: up to `tickLimit` ticks, calling `watch` after each.
// The number of cut-ins ended.
template <class Watch>
int32_t PlayToResult(Demo::StageScene& scene, int32_t tickLimit, Watch&& watch)
{
    int32_t cutins = 0;
    while (scene.Ticks() < tickLimit && scene.World().gameState != kStateCleared &&
           scene.World().gameState != kStateFailed) {
        CommandList commands;
        if (scene.World().gameState == kStateConversation) {
            commands.emplace_back(Demo::MakeCommand<Command_C2S_EndConversation>());
        } else if (scene.World().gameState == kStatePreparation) {
            auto starting = Demo::MakeCommand<Command_C2S_Starting>();
            starting->playerNumber = 0;
            commands.emplace_back(std::move(starting));
        }
        if (scene.World().bossCutin) {
            ++cutins;
            commands.emplace_back(Demo::EndOfCutin(scene.World()));
        }
        scene.Tick(commands);
        watch();
    }
    return cutins;
}

}  // namespace KwM::Game::Testing
