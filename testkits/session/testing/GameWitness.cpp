/*
 * Records what the host announces, builds and sends, and compares a peer's world with that record.
 * HostSent opens an entry for each start message and adds one state per game batch to the newest
 * entry; the maker wrapped by Watch attaches the built world's stage, difficulty and setups there.
 * Check binds a peer's world to the newest entry at first sight, then compares its build and the
 * state it shows after the batches it has applied. One mutex guards the whole record.
 */
#include "session/testing/GameWitness.h"

#include "model/client/World.h"
#include "model/command/ServerCommands.h"
#include "model/server/SWorld.h"
#include "session/NetworkCommands.h"
#include "session/SWorldGame.h"
#include "session/SceneGameClient.h"

namespace KwM::Scenes::Testing {

void GameWitness::HostSent(std::span<const uint8_t> message)
{
    NetworkCommandList commands;
    if (!NetworkCommand::ReadList(message, commands)) return;
    // The message is decoded before the lock is taken, and one that ReadList rejects leaves the
    // record as it was.
    std::lock_guard guard(lock);
    for (const auto& command : commands) {
        if (const auto* start = NetworkCommandCast<NetworkCommand_S2C_StartGame>(command.get())) {
            games.push_back({start->stageId, std::nullopt, {}});
        }
        const auto* batch = NetworkCommandCast<NetworkCommand_S2C_GameCommand>(command.get());
        if (batch == nullptr || games.empty()) continue;
        ++batches;
        // Stays at its defaults if the batch holds no state command, yet is still stored, so that
        // states[n - 1] belongs to the n-th batch. Of several state commands the last one counts.
        Shared state;
        for (const auto& gameCommand : batch->GetCommands()) {
            if (const auto* shared = Game::CommandCast<Game::Command_S2C_State>(gameCommand.get())) {
                state = {shared->gameState, shared->life, shared->shield, shared->money, shared->waveIndex};
            }
        }
        games.back().states.push_back(state);
    }
}

ServerGameMaker GameWitness::Watch(ServerGameMaker maker)
{
    // The returned maker captures this, so the witness must outlive it. A null game or one of
    // another class passes through unreported.
    return [this, maker](const ServerGameStart& start, std::string& error) {
        std::unique_ptr<ServerGame> game = maker(start, error);
        if (const auto* world = dynamic_cast<const SWorldGame*>(game.get())) ServerBuilt(world->World());
        return game;
    };
}

void GameWitness::ServerBuilt(const Game::SWorld& world)
{
    Build build{world.GetStage()->stageId, world.GetStage()->currentDifficulty, world.GetStageUserParameter()->setups};
    std::lock_guard guard(lock);
    ++builds;
    if (games.empty()) games.emplace_back();
    games.back().built = std::move(build);
}

GameWitness::Build GameWitness::BuildOf(const Game::World& world)
{
    return {world.GetStage()->stageId, world.GetStage()->currentDifficulty, world.GetStageUserParameter()->setups};
}

std::string GameWitness::Describe(const Shared& state)
{
    return "phase " + std::to_string(state.phase) + ", life " + std::to_string(state.life) + ", shield " +
           std::to_string(state.shield) + ", money " + std::to_string(state.money) + ", wave " + std::to_string(state.wave);
}

std::string GameWitness::Check(const SceneGameClient& peer)
{
    const Game::World* world = peer.GetWorld();
    std::lock_guard guard(lock);
    if (world == nullptr || !world->IsBuilt()) {
        // Forgetting the peer lets its next world be taken as new, even within the same game.
        seen.erase(&peer);
        return {};
    }
    if (games.empty()) return "the peer plays a game the host never announced";
    Seen& watched = seen[&peer];
    if (watched.world != world) {
        // A new world is accepted only once a later game is announced: with two entries, a peer
        // bound to index 0 may move on, one bound to index 1 may not.
        if (watched.world != nullptr && watched.game == games.size() - 1) {
            return "the peer's world was replaced while the game ran";
        }
        // The build is taken at first sight, before the world's own play can change its setups.
        watched = {world, games.size() - 1, BuildOf(*world)};
    }
    // The entry the peer was bound to, which need not be the newest if the host has since
    // announced another game.
    const Announced& game = games[watched.game];
    if (watched.build.stageId != game.stageId) {
        return "the peer plays stage " + std::to_string(watched.build.stageId) + ", the host announced " +
               std::to_string(game.stageId);
    }
    // Skipped while no server build has been reported for this game.
    if (game.built && watched.build != *game.built) {
        return "the peer's world was built for stage " + std::to_string(watched.build.stageId) + " on difficulty " +
               std::to_string(watched.build.difficulty) + " with " + std::to_string(watched.build.setups.size()) +
               " setups; the server's for stage " + std::to_string(game.built->stageId) + " on difficulty " +
               std::to_string(game.built->difficulty) + " with " + std::to_string(game.built->setups.size());
    }
    const int64_t applied = peer.AppliedServerBatches();
    if (applied > static_cast<int64_t>(game.states.size())) {
        return "the peer applied " + std::to_string(applied) + " batches; the host sent " + std::to_string(game.states.size());
    }
    if (applied == 0) return {};
    const Game::World::Field& field = *world->GetField(0);
    const Shared shown{world->phase, field.life, field.shield, field.money, world->waveIndex};
    // Batches count from one: after 3 applied batches the peer must show states[2].
    const Shared& sent = game.states[static_cast<size_t>(applied - 1)];
    if (shown != sent) {
        return "after batch " + std::to_string(applied) + " the peer shows " + Describe(shown) + "; the host sent " +
               Describe(sent);
    }
    return {};
}

size_t GameWitness::Games() const
{
    std::lock_guard guard(lock);
    return games.size();
}

size_t GameWitness::Builds() const
{
    std::lock_guard guard(lock);
    return builds;
}

size_t GameWitness::Batches() const
{
    std::lock_guard guard(lock);
    return batches;
}

}  // namespace KwM::Scenes::Testing
