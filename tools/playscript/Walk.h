#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameInputs.h"
#include "Player.h"
#include "Screen.h"
#include "Script.h"
#include "WalkInputs.h"
#include "WalkRandom.h"
#include "WalkRules.h"

namespace eng {
class Scene;
}

namespace PlayScript {

struct WalkOptions {
    uint32_t seed = 0;
    int64_t frames = 20000;
    std::string save;              // a generated save fixture; empty: a new game
    std::string start;             // the first scene, for one that no random walk is likely to reach; empty: the logo
    bool rooms = false;            // a room service on 127.0.0.1 for the game to go online with
    bool games = false;            // with the rooms: online games played to their end
    std::filesystem::path record;  // where the walk's inputs are written as a script; empty: nowhere
};

// A random walk through the game from its logo: random inputs for a while, then only the inputs
// that go back, until the title shows, and so on, over the given frames and a last way back. The
// seed decides every input from what the game shows, so on the game's stepped clocks it replays
// the walk. After every frame it holds the game to the rules: one scene change asked a frame and
// none while one is under way, no session outliving the scenes that own it, the game never
// closing, and the back inputs reaching the title within kBackFrames (the staff roll's own length
// left out). It stops at the first rule broken, saying which, where and with which seed.
class Walk : public FrameDriver {
public:
    // Frames the back inputs may take to reach the title: a minute, longer than the game's own
    // longest wait that nothing cuts short (the lounge's for a room's host, half a minute).
    static constexpr int64_t kBackFrames = 3600;
    // The staff roll ends by itself; it may not take longer than this.
    static constexpr int64_t kCreditsFrames = 4000;

    // The scenes a walk may start in: the logo, and those a random walk hardly reaches (the staff
    // roll needs the last chapter won, the lost connection a room service to lose).
    static bool CanStartIn(const std::string& scene);

    explicit Walk(WalkOptions options);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // The script the walk plays on: its first lines (the save, the gamepad, the room service) and
    // no frames.
    const Script& GetScript() const { return script_; }
    bool Failed() const { return failed_; }
    // What the walk went through, on standard output.
    void Report() const;

    std::optional<std::vector<Line>> InputsOf(int64_t frame) override;
    bool Look(int64_t frame, bool goesOn) override;

private:
    enum class Phase { Random, Back, Done };

    void GoBack();
    void LookBack(int64_t frame);
    void Fail(int64_t frame, const std::string& problem);
    // Notes a line of the walk's record, a script that plays its inputs again.
    void Note(std::string line);
    std::string Replay(int64_t frame) const;

    WalkOptions options_;
    Script script_;
    WalkRandom random_;
    FrameInputs inputs_;
    WalkInputs chooser_;
    Screen screen_;
    Phase phase_ = Phase::Random;
    int64_t phaseEnd_ = 0;    // the frame the random inputs stop at
    int64_t backStep_ = 0;    // frames of the way back so far
    int64_t backFrames_ = 0;  // those the bound counts
    int64_t creditsFrames_ = 0;
    std::vector<SceneChangeAsk> asks_;  // in the frame running
    std::weak_ptr<eng::Scene> current_;
    std::weak_ptr<eng::Scene> leaving_;
    std::deque<std::string> history_;  // the last lines of the record
    // The record, written as the walk goes so that it holds what led to a crash.
    std::ofstream record_;
    bool failed_ = false;
    int64_t frames_ = 0;
    int64_t waysBack_ = 0;
    int64_t longestWayBack_ = 0;
    // Online games whose room has faded in from their end, in all and when the walk last went back.
    int64_t gamesEnded_ = 0;
    int64_t phaseGames_ = 0;
    bool roomFadedIn_ = false;
    std::map<std::string, int64_t> sceneFrames_;
    std::map<std::string, int64_t> topFrames_;  // by what lies over a scene's screen
};

}  // namespace PlayScript
