#include "Player.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cxxabi.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <typeinfo>
#include <utility>

#include "EditScreensScene.h"
#include "LayoutCheck.h"
#include "Settings.h"
#include "TypedText.h"
#include "battle/Battle.h"
#include "battle/BattleHud.h"
#include "battle/Loading.h"
#include "battle/RowElement_UI.h"
#include "data/FileBytes.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "game/GameSetup.h"
#include "menu/Credits.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/Logo.h"
#include "menu/Title.h"
#include "model/client/World.h"
#include "model/common/StageCallback.h"
#include "rts/TextConversion.h"
#include "session/SessionSlots.h"
#include "shell/InputMethodHandlers.h"
#include "shell/StartupPaths.h"

namespace PlayScript {

namespace fs = std::filesystem;
using eng::core::Keys;

namespace {

constexpr const char* kPackages[] = {"Data.pack", "Data01.pack"};
// The game's picture, in whose pixels the layout check measures.
constexpr float kScreenWidth = 960;
constexpr float kScreenHeight = 540;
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

struct StoryStage {
    char16_t route;
    int32_t chapter;
    int32_t difficulty;
};

// A stage named as "F02" and a difficulty 0-3; nothing for other words.
std::optional<StoryStage> ParseStage(const std::string& name, const std::string& difficulty)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.size() != 3 || name[0] < 'A' || name[0] > 'Z' || !digit(name[1]) || !digit(name[2]) ||
        difficulty.size() != 1 || difficulty[0] < '0' || difficulty[0] > '3') {
        return std::nullopt;
    }
    const int32_t chapter = (name[1] - '0') * 10 + (name[2] - '0');
    if (chapter == 0) {
        return std::nullopt;
    }
    return StoryStage{static_cast<char16_t>(name[0]), chapter, difficulty[0] - '0'};
}

// `start Loading F02 2`: a story stage started as the stage select starts one (the stage, "F02",
// and its difficulty 0-3 become the save data's selection and the stage in play, and the offline
// session starts), shown by its loading scene.
std::optional<SceneMaker> StoryStart(const std::vector<std::string>& arguments)
{
    const auto stage = arguments.size() == 2 ? ParseStage(arguments[0], arguments[1]) : std::nullopt;
    if (!stage) {
        return std::nullopt;
    }
    return [route = stage->route, chapter = stage->chapter, difficulty = stage->difficulty]() -> std::shared_ptr<eng::Scene> {
        SaveData& save = SaveData::Instance();
        save.selectedRoute = route;
        save.selectedChapter = chapter;
        save.selectedDifficulty = difficulty;
        KwM::Scenes::CurrentStageInPlay() = {route, chapter, difficulty, false};
        KwM::Scenes::StartOfflineSession();
        return std::make_shared<Kw::Game::Loading>(KwM::Scenes::GetOfflineSession());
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

// A save fixture is named by letters, digits, '-' and '_' only.
bool IsFixtureName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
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

// "Kw::Scenes::Title" for a Title.
std::string TypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    free(demangled);
    return name;
}

// Whether a check runs on the game's screen and sound (which end with the game) rather than on
// its files.
bool NeedsRunningGame(const std::string& command)
{
    return command != "file" && command != "no-file" && command != "closed" && command != "saved";
}

std::optional<int32_t> ParseInt(const std::string& word)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(word);
}

// What a `saved` line asks of a save file: "cleared F20 0" and "open F21 0" (a stage at a
// difficulty), "chosen F03 1" (the stage last started from the stage select), "heroine 2" and
// "trap 7" (unlocked), "selected 5" (the heroine chosen), "notices 0" (pending notices of all kinds).
// Nothing when its words say nothing of these.
std::optional<bool> AskSave(const SaveData& save, const std::vector<std::string>& words)
{
    if (words.size() == 3 && (words[0] == "cleared" || words[0] == "open" || words[0] == "chosen")) {
        const auto stage = ParseStage(words[1], words[2]);
        if (!stage) {
            return std::nullopt;
        }
        if (words[0] == "chosen") {
            return save.selectedRoute == stage->route && save.selectedChapter == stage->chapter &&
                   save.selectedDifficulty == stage->difficulty;
        }
        const uint32_t id = StageKey::Make(stage->route, stage->chapter, stage->difficulty);
        return words[0] == "cleared" ? save.GetClearedStageFlag(id) : save.IsStageOpen(id);
    }
    const auto number = words.size() == 2 ? ParseInt(words[1]) : std::nullopt;
    if (!number) {
        return std::nullopt;
    }
    if (words[0] == "selected") {
        return save.selectedHeroine == *number;
    }
    if (words[0] == "heroine" || words[0] == "trap") {
        const auto& unlocked = words[0] == "heroine" ? save.unlockedHeroines : save.unlockedTraps;
        return unlocked.contains(static_cast<uint8_t>(*number));
    }
    if (words[0] == "notices") {
        const size_t count = save.newHeroineNotices.size() + save.newTrapNotices.size() + save.messageNotices.size();
        return count == static_cast<size_t>(*number);
    }
    return std::nullopt;
}

// What a "count" line counts in the battle on screen: heroines, enemies or traps standing in the
// client world it draws, or the players' status rows its HUD draws. Nothing outside a battle or
// for another word.
std::optional<int32_t> CountInBattle(const std::string& what)
{
    const auto battle = std::dynamic_pointer_cast<Kw::Game::Battle>(eng::Engine::GetCurrentScene());
    const KwM::Game::World* world = battle ? battle->GetFieldWorld() : nullptr;
    if (world == nullptr) {
        return std::nullopt;
    }
    if (what == "row") {
        std::set<int32_t> rows;
        for (const auto& object : battle->GetHudLayer()->GetObjects()) {
            const auto* row = dynamic_cast<const Kw::Game::RowElement_UI*>(object.get());
            if (row != nullptr && row->GetIsDrawn()) {
                rows.insert(row->GetRow());
            }
        }
        return static_cast<int32_t>(rows.size());
    }
    using namespace KwM::Game;
    const std::pair<const char*, ObjectType> kinds[] = {{"heroine", kObjectHeroine}, {"enemy", kObjectEnemy}, {"trap", kObjectTrap}};
    for (const auto& [name, type] : kinds) {
        if (what == name) {
            size_t count = 0;
            for (int32_t number = 0; const auto* field = world->GetField(number); ++number) {
                count += field->LiveCount(type);
            }
            return static_cast<int32_t>(count);
        }
    }
    return std::nullopt;
}

}  // namespace

Player::Player(Options options, Script script)
    : options_(std::move(options)),
      gameFiles_(LocateGameFiles(options_.gameDir.string())),
      script_(std::move(script)),
      labels_(ReadPictureLabels(std::filesystem::path(KW_DEMO_DATA_DIR) / "Fixtures" / "Labels"))
{
}

Player::~Player()
{
    pad_.reset();
    if (running_) {
        shell_->Shutdown();
    }
    readOnly_.reset();
    if (temporaryFolder_ && !options_.keep) {
        std::error_code error;
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(folder_, error);
    }
}

// A virtual gamepad is read through SDL's game-controller path, which needs a window.
bool Player::HasWindow() const
{
    return options_.window || script_.gamepad == GamepadKind::Virtual;
}

int Player::Run()
{
    if (!PrepareFolder() || !Start()) {
        return 2;
    }
    const int64_t last = script_.lines.empty() ? 0 : script_.lines.back().frame;
    // A window runs at 60 frames a second as the game's does: the core's fades and the host's steps
    // go by the clock, so frames run flat out would reach a checkpoint before the scene does.
    paced_ = script_.realTime || script_.roomService || !options_.roomService.empty() || HasWindow();
    for (int64_t frame = 1; frame <= last; ++frame) {
        RunFrame(frame);
    }
    if (running_) {
        pad_.reset();
        shell_->Shutdown();
        running_ = false;
    }
    std::printf("playscript: %s: %d checks, %d failed, %lld frames waited\n", script_.path.c_str(), checks_, failures_,
                static_cast<long long>(waited_));
    return failures_ == 0 ? 0 : 1;
}

// A temporary folder gets the packages linked in; a given folder keeps what it holds (an option or
// save file from an earlier run, say) and gets the packages it lacks.
bool Player::PrepareFolder()
{
    std::error_code error;
    if (options_.folder.empty()) {
        std::string pattern = (fs::temp_directory_path() / "playscript_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("playscript: cannot make a temporary folder");
            return false;
        }
        folder_ = pattern;
        temporaryFolder_ = true;
    } else {
        folder_ = fs::absolute(options_.folder);
        fs::create_directories(folder_, error);
    }
    if (!script_.saveFixture.empty() && !CopySaveFixture()) {
        return false;
    }
    if (!script_.playerName.empty() && !WritePlayerName()) {
        return false;
    }
    if (script_.roomService && !options_.roomService.empty()) {
        std::fprintf(stderr, "playscript: %s: a script with a \"roomservice\" line runs its own room service\n",
                     script_.path.c_str());
        return false;
    }
    if (script_.roomService && !(rooms_ = LocalRooms::Start(folder_))) {
        return false;
    }
    if (!options_.roomService.empty() && !(roomServiceFile_ = RoomServiceFile::Write(folder_, options_.roomService))) {
        return false;
    }
    for (const char* package : kPackages) {
        const fs::path link = folder_ / package;
        if (!fs::exists(link)) {
            fs::create_symlink(fs::absolute(fs::path(gameFiles_.folder) / package), link, error);
            if (error) {
                std::fprintf(stderr, "playscript: cannot link %s: %s\n", link.c_str(), error.message().c_str());
                return false;
            }
        }
    }
    return !script_.readOnlyFolder || (readOnly_ = ReadOnlyFolder::Make(folder_));
}

// The generated fixture becomes the game's save file, replacing one the folder holds.
bool Player::CopySaveFixture()
{
    const fs::path fixture = fs::path(KW_DEMO_DATA_DIR) / "Fixtures" / "SaveData" / (script_.saveFixture + ".dat");
    std::error_code error;
    if (!IsFixtureName(script_.saveFixture) ||
        !fs::copy_file(fixture, folder_ / "SaveData.dat", fs::copy_options::overwrite_existing, error)) {
        std::fprintf(stderr, "playscript: %s: no save fixture %s\n", script_.path.c_str(), fixture.c_str());
        return false;
    }
    return true;
}

bool Player::WritePlayerName()
{
    const std::string line = script_.playerName + "\n";
    std::string problem;
    if (!ReplaceFile((folder_ / kPlayerNameFileName).string(),
                     std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), problem)) {
        std::fprintf(stderr, "playscript: cannot write the player's name file: %s\n", problem.c_str());
        return false;
    }
    return true;
}

bool Player::Start()
{
    ShellOptions options;
    ConfigureGame(options);
    options.folder = folder_.string();
    options.userFolder = folder_.string();
    options.coreLibraryPath =
        gameFiles_.coreLibrary.empty() ? (options_.gameDir / "libEngine_core.so").string() : gameFiles_.coreLibrary;
    options.engine.deviceKind = static_cast<int32_t>(HasWindow() ? eng::core::DeviceKind::Window : eng::core::DeviceKind::Headless);
    options.engine.waitVSync = 0;
    options.showMessage = [](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "playscript: the game says: %s: %s\n", caption.c_str(), text.c_str());
    };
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
    if (!script_.damagedLayouts.empty() && !DamageLayoutFiles(script_.damagedLayouts, folder_ / "damaged")) {
        return false;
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

void Player::LetGoPressed()
{
    letGoThisFrame_.clear();
    for (const auto& line : std::exchange(pressed_, {})) {
        SetInput(line, line.words[0], false);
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
        meter_.Count(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                     *eng::Engine::GetCore()->GetRecorder());
        if (goesOn) {
            CollectSounds();
        } else {
            CollectSounds();
            pad_.reset();
            shell_->Shutdown();
            running_ = false;
            closedAt_ = frame;
        }
    }
    if (paced_) {
        pacer_.WaitForNextFrame();
    }
}

// The game runs on with no new input, the script's frame held, until the checkpoint holds or its
// frames are up.
void Player::Wait(const Line& line)
{
    int64_t waited = 0;
    auto problem = ProblemOf(line);
    while (!problem.empty() && waited < *line.waitFrames && (running_ || !NeedsRunningGame(line.command))) {
        LetGoPressed();
        if (!line.waitPressing.empty() && waited % kWaitPressingFrames == kWaitPressingFrames - 1) {
            Line press = line;
            press.words = {line.waitPressing};
            if (SetInput(press, line.waitPressing, true)) {
                pressed_.push_back(std::move(press));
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
    if (!running_) {
        return Fail(line, "the game closed at frame " + std::to_string(closedAt_));
    }
    auto* recorder = eng::Engine::GetCore()->GetRecorder();
    const auto& words = line.words;
    const bool pushes = line.command == "press" || line.command == "hold";
    if (pushes && std::find(letGoThisFrame_.begin(), letGoThisFrame_.end(), words[0]) != letGoThisFrame_.end()) {
        return Fail(line, "it is let go only in this frame, so the game would not see a new push; leave a frame between");
    }
    if (line.command == "press") {
        if (SetInput(line, words[0], true)) {
            pressed_.push_back(line);
        }
    } else if (line.command == "hold" || line.command == "release") {
        SetInput(line, words[0], line.command == "hold");
    } else if (line.command == "mouse") {
        const auto x = ParseFloat(words[0]), y = ParseFloat(words[1]);
        if (!x || !y) {
            return Fail(line, "a mouse position is two numbers");
        }
        recorder->SetMousePosition({*x, *y});
    } else if (line.command == "type") {
        Type(line);
    } else if (line.command == "host") {
        Host(line);
    } else if (line.command == "stick") {
        const auto x = ParseFloat(words[0]), y = ParseFloat(words[1]);
        if (!x || !y || script_.gamepad == GamepadKind::None) {
            return Fail(line, "a stick needs a \"gamepad\" line and two numbers");
        }
        for (const auto& [axis, value] : {std::pair{0, *x}, std::pair{1, *y}}) {
            if (pad_) {
                pad_->SetAxis(axis, value);
            } else {
                recorder->SetJoystickAxis(axis, value);
            }
        }
    }
}

bool Player::SetInput(const Line& line, const std::string& name, bool down)
{
    const auto input = ParseInput(name);
    if (!input) {
        Fail(line, "unknown input \"" + name + "\"");
        return false;
    }
    auto* recorder = eng::Engine::GetCore()->GetRecorder();
    switch (input->kind) {
    case Input::Kind::Key:
        recorder->SetKey(static_cast<Keys>(input->number), down);
        return true;
    case Input::Kind::Mouse:
        recorder->SetMouseButton(input->number, down);
        return true;
    case Input::Kind::Pad:
        if (script_.gamepad == GamepadKind::None) {
            Fail(line, "pad buttons need a \"gamepad\" line");
            return false;
        }
        if (pad_) {
            return pad_->SetButton(input->number, down) || (Fail(line, "the virtual pad has no " + name), false);
        }
        recorder->SetJoystickButton(input->number, down);
        return true;
    }
    return false;
}

// The text reaches the game's text boxes as SDL's text-input events would, through the same
// handler list the core offers its window events to, so it also types without a window.
void Player::Type(const Line& line)
{
    const auto events = SplitTypedText(line.words[0]);
    for (const auto& text : *events) {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.timestamp = SDL_GetTicks();
        std::memcpy(event.text.text, text.data(), text.size());
        if (!vrl::InputMethod::HookedWindowEvent(event)) {
            return Fail(line, "no text box takes text");
        }
    }
}

void Player::Host(const Line& line)
{
    const auto& words = line.words;
    const auto password = words.size() == 2 ? std::optional(RTS::AStringFromCString(words[1].c_str())) : std::nullopt;
    if (const auto problem = rooms_->Host(RTS::AStringFromCString(words[0].c_str()), password); !problem.empty()) {
        return Fail(line, problem);
    }
    hostLine_ = line;
}

void Player::ServiceRooms()
{
    if (!rooms_) {
        return;
    }
    if (const auto problem = rooms_->Service(); !problem.empty()) {
        Fail(*hostLine_, problem);
    }
}

void Player::CollectSounds()
{
    auto* recorder = eng::Engine::GetCore()->GetRecorder();
    for (const auto& record : recorder->GetSounds()) {
        if (record.kind == eng::core::SoundRecord::Kind::Play) {
            sounds_.push_back(record.path);
        }
    }
    recorder->ClearSounds();
}

void Player::Check(const Line& line)
{
    if (line.command == "shot" && running_) {
        return TakeShot(line);
    }
    if (line.command == "measure") {
        return meter_.Start(line.words[0], ParseInt(line.words[1]).value_or(0), line.words.size() == 3);
    }
    if (line.command == "memory" && line.words[0] == "mark") {
        memoryMarkMb_ = FrameMeter::ResidentMb();
        return;
    }
    if (const auto problem = ProblemOf(line); !problem.empty()) {
        Fail(line, problem);
    }
}

// Why the checkpoint does not hold, or empty. A sound that holds is passed by the next sound check.
std::string Player::ProblemOf(const Line& line)
{
    if (!running_ && NeedsRunningGame(line.command)) {
        return "the game closed at frame " + std::to_string(closedAt_);
    }
    const auto& words = line.words;
    if (line.command == "scene") {
        const auto name = CurrentSceneName();
        const bool matches = name == words[0] || name.ends_with("::" + words[0]);
        return matches ? std::string() : "the scene is " + name;
    }
    if (line.command == "text" || line.command == "no-text") {
        if (DrawsText(words[0]) != (line.command == "text")) {
            return line.command == "text" ? "no such text is drawn" : "the text is drawn";
        }
    } else if (line.command == "picture" || line.command == "no-picture") {
        if (DrawsPicture(words[0]) != (line.command == "picture")) {
            return line.command == "picture" ? "no such picture is drawn" : "the picture is drawn";
        }
    } else if (line.command == "sound") {
        const auto found = std::find(sounds_.begin() + static_cast<std::ptrdiff_t>(soundCursor_), sounds_.end(), words[0]);
        if (found == sounds_.end()) {
            return "not played since the last sound check";
        }
        soundCursor_ = static_cast<size_t>(found - sounds_.begin()) + 1;
    } else if (line.command == "file") {
        return FileProblem(line);
    } else if (line.command == "saved") {
        return SaveProblem(line);
    } else if (line.command == "count") {
        return CountProblem(line);
    } else if (line.command == "memory") {
        return MemoryProblem(line);
    } else if (line.command == "no-file") {
        if (fs::exists(folder_ / words[0])) {
            return "the file exists";
        }
    } else if (line.command == "closed") {
        if (running_) {
            return "the game is still running";
        }
    } else if (line.command == "layout") {
        return LayoutProblem();
    }
    return {};
}

std::string Player::LayoutProblem() const
{
    auto draws = eng::Engine::GetCore()->GetRecorder()->GetDraws();
    // The battle's field, its first layer, is drawn through the camera: its texts (damage numbers,
    // rewards) stand in the field's pixels, not the screen's, and move with the fight.
    if (dynamic_cast<Kw::Game::Battle*>(eng::Engine::GetCurrentScene().get()) != nullptr) {
        std::erase_if(draws, [](const eng::core::DrawRecord& draw) { return draw.layer == 0; });
    }
    std::string problem;
    for (const auto& fault : LayoutProblems(draws, kScreenWidth, kScreenHeight, labels_)) {
        problem += (problem.empty() ? "" : "; ") + fault;
    }
    return problem;
}

std::string Player::CurrentSceneName() const
{
    const auto scene = eng::Engine::GetCurrentScene();
    return scene ? TypeName(typeid(*scene)) : "none";
}

bool Player::DrawsText(const std::string& text) const
{
    for (const auto& draw : eng::Engine::GetCore()->GetRecorder()->GetDraws()) {
        if (draw.kind == eng::core::DrawRecord::Kind::Text && RTS::Utf16ToUtf8String(draw.text) == text) {
            return true;
        }
    }
    return false;
}

bool Player::DrawsPicture(const std::string& path) const
{
    const auto& draws = eng::Engine::GetCore()->GetRecorder()->GetDraws();
    return std::any_of(draws.begin(), draws.end(), [&](const auto& draw) { return draw.texture == path; });
}

// The peak resident memory so far, or the resident memory now over the marked level, at most the
// given MB.
std::string Player::MemoryProblem(const Line& line) const
{
    const bool peak = line.words[0] == "peak";
    const double mb = peak ? FrameMeter::PeakResidentMb() : FrameMeter::ResidentMb() - memoryMarkMb_;
    if (mb <= ParseInt(line.words[1]).value_or(0)) {
        return {};
    }
    return (peak ? "the peak resident memory is " : "the resident memory is over the mark by ") +
           std::to_string(static_cast<int>(mb)) + " MB";
}

// With values, the file must hold exactly those little-endian int32 values.
std::string Player::FileProblem(const Line& line) const
{
    const auto bytes = ReadFileBytes((folder_ / line.words[0]).string());
    if (!bytes) {
        return "the file is missing";
    }
    const size_t count = line.words.size() - 1;
    if (count == 0) {
        return {};
    }
    if (bytes->size() != count * 4) {
        return "the file holds " + std::to_string(bytes->size()) + " bytes";
    }
    for (size_t i = 0; i < count; ++i) {
        int32_t value = 0;
        std::memcpy(&value, bytes->data() + i * 4, 4);
        if (std::to_string(value) != line.words[i + 1]) {
            return "value " + std::to_string(i) + " is " + std::to_string(value);
        }
    }
    return {};
}

// The save file as the game would read it at its next start.
std::string Player::SaveProblem(const Line& line) const
{
    const auto bytes = ReadFileBytes((folder_ / "SaveData.dat").string());
    SaveData save;
    if (!bytes || !save.Read(*bytes)) {
        return "no readable SaveData.dat";
    }
    const auto answer = AskSave(save, line.words);
    if (!answer) {
        return "expected cleared|open STAGE DIFFICULTY, heroine|trap|selected KIND or notices COUNT";
    }
    return *answer ? std::string() : "the save file says otherwise";
}

// What the battle on screen counts: heroines, enemies and traps in the client world it draws,
// or the players' status rows its HUD draws.
std::string Player::CountProblem(const Line& line) const
{
    const auto wanted = ParseInt(line.words[1]);
    const auto counted = CountInBattle(line.words[0]);
    if (!wanted || !counted) {
        return counted ? "expected a count" : "expected heroine|enemy|trap|row COUNT, in a battle";
    }
    return *counted == *wanted ? std::string() : "there are " + std::to_string(*counted);
}

namespace {

// Each pixel of the half-size picture is the mean of the four it stands for, channel by channel.
std::vector<uint8_t> Halved(const std::vector<uint8_t>& pixels, int width, int height)
{
    std::vector<uint8_t> half(static_cast<size_t>(width / 2) * static_cast<size_t>(height / 2) * 4);
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int dx, int dy) {
                    return static_cast<int>(pixels[(static_cast<size_t>(2 * y + dy) * width + 2 * x + dx) * 4 + c]);
                };
                half[(static_cast<size_t>(y) * (width / 2) + x) * 4 + c] =
                    static_cast<uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
        }
    }
    return half;
}

}  // namespace

void Player::TakeShot(const Line& line)
{
    auto pixels = eng::Engine::GetCore()->CaptureScreen();
    if (pixels.empty()) {
        std::printf("playscript: %s:%d: no window, so no picture\n", script_.path.c_str(), line.number);
        return;
    }
    int width = eng::core::kScreenWidth, height = eng::core::kScreenHeight;
    if (options_.halfShots) {
        pixels = Halved(pixels, width, height);
        width /= 2;
        height /= 2;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    const fs::path path = fs::absolute(options_.shots) / line.words[0];
    if (surface == nullptr || IMG_SavePNG(surface, path.c_str()) != 0) {
        Fail(line, "cannot write " + path.string() + ": " + SDL_GetError());
    } else {
        std::printf("playscript: wrote %s\n", path.c_str());
    }
    SDL_FreeSurface(surface);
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
