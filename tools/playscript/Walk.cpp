/*
 * Plays the game with random inputs in turns: a random phase, then a way back to the title, until
 * the frame budget is spent. InputsOf gives the inputs before a frame runs and Look judges the
 * frame afterwards; the screen Look stores is what the next InputsOf chooses from, so the two must
 * alternate. The scene change watcher fills asks_ in between. Once failed_ is set or the phase is
 * Done, both tell the caller to stop.
 */
#include "Walk.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

#include "BackWay.h"
#include "ScreenReader.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace PlayScript {

namespace {

// How long the random inputs go on before the walk turns back.
constexpr int32_t kShortestRandom = 600;
// Also the grace past the frame budget that a running online game gets before InputsOf ends the
// walk.
constexpr int32_t kLongestRandom = 6000;
// The lines of the record before a failure that its message shows.
constexpr size_t kShownInputs = 24;

// Parsed into the script the walk plays on and also written at the top of the record, so both set
// the game up alike. With save "a" and no start or rooms it gives "gamepad recorder", "save a" and
// "roomservice none", a line each.
std::string FirstLines(const WalkOptions& options)
{
    std::string lines = options.start.empty() ? "" : "start " + options.start + "\n";
    lines += "gamepad recorder\n";
    if (!options.save.empty()) {
        lines += "save " + options.save + "\n";
    }
    return lines + (options.rooms ? "roomservice\n" : "roomservice none\n");
}

std::string WalkName(const WalkOptions& options)
{
    std::string name = "walk " + std::to_string(options.seed);
    if (!options.save.empty()) {
        name += " on save " + options.save;
    }
    if (!options.start.empty()) {
        name += " from " + options.start;
    }
    if (options.rooms && options.games) {
        return name + " playing online games";
    }
    return options.rooms ? name + " with a room service" : name;
}

const char* TopName(TopKind top)
{
    switch (top) {
    case TopKind::Screen: return "its screen";
    case TopKind::Blank: return "an empty layer";
    case TopKind::Message: return "a message";
    case TopKind::Options: return "the options";
    case TopKind::Dialog: return "a dialog";
    case TopKind::Edit: return "an edit screen";
    case TopKind::Pause: return "the pause menu";
    case TopKind::Other: return "another layer";
    }
    return "?";
}

// Cuts the name after its last "::", so "A::B::Room" becomes "Room"; a name without one is
// returned whole.
std::string ShortName(const std::string& scene)
{
    const auto colon = scene.rfind("::");
    return colon == std::string::npos ? scene : scene.substr(colon + 2);
}

}  // namespace

bool Walk::CanStartIn(const std::string& scene)
{
    return scene == "Logo" || scene == "Credits" || scene == "DisconnectedNetwork";
}

// The initializers read options_ after moving into it, so it must stay declared before the other
// members.
Walk::Walk(WalkOptions options)
    : options_(std::move(options)),
      script_(Script::Parse(FirstLines(options_), WalkName(options_)).value_or(Script{})),
      random_(options_.seed),
      chooser_(options_.rooms, options_.games)
{
    phaseEnd_ = random_.Between(kShortestRandom, kLongestRandom);
    if (!options_.record.empty()) {
        record_.open(options_.record);
        // The flush brings a failed write to light here, and the walk then goes on after a
        // message.
        record_ << "# The inputs of " << script_.path << ".\n" << FirstLines(options_) << std::flush;
        if (!record_) {
            std::fprintf(stderr, "walk: cannot write %s\n", options_.record.c_str());
        }
    }
    eng::Engine::SetSceneChangeWatcher([this](const eng::Scene* next) {
        const auto pending = eng::Engine::GetNextScene();
        asks_.push_back({SceneName(next), pending ? SceneName(pending.get()) : std::string()});
    });
}

Walk::~Walk()
{
    // The watcher holds a pointer to this walk, so it must be gone before the walk is.
    eng::Engine::SetSceneChangeWatcher(nullptr);
}

// An empty list is a frame without inputs; nullopt ends the walk.
std::optional<std::vector<Line>> Walk::InputsOf(int64_t frame)
{
    if (failed_ || phase_ == Phase::Done) {
        return std::nullopt;
    }
    asks_.clear();
    inputs_.BeginFrame();
    if (phase_ == Phase::Random) {
        // A walk that plays games stays online until one has ended since it last went back.
        const bool gameDue = options_.games && gamesEnded_ == phaseGames_ && screen_.onlineSession;
        // With 20000 frames and phaseEnd_ at 3000, the walk turns back at 3000, or at 20000 while
        // a game is due.
        const int64_t end = gameDue ? options_.frames : std::min(phaseEnd_, options_.frames);
        if (frame >= end && !screen_.InOnlineGame()) {
            GoBack();
        } else if (frame >= options_.frames + kLongestRandom) {
            // Reached only inside an online game, which holds off the way back: with 20000 frames,
            // the walk ends at frame 26000 without returning to the title.
            phase_ = Phase::Done;
            return std::nullopt;
        } else {
            chooser_.Choose(random_, screen_, inputs_);
        }
    }
    // Not an else of the random phase: the frame that turns back already gives back step 0.
    if (phase_ == Phase::Back) {
        BackWay::Give(screen_, backStep_++, inputs_);
    }
    std::vector<Line> lines;
    for (const auto& input : inputs_.Lines()) {
        const std::string text = std::to_string(frame) + " " + input;
        // Noted before it is parsed, so that a line the script cannot hold still shows among the
        // last inputs in the failure message.
        Note(text);
        auto line = script_.ReadLine(text);
        if (!line) {
            Fail(frame, "the walk made an input a script cannot hold: " + input);
            return std::nullopt;
        }
        lines.push_back(std::move(*line));
    }
    return lines;
}

// Nothing stays down on the way back, the stick included.
void Walk::GoBack()
{
    phase_ = Phase::Back;
    backStep_ = 0;
    backFrames_ = 0;
    creditsFrames_ = 0;
    chooser_.DropPlans();
    // Loops over a copy, as releasing an input changes the held ones.
    for (const auto& input : std::vector<std::string>(inputs_.Held().begin(), inputs_.Held().end())) {
        inputs_.Release(input);
    }
    inputs_.Stick(0, 0);
}

bool Walk::Look(int64_t frame, bool goesOn)
{
    frames_ = frame;
    if (!goesOn) {
        Fail(frame, "the game closed");
        return false;
    }
    const auto current = eng::Engine::GetCurrentScene();
    if (current != current_.lock()) {
        // Both scenes are weak pointers, so watching them does not keep a scene alive that the
        // game has let go; ReadScreen then gets null.
        leaving_ = current_;
        current_ = current;
    }
    const std::string before = screen_.sceneName;
    screen_ = ReadScreen(leaving_.lock());
    ++sceneFrames_[ShortName(screen_.sceneName)];
    if (screen_.top != TopKind::Screen) {
        ++topFrames_[TopName(screen_.top)];
    }
    if (screen_.sceneName != before) {
        Note("# " + std::to_string(frame) + ": " + ShortName(screen_.sceneName));
    }
    const bool fadesIn = RoomFadesInFromGame(screen_);
    // Counts a game on the first frame of the fade only: false, true, true, false adds one.
    if (fadesIn && !roomFadedIn_) {
        ++gamesEnded_;
    }
    roomFadedIn_ = fadesIn;
    // One problem a frame at most is reported, and the way back is judged only when the other
    // rules hold.
    if (const auto problem = SceneChangeProblem(asks_); !problem.empty()) {
        Fail(frame, problem);
    } else if (const auto problem = SessionProblem(screen_); !problem.empty()) {
        Fail(frame, problem);
    } else if (phase_ == Phase::Back) {
        LookBack(frame);
    }
    // Comes after LookBack, which may just have set Done.
    if (phase_ == Phase::Done && options_.games && gamesEnded_ == 0 && !failed_) {
        Fail(frame, "no online game was played to its end");
    }
    return !failed_ && phase_ != Phase::Done;
}

void Walk::LookBack(int64_t frame)
{
    if (BackWay::AtTitle(screen_)) {
        ++waysBack_;
        longestWayBack_ = std::max(longestWayBack_, backStep_);
        // From here a further game has to end before gameDue lets go of the next random phase.
        phaseGames_ = gamesEnded_;
        phase_ = frame >= options_.frames ? Phase::Done : Phase::Random;
        phaseEnd_ = frame + random_.Between(kShortestRandom, kLongestRandom);
        return;
    }
    // The way back ran into an online game. Random inputs resume for at least 600 frames, or the
    // walk ends if its budget is spent; this does not count as a way back.
    if (screen_.InOnlineGame()) {
        phase_ = frame >= options_.frames ? Phase::Done : Phase::Random;
        phaseEnd_ = frame + kShortestRandom;
        return;
    }
    if (screen_.scene == SceneKind::Credits) {
        // These frames stay out of backFrames_ but not out of backStep_, so the longest way back
        // reported can exceed kBackFrames.
        if (++creditsFrames_ > kCreditsFrames) {
            Fail(frame, "the staff roll has not ended after " + std::to_string(kCreditsFrames) + " frames");
        }
        return;
    }
    if (++backFrames_ > kBackFrames) {
        Fail(frame, "the back inputs have not reached the title in " + std::to_string(kBackFrames) + " frames");
    }
}

void Walk::Fail(int64_t frame, const std::string& problem)
{
    // Stops the walk, as InputsOf and Look both check it. If the game closed or an input did not
    // parse, the screen named below is the one from the frame before.
    failed_ = true;
    std::fprintf(stderr, "walk: %s: frame %lld: %s\n", script_.path.c_str(), static_cast<long long>(frame),
                 problem.c_str());
    std::fprintf(stderr, "walk: on %s with %s on top; the last inputs:\n", screen_.sceneName.c_str(),
                 TopName(screen_.top));
    for (const auto& line : history_) {
        std::fprintf(stderr, "walk:   %s\n", line.c_str());
    }
    std::fprintf(stderr, "walk: %s replays it\n", Replay(frame).c_str());
}

void Walk::Note(std::string line)
{
    if (record_.is_open()) {
        // std::endl flushes each line, so the file is complete up to a crash. The write must come
        // before the move below, which leaves the line unspecified.
        record_ << line << std::endl;
    }
    history_.push_back(std::move(line));
    if (history_.size() > kShownInputs) {
        history_.pop_front();
    }
}

std::string Walk::Replay(int64_t frame) const
{
    std::string command = "playscript --walk " + std::to_string(options_.seed);
    if (!options_.save.empty()) {
        command += " --save " + options_.save;
    }
    if (!options_.start.empty()) {
        command += " --start " + options_.start;
    }
    if (options_.rooms) {
        command += " --rooms";
    }
    if (options_.games) {
        command += " --play-games";
    }
    // The walk turns back at its last frame: one more keeps the failing frame's inputs as they were.
    return command + " --frames " + std::to_string(frame + 1);
}

void Walk::Report() const
{
    // Joins the counts in name order, such as "Lounge 40, Room 12", and gives an empty text for an
    // empty map.
    const auto list = [](const std::map<std::string, int64_t>& frames) {
        std::string text;
        for (const auto& [name, count] : frames) {
            text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
        }
        return text;
    };
    std::printf(
        "walk: %s: %lld frames, %lld ways back to the title (the longest %lld frames), %lld online games to "
        "their end; frames by scene: %s; with over the screen: %s\n",
        script_.path.c_str(), static_cast<long long>(frames_), static_cast<long long>(waysBack_),
        static_cast<long long>(longestWayBack_), static_cast<long long>(gamesEnded_), list(sceneFrames_).c_str(),
        list(topFrames_).c_str());
}

}  // namespace PlayScript
