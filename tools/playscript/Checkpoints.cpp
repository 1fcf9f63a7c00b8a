#include "Checkpoints.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "MarkerCheck.h"
#include "ScreenReader.h"
#include "base/TextConversion.h"
#include "battle/Battle.h"
#include "battle/BattleHud.h"
#include "battle/RowElement_UI.h"
#include "data/FileBytes.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "model/client/World.h"

namespace PlayScript {

namespace fs = std::filesystem;

namespace {

// The game's picture, in whose pixels the layout check measures.
constexpr float kScreenWidth = 960;
constexpr float kScreenHeight = 540;

bool DrawsText(const std::string& text)
{
    for (const auto& draw : eng::Engine::GetCore()->GetRecorder()->GetDraws()) {
        if (draw.kind == eng::core::DrawRecord::Kind::Text && RTS::Utf16ToUtf8String(draw.text) == text) {
            return true;
        }
    }
    return false;
}

bool DrawsPicture(const std::string& path)
{
    const auto& draws = eng::Engine::GetCore()->GetRecorder()->GetDraws();
    return std::any_of(draws.begin(), draws.end(), [&](const auto& draw) { return draw.texture == path; });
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
    const std::pair<const char*, ObjectType> kinds[] = {
        {"heroine", kObjectHeroine}, {"enemy", kObjectEnemy}, {"trap", kObjectTrap}};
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

Checkpoints::Checkpoints(CheckpointSettings settings)
    : settings_(std::move(settings)), labels_(ReadPictureLabels(fs::path(KW_DEMO_DATA_DIR) / "Fixtures" / "Labels"))
{}

void Checkpoints::AfterFrame(double seconds, bool goesOn)
{
    auto* recorder = eng::Engine::GetCore()->GetRecorder();
    meter_.Count(seconds, *recorder);
    for (const auto& record : recorder->GetSounds()) {
        if (record.kind == eng::core::SoundRecord::Kind::Play) {
            sounds_.push_back(record.path);
        }
    }
    recorder->ClearSounds();
    lines_.Record(goesOn ? dynamic_cast<Kw::Game::Battle*>(eng::Engine::GetCurrentScene().get()) : nullptr,
                  recorder->GetDraws());
    closed_ = !goesOn;
}

std::string Checkpoints::Scene(const Line& line)
{
    const auto name = SceneName(eng::Engine::GetCurrentScene().get());
    const bool matches = name == line.words[0] || name.ends_with("::" + line.words[0]);
    return matches ? std::string() : "the scene is " + name;
}

std::string Checkpoints::Text(const Line& line)
{
    return DrawsText(line.words[0]) ? std::string() : "no such text is drawn";
}

std::string Checkpoints::NoText(const Line& line)
{
    return DrawsText(line.words[0]) ? "the text is drawn" : std::string();
}

std::string Checkpoints::Picture(const Line& line)
{
    return DrawsPicture(line.words[0]) ? std::string() : "no such picture is drawn";
}

std::string Checkpoints::NoPicture(const Line& line)
{
    return DrawsPicture(line.words[0]) ? "the picture is drawn" : std::string();
}

std::string Checkpoints::Sound(const Line& line)
{
    const auto found =
        std::find(sounds_.begin() + static_cast<std::ptrdiff_t>(soundCursor_), sounds_.end(), line.words[0]);
    if (found == sounds_.end()) {
        return "not played since the last sound check";
    }
    soundCursor_ = static_cast<size_t>(found - sounds_.begin()) + 1;
    return {};
}

// What the battle on screen counts: heroines, enemies and traps in the client world it draws,
// or the players' status rows its HUD draws.
std::string Checkpoints::Count(const Line& line)
{
    const auto wanted = ParseInt(line.words[1]);
    const auto counted = CountInBattle(line.words[0]);
    if (!wanted || !counted) {
        return counted ? "expected a count" : "expected heroine|enemy|trap|row COUNT, in a battle";
    }
    return *counted == *wanted ? std::string() : "there are " + std::to_string(*counted);
}

std::string Checkpoints::Closed(const Line&)
{
    return closed_ ? std::string() : "the game is still running";
}

// With values, the file must hold exactly those little-endian int32 values.
std::string Checkpoints::File(const Line& line)
{
    const auto bytes = ReadFileBytes((settings_.folder / line.words[0]).string());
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

std::string Checkpoints::NoFile(const Line& line)
{
    return fs::exists(settings_.folder / line.words[0]) ? "the file exists" : std::string();
}

// The save file as the game would read it at its next start.
std::string Checkpoints::Saved(const Line& line)
{
    const auto bytes = ReadFileBytes((settings_.folder / "SaveData.dat").string());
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

std::string Checkpoints::Layout(const Line&)
{
    auto draws = eng::Engine::GetCore()->GetRecorder()->GetDraws();
    // The battle's field, its first layer, is drawn through the camera: its texts (damage numbers,
    // rewards) stand in the field's pixels, not the screen's, and move with the fight. The
    // tutorial's markers pulse under the widgets they point at: a glow, not a panel that the texts
    // over it should keep to.
    if (dynamic_cast<Kw::Game::Battle*>(eng::Engine::GetCurrentScene().get()) != nullptr) {
        std::erase_if(draws, [](const eng::core::DrawRecord& draw) {
            return draw.layer == 0 || draw.texture == kTutorialMarkerPicture;
        });
    }
    std::string problem;
    for (const auto& fault : LayoutProblems(draws, kScreenWidth, kScreenHeight, labels_)) {
        problem += (problem.empty() ? "" : "; ") + fault;
    }
    return problem;
}

std::string Checkpoints::Marker(const Line& line)
{
    return MarkerMisplaced(eng::Engine::GetCore()->GetRecorder()->GetDraws(), line.words);
}

std::string Checkpoints::LinesSeen(const Line& line)
{
    return lines_.Unseen(ParseInt(line.words[0]).value_or(0));
}

std::string Checkpoints::Shot(const Line& line)
{
    auto pixels = eng::Engine::GetCore()->CaptureScreen();
    if (pixels.empty()) {
        std::printf("playscript: %s:%d: no window, so no picture\n", settings_.scriptPath.c_str(), line.number);
        return {};
    }
    int width = eng::core::kScreenWidth, height = eng::core::kScreenHeight;
    if (settings_.halfShots) {
        pixels = Halved(pixels, width, height);
        width /= 2;
        height /= 2;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    const fs::path path = fs::absolute(settings_.shots) / line.words[0];
    std::string problem;
    if (surface == nullptr || IMG_SavePNG(surface, path.c_str()) != 0) {
        problem = "cannot write " + path.string() + ": " + SDL_GetError();
    } else {
        std::printf("playscript: wrote %s\n", path.c_str());
    }
    SDL_FreeSurface(surface);
    return problem;
}

std::string Checkpoints::Measure(const Line& line)
{
    meter_.Start(line.words[0], ParseInt(line.words[1]).value_or(0), line.words.size() == 3);
    return {};
}

// "mark" notes the resident memory now; "peak" and "over-mark" hold while the peak resident
// memory so far, or the resident memory now over the marked level, is at most the given MB.
std::string Checkpoints::Memory(const Line& line)
{
    if (line.words[0] == "mark") {
        memoryMarkMb_ = FrameMeter::ResidentMb();
        return {};
    }
    const bool peak = line.words[0] == "peak";
    const double mb = peak ? FrameMeter::PeakResidentMb() : FrameMeter::ResidentMb() - memoryMarkMb_;
    if (mb <= ParseInt(line.words[1]).value_or(0)) {
        return {};
    }
    return (peak ? "the peak resident memory is " : "the resident memory is over the mark by ") +
           std::to_string(static_cast<int>(mb)) + " MB";
}

}  // namespace PlayScript
