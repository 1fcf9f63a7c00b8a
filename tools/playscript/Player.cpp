#include "Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "EditScreensScene.h"
#include "PacedClock.h"
#include "Settings.h"
#include "TypedText.h"
#include "UnreachableRooms.h"
#include "base/TextConversion.h"
#include "battle/Loading.h"
#include "data/SaveData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TextEventHook.h"
#include "game/GameSetup.h"
#include "menu/Credits.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/FrontEndScenes.h"
#include "menu/Logo.h"
#include "menu/Title.h"
#include "model/stage/StageCallback.h"
#include "services/InputMethodHandlers.h"
#include "session/SessionSlots.h"

namespace PlayScript {

namespace fs = std::filesystem;
using eng::core::Keys;

namespace {

// A fast window shows one frame in so many, and every frame that brings a new texture: the driver
// then holds every texture the game has shown, while drawing, most of a run's cost on a software
// driver, is left to a sixteenth.
constexpr int32_t kFramesPerShow = 16;

// A game that finishes no frame for so long hangs; one that is only slow finishes some.
constexpr std::chrono::seconds kStallPatience{300};

// A wait that presses an input does so once a second.
constexpr int64_t kWaitPressingFrames = 60;

using SceneMaker = std::function<std::shared_ptr<eng::Scene>()>;

// The scenes a script can start on that need no arguments.
const std::pair<const char*, SceneMaker> kFirstScenes[] = {
    {"Logo", [] { return Kw::Scenes::MakeLogoScene(); }},
    {"Title", [] { return Kw::Scenes::MakeTitleScene(); }},
    {"Credits", [] { return Kw::Scenes::MakeCreditsScene(); }},
    {"DisconnectedNetwork", [] { return Kw::Scenes::MakeDisconnectedNetworkScene(); }},
    {"EditScreens", [] { return MakeEditScreensScene(); }},
};

// `start Loading F02 2`: a story stage started as the stage select starts one: the stage, "F02",
// and its difficulty 0-3 become the save data's selection, and the game's own story starter
// starts the offline session and gives its loading scene.
std::optional<SceneMaker> StoryStart(const std::vector<std::string>& arguments)
{
    const auto stage = arguments.size() == 2 ? ParseStage(arguments[0], arguments[1]) : std::nullopt;
    if (!stage) {
        return std::nullopt;
    }
    return [stage = *stage]() -> std::shared_ptr<eng::Scene> {
        SaveData& save = SaveData::Instance();
        save.selectedRoute = stage.route;
        save.selectedChapter = stage.chapter;
        save.selectedDifficulty = stage.difficulty;
        auto loading = Kw::Scenes::GetStoryStarter()({stage.route, stage.chapter, stage.difficulty});
        if (!loading) {
            std::fprintf(stderr, "playscript: the story stage did not start\n");
        }
        return loading;
    };
}

// Wraps the game's stage loader so that each stage file it reads loses its second half.
void DamageStageFiles()
{
    using KwM::Game::Common::StageCallback;
    auto damaged = std::make_shared<StageCallback>(*StageCallback::Current());
    damaged->loadStage = [load = damaged->loadStage](std::vector<uint8_t>& bytes, uint32_t stageId) {
        if (!load(bytes, stageId)) {
            return false;
        }
        bytes.resize(bytes.size() / 2);
        return true;
    };
    StageCallback::SetCurrent(std::move(damaged));
}

// Mounts a folder holding the first half of each named file before the packages, so that the game
// reads the cut copies in their place. False, saying why, when a file cannot be copied.
bool DamageLayoutFiles(const std::vector<std::string>& paths, const fs::path& folder)
{
    auto* files = eng::Engine::GetFile();
    for (const auto& path : paths) {
        const auto whole = eng::LoadStaticFile(eng::AStringFromAnsi(path.c_str()));
        std::error_code error;
        fs::create_directories((folder / path).parent_path(), error);
        std::ofstream cut(folder / path, std::ios::binary);
        if (!whole || !cut.write(reinterpret_cast<const char*>(whole->GetData()), whole->GetSize() / 2)) {
            std::fprintf(stderr, "playscript: cannot cut \"%s\" short\n", path.c_str());
            return false;
        }
    }
    files->ClearMounts();
    return files->AddRootDirectory(eng::AStringFromAnsi(folder.c_str())) &&
           files->AddPackage(u"Data.pack", Settings::kPackagePassword) && files->AddPackage(u"Data01.pack");
}

// The maker of the script's first scene; nothing for an unknown scene or wrong arguments.
std::optional<SceneMaker> FirstSceneOf(const Script& script)
{
    if (script.firstScene == "Loading") {
        return StoryStart(script.firstSceneArguments);
    }
    for (const auto& [name, make] : kFirstScenes) {
        if (script.firstScene == name && script.firstSceneArguments.empty()) {
            return make;
        }
    }
    return std::nullopt;
}

// One input a script names: a key ("W", "Enter"), a mouse button ("mouse-left") or a pad button
// by the engine's number ("pad7").
struct Input {
    enum class Kind { Key, Mouse, Pad } kind;
    int32_t number;
};

const std::pair<const char*, Keys> kNamedKeys[] = {
    {"Space", Keys::Space},         {"Enter", Keys::Enter},           {"Escape", Keys::Escape},
    {"Tab", Keys::Tab},             {"Backspace", Keys::Backspace},   {"Up", Keys::Up},
    {"Down", Keys::Down},           {"Left", Keys::Left},             {"Right", Keys::Right},
    {"LeftShift", Keys::LeftShift}, {"LeftControl", Keys::LeftControl},
};

std::optional<Input> ParseInput(const std::string& name)
{
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return Input{Input::Kind::Key, static_cast<int32_t>(Keys::A) + (name[0] - 'A')};
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return Input{Input::Kind::Key, static_cast<int32_t>(Keys::Num0) + (name[0] - '0')};
    }
    for (const auto& [keyName, key] : kNamedKeys) {
        if (name == keyName) {
            return Input{Input::Kind::Key, static_cast<int32_t>(key)};
        }
    }
    if (name == "mouse-left" || name == "mouse-right") {
        return Input{Input::Kind::Mouse, name == "mouse-left" ? 0 : 1};
    }
    if (name.starts_with("pad") && name.size() > 3 && name.size() <= 5 &&
        name.find_first_not_of("0123456789", 3) == std::string::npos) {
        return Input{Input::Kind::Pad, std::stoi(name.substr(3))};
    }
    return std::nullopt;
}

std::optional<float> ParseFloat(const std::string& word)
{
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' ? std::optional<float>(value) : std::nullopt;
}

}  // namespace

Player::Player(Options options, Script script)
    : options_(std::move(options)), gameFiles_(LocateGameFiles(options_.gameDir.string())), script_(std::move(script))
{
}

Player::~Player()
{
    pad_.reset();
    if (running_) {
        shell_->Shutdown();
    }
}

// A virtual gamepad is read through SDL's game-controller path, which needs a window.
bool Player::HasWindow() const
{
    return options_.window || script_.gamepad == GamepadKind::Virtual;
}

// A room service's peers go by the clock, and a window shown to someone goes at 60 frames a
// second as the game's does. Other runs go as fast as they can, the game's clocks (the core's
// frame time, the battle's steps and the host's ticks) moved on by 1/60 s a frame; so does the
// window that only a virtual gamepad asked for, which SDL reads the pad through and nobody watches.
bool Player::IsPaced() const
{
    return script_.realTime || script_.roomService || !options_.roomService.empty() ||
           (options_.window && !options_.fast);
}

int Player::Run()
{
    if (!Begin()) {
        return 2;
    }
    const int64_t last = script_.lines.empty() ? 0 : script_.lines.back().frame;
    for (int64_t frame = 1; frame <= last; ++frame) {
        RunFrame(frame);
    }
    Stop();
    std::printf("playscript: %s: %d checks, %d failed, %lld frames waited\n", script_.path.c_str(), checks_, failures_,
                static_cast<long long>(waited_));
    return failures_ == 0 ? 0 : 1;
}

int Player::Drive(FrameDriver& driver)
{
    driven_ = true;
    if (!Begin()) {
        return 2;
    }
    for (int64_t frame = 1; running_; ++frame) {
        LetGoPressed();
        const auto inputs = driver.InputsOf(frame);
        if (!inputs) {
            break;
        }
        for (const auto& line : *inputs) {
            Apply(line);
        }
        StepGame(frame);
        if (!driver.Look(frame, running_)) {
            break;
        }
    }
    Stop();
    return failures_ == 0 ? 0 : 1;
}

bool Player::Begin()
{
    stallWatch_.emplace(script_.path, kStallPatience);
    paced_ = IsPaced();
    if (!paced_) {
        frameClock_ = std::make_shared<FrameClock>();
        KwM::Scenes::SetSessionClock(frameClock_);
    } else if (options_.pace > 1) {
        pacer_ = eng::FramePacer(eng::FramePacer::kFramePeriod / options_.pace);
        KwM::Scenes::SetSessionClock(std::make_shared<PacedClock>(options_.pace));
    }
    return PrepareFolder() && Start();
}

void Player::Stop()
{
    if (running_) {
        pad_.reset();
        shell_->Shutdown();
        running_ = false;
    }
}

// The folder, then what the run writes into it (the room service's settings), then read-only when
// the script asks.
bool Player::PrepareFolder()
{
    if (script_.roomService && !options_.roomService.empty()) {
        std::fprintf(stderr, "playscript: %s: a script with a \"roomservice\" line runs its own room service\n",
                     script_.path.c_str());
        return false;
    }
    folder_ = GameFolder::Make(options_.folder, options_.keep, gameFiles_.folder, script_);
    if (!folder_) {
        return false;
    }
    checkpoints_.emplace(CheckpointSettings{folder_->Path(), options_.shots, options_.halfShots, script_.path});
    if (script_.roomService && !(rooms_ = LocalRooms::Start(folder_->Path()))) {
        return false;
    }
    if (!options_.roomService.empty() && !(roomServiceFile_ = RoomServiceFile::Write(
                                               folder_->Path(), options_.roomService, options_.roomServiceTransport))) {
        return false;
    }
    return !script_.readOnlyFolder || (readOnly_ = ReadOnlyFolder::Make(folder_->Path()));
}

bool Player::Start()
{
    ShellOptions options;
    ConfigureGame(options);
    if (script_.unreachableRooms) {
        UnreachableRooms::Install();
    }
    options.folder = folder_->Path().string();
    options.userFolder = folder_->Path().string();
    options.coreLibraryPath =
        gameFiles_.coreLibrary.empty() ? (options_.gameDir / "libEngine_core.so").string() : gameFiles_.coreLibrary;
    options.engine.deviceKind = static_cast<int32_t>(HasWindow() ? eng::core::DeviceKind::Window : eng::core::DeviceKind::Headless);
    options.engine.waitVSync = 0;
    options.showMessage = [](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "playscript: the game says: %s: %s\n", caption.c_str(), text.c_str());
    };
    options.showEngineFailure = options.showMessage;
    auto firstScene = FirstSceneOf(script_);
    if (!firstScene) {
        std::fprintf(stderr, "playscript: %s: no scene \"%s\" with these arguments to start on\n", script_.path.c_str(),
                     script_.firstScene.c_str());
        return false;
    }
    options.makeFirstScene = std::move(*firstScene);
    if (script_.firstScene != "Logo") {
        options.firstScenePictures.clear();  // the logo's, which another first scene does not show
    }
    shell_ = std::make_unique<GameShell>(std::move(options));
    if (script_.gamepad == GamepadKind::Virtual) {
        VirtualPad::AllowBackgroundEvents();
    }
    if (!shell_->Start()) {
        return false;
    }
    running_ = true;
    if (script_.damagedStages) {
        DamageStageFiles();
    }
    if (!script_.damagedLayouts.empty() && !DamageLayoutFiles(script_.damagedLayouts, folder_->Path() / "damaged")) {
        return false;
    }
    // A frame is 1/60 s of the game's clocks however fast frames go by; only a run at the real pace
    // measures its frames.
    if (!paced_ || options_.pace > 1) {
        eng::Engine::GetCore()->GetRecorder()->SetFrameDuration(FrameClock::kFrameMicroseconds / 1e6f);
    }
    if (!paced_) {
        // Drawing costs a software driver most of a core; what the window holds is the same. The
        // window that only the virtual gamepad asked for shows nothing: only its shots draw.
        eng::Engine::GetCore()->GetRecorder()->SetFramesPerShow(options_.window ? kFramesPerShow : 0);
    }
    if (script_.gamepad == GamepadKind::Recorder) {
        eng::Engine::GetCore()->GetRecorder()->SetJoystickConnected(true);
    } else if (script_.gamepad == GamepadKind::Virtual) {
        pad_ = VirtualPad::Attach();
        if (!pad_) {
            return false;
        }
    }
    return true;
}

// Inputs of the frame act before it runs and checks look at it afterwards, wherever they stand
// among the frame's lines; the checks in their order, so that those after a wait look at the game
// once it holds. A "press" lets go before the next frame, which must pass before the same input
// can be pushed again.
void Player::RunFrame(int64_t frame)
{
    LetGoPressed();
    for (const auto& line : script_.lines) {
        if (line.frame == frame && !line.IsCheck()) {
            Apply(line);
        }
    }
    StepGame(frame);
    for (const auto& line : script_.lines) {
        if (line.frame == frame && line.IsCheck()) {
            ++checks_;
            if (line.waitFrames) {
                Wait(line);
            } else {
                Check(line);
            }
        }
    }
}

// A game that has closed has no input to let go.
void Player::LetGoPressed()
{
    letGoThisFrame_.clear();
    if (!running_) {
        pressed_.clear();
        return;
    }
    for (const auto& line : std::exchange(pressed_, {})) {
        if (const auto problem = SetInput(line.words[0], false); !problem.empty()) {
            Fail(line, problem);
        }
        letGoThisFrame_.push_back(line.words[0]);
    }
}

// One pass of the game's main loop, paced when the run is.
void Player::StepGame(int64_t frame)
{
    ServiceRooms();
    if (running_) {
        const auto start = std::chrono::steady_clock::now();
        const bool goesOn = shell_->RunFrame();
        checkpoints_->AfterFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                                 goesOn);
        if (!goesOn) {
            pad_.reset();
            shell_->Shutdown();
            running_ = false;
            closedAt_ = frame;
        }
    }
    if (paced_) {
        pacer_.WaitForNextFrame();
    } else {
        frameClock_->AdvanceFrame();
    }
    stallWatch_->Finished(frame);
}

// The game runs on with no new input, the script's frame held, until the checkpoint holds or its
// frames are up.
void Player::Wait(const Line& line)
{
    // A wait's frames are those of the real pace: faster than life it allows as many more, so that
    // what comes in real seconds (the other side of a game, the room service) has the time it had.
    const int64_t limit = *line.waitFrames * (paced_ ? options_.pace : 1);
    int64_t waited = 0;
    auto problem = ProblemOf(line);
    while (!problem.empty() && waited < limit && (running_ || !line.NeedsRunningGame())) {
        LetGoPressed();
        if (!line.waitPressing.empty() && waited % kWaitPressingFrames == kWaitPressingFrames - 1) {
            Line press = line;
            press.words = {line.waitPressing};
            if (const auto problem = SetInput(line.waitPressing, true); problem.empty()) {
                pressed_.push_back(std::move(press));
            } else {
                Fail(press, problem);
            }
        }
        StepGame(line.frame);
        ++waited;
        problem = ProblemOf(line);
    }
    waited_ += waited;
    if (!problem.empty()) {
        Fail(line, problem + " (after waiting " + std::to_string(waited) + " frames)");
    }
}

void Player::Apply(const Line& line)
{
    const auto problem = running_ ? line.Give(*this) : GameClosed();
    if (!problem.empty()) {
        Fail(line, problem);
    }
}

void Player::Check(const Line& line)
{
    if (const auto problem = ProblemOf(line); !problem.empty()) {
        Fail(line, problem);
    }
}

// Why the checkpoint does not hold, or empty.
std::string Player::ProblemOf(const Line& line)
{
    return running_ || !line.NeedsRunningGame() ? line.Look(*checkpoints_) : GameClosed();
}

std::string Player::GameClosed() const
{
    return "the game closed at frame " + std::to_string(closedAt_);
}

std::string Player::Push(const Line& line)
{
    if (std::find(letGoThisFrame_.begin(), letGoThisFrame_.end(), line.words[0]) != letGoThisFrame_.end()) {
        return "it is let go only in this frame, so the game would not see a new push; leave a frame between";
    }
    return SetInput(line.words[0], true);
}

std::string Player::Press(const Line& line)
{
    auto problem = Push(line);
    if (problem.empty()) {
        pressed_.push_back(line);
    }
    return problem;
}

std::string Player::Hold(const Line& line)
{
    return Push(line);
}

std::string Player::Release(const Line& line)
{
    return SetInput(line.words[0], false);
}

std::string Player::Mouse(const Line& line)
{
    const auto x = ParseFloat(line.words[0]), y = ParseFloat(line.words[1]);
    if (!x || !y) {
        return "a mouse position is two numbers";
    }
    eng::Engine::GetCore()->GetRecorder()->SetMousePosition({*x, *y});
    return {};
}

std::string Player::Stick(const Line& line)
{
    const auto x = ParseFloat(line.words[0]), y = ParseFloat(line.words[1]);
    const bool right = line.words.size() == 3 && line.words[2] == "right";
    if (!x || !y || script_.gamepad == GamepadKind::None || (line.words.size() == 3 && !right)) {
        return "a stick needs a \"gamepad\" line and two numbers, then \"right\" for the right stick";
    }
    const int32_t first = static_cast<int32_t>(right ? eng::core::PadAxis::RightX : eng::core::PadAxis::LeftX);
    for (const auto& [axis, value] : {std::pair{first, *x}, std::pair{first + 1, *y}}) {
        if (pad_) {
            pad_->SetAxis(axis, value);
        } else {
            eng::Engine::GetCore()->GetRecorder()->SetJoystickAxis(axis, value);
        }
    }
    return {};
}

std::string Player::SetInput(const std::string& name, bool down)
{
    const auto input = ParseInput(name);
    if (!input) {
        return "unknown input \"" + name + "\"";
    }
    auto* recorder = eng::Engine::GetCore()->GetRecorder();
    switch (input->kind) {
    case Input::Kind::Key: recorder->SetKey(static_cast<Keys>(input->number), down); return {};
    case Input::Kind::Mouse: recorder->SetMouseButton(input->number, down); return {};
    case Input::Kind::Pad:
        if (script_.gamepad == GamepadKind::None) {
            return "pad buttons need a \"gamepad\" line";
        }
        if (pad_) {
            return pad_->SetButton(input->number, down) ? std::string() : "the virtual pad has no " + name;
        }
        recorder->SetJoystickButton(input->number, down);
        return {};
    }
    return {};
}

// The text reaches the game's text boxes as SDL's text-input events would, through the same
// handler list the engine offers the window's text events to, so it also types without a window.
std::string Player::Type(const Line& line)
{
    const auto events = SplitTypedText(line.words[0]);
    for (const auto& text : *events) {
        if (!vrl::InputMethod::HookedWindowEvent(eng::TextEvent{eng::TextEvent::Kind::Typed, text})) {
            return "no text box takes text";
        }
    }
    return {};
}

std::string Player::Host(const Line& line)
{
    const auto& words = line.words;
    const auto password = words.size() == 2 ? std::optional(RTS::AStringFromCString(words[1].c_str())) : std::nullopt;
    auto problem = rooms_->Host(RTS::AStringFromCString(words[0].c_str()), password);
    if (problem.empty()) {
        hostLine_ = line;
    }
    return problem;
}

// The game hangs: its main loop, which draws, reads the input and talks to the room, stops; only
// threads of its own, such as a host's server ticks, go on.
std::string Player::Stall(const Line& line)
{
    std::this_thread::sleep_for(std::chrono::seconds(std::stoll(line.words[0])));
    return {};
}

std::string Player::Cut(const Line& line)
{
    rooms_->Cut(std::chrono::seconds(std::stoll(line.words[0])));
    return {};
}

void Player::ServiceRooms()
{
    if (!rooms_) {
        return;
    }
    const auto problem = rooms_->Service();
    if (problem.empty()) {
        return;
    }
    // A walk hosts its rooms at random moments, on a machine it may share: a room that the peer
    // could not host is only one less for the lounge to list.
    if (driven_) {
        std::fprintf(stderr, "playscript: %s: frame %lld: the room %s is not hosted: %s\n", script_.path.c_str(),
                     static_cast<long long>(hostLine_->frame), hostLine_->words[0].c_str(), problem.c_str());
    } else {
        Fail(*hostLine_, problem);
    }
}

void Player::Fail(const Line& line, const std::string& message)
{
    ++failures_;
    std::string what = line.waitFrames ? "wait " + line.command : line.command;
    for (const auto& word : line.words) {
        what += " " + word;
    }
    std::fprintf(stderr, "playscript: %s:%d: frame %lld: %s: %s\n", script_.path.c_str(), line.number,
                 static_cast<long long>(line.frame), what.c_str(), message.c_str());
}

}  // namespace PlayScript
