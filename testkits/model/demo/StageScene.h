#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/command/Command.h"
#include "model/server/SWorld.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"

// A server world over a stage, driven as the server session drives it, for headless runs, tests
// and benchmarks.
namespace KwM::Game::Demo {

// The name of a server world phase (kStateConversation ...) for printed runs.
const char* PhaseName(uint8_t state);

// Loads the number files of the generated data tree (the heroines', enemies' and traps' values)
// into the process's parameter table, in start-up's order. False when one is missing or cannot be
// read; what cannot be read and what a damaged file drops go to standard error.
bool LoadDemoParameters(const std::string& dataDirectory);

// Reads "Stage/Stage" + key + ".dat" (or its "_Prop.dat" twin) of a data tree; null when missing or
// not valid, with the reason in `error` (why a file that is there cannot be read goes to standard
// error).
ReferencePtr<Common::Stage> LoadStage(const std::string& dataDirectory, int32_t stageId, std::string* error = nullptr);

// A field of width x height tiles, walled round, of life 20 and money 300 on every difficulty and
// without events: two start points near the top left, an entrance on the left edge and a goal on
// the right edge, both halfway down.
ReferencePtr<Common::Stage> MakeWalledField(int32_t width, int32_t height);

struct SceneSetup {
    int32_t players = 1;
    int32_t difficulty = 0;
    uint32_t seed = 5489;
    bool offline = true;
    std::vector<std::array<uint8_t, Common::kTrapSlotCount>> trapSlots{};  // by player; empty: kinds 1-4
    std::vector<uint8_t> heroines{};  // heroine kind by player; a player past the end plays her own number
    // Whether the save has cleared the stage: a first play is the stage's own heroine's, and a tutorial
    // holds back what it has not taught.
    bool clearedBefore = true;
};

// Holds a built world and tears it down as the session does. Every sixth tick it collects the
// outgoing state, which stays readable until the next collection.
class StageScene {
public:
    static constexpr int32_t kStateInterval = 6;

    StageScene(Common::Stage& stage, const SceneSetup& setup);
    ~StageScene();
    StageScene(const StageScene&) = delete;
    StageScene& operator=(const StageScene&) = delete;

    // One tick with the commands that arrived since the last one.
    void Tick(const CommandList& received = {});

    SWorld& World() const { return *world; }
    SWorld::Field& Field() const { return *world->GetField(0); }
    Common::StageUserParameter& Setups() const { return *setups; }
    const CommandList& LastBatch() const { return lastBatch; }
    int32_t Ticks() const { return ticks; }

private:
    ReferencePtr<Common::StageUserParameter> setups;
    ReferencePtr<SWorld> world;
    CommandList lastBatch;
    int32_t ticks = 0;
};

// Makes a command of type T with one reference, for the received list of a tick.
template <class T>
ReferencePtr<T> MakeCommand()
{
    return MakeReference<T>();
}

// The end of the boss's cut-in that holds the world, as a client sends it once its banner has gone.
ReferencePtr<Command> EndOfCutin(const SWorld& world);

}  // namespace KwM::Game::Demo
