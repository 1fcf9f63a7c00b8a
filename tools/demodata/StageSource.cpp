/*
 * Turns the lines of a stage source into a Stage, its output file name and its version. Run takes
 * the lines in order: a first word found in the event table goes to Event, another goes to
 * Setting, and after the "grid" line the rest are rows for GridRow. Order matters, since events
 * join the difficulties of the latest "difficulty" line and a row's characters need their legends
 * first. Helpers leave their message in error_, and Run adds the place. The cells are filled in
 * only after the last line.
 */
#include "StageSource.h"

#include <map>

#include "SourceFields.h"
#include "model/stage/StageEventAlert.h"
#include "model/stage/StageEventEnemy.h"
#include "model/stage/StageEventLessThan.h"
#include "model/stage/StageEventWaveEnd.h"

namespace DemoData {

namespace {

using namespace KwM::Game::Common;

// Sources give delays and durations in whole seconds and the events hold ticks, so "delay 3" is
// stored as 180.
constexpr int32_t kTicksPerSecond = 60;

const std::map<std::string, int32_t> kEventKinds = {
    {"enemy", StageEvent::kEnemy},
    {"wave_start", StageEvent::kWaveStart},
    {"wave_end", StageEvent::kWaveEnd},
    {"add_level", StageEvent::kAddLevel},
    {"less_than", StageEvent::kLessThan},
    {"alert", StageEvent::kAlert},
    {"boss_loop_start", StageEvent::kBossLoopStart},
    {"boss_loop_end", StageEvent::kBossLoopEnd},
};

// The state of one parse: the stage being built and what the lines so far have chosen.
class Parser {
public:
    Parser(const SourceLines& source, Stage& stage) : source_(source), stage_(stage) {}

    bool Run(std::string& fileName, int32_t& version, std::string& error);

private:
    bool Setting(const std::vector<std::string>& words, SourceFields& f);
    bool Event(int32_t kind, SourceFields& f);
    bool EventField(StageEvent& event, const std::string& key, SourceFields& f);
    bool GridRow(const std::string& row);
    bool Fail(const std::string& message)
    {
        error_ = message;
        return false;
    }

    const SourceLines& source_;
    Stage& stage_;
    std::string fileName_;
    int32_t version_ = Stage::kNewestVersion;
    // Both ends of the range are inclusive. -1 means no "difficulty" line has come yet, which
    // Event refuses.
    int32_t firstDifficulty_ = -1;
    int32_t lastDifficulty_ = -1;
    std::map<char, StageCell> legend_;
    // Once set it stays set, so the grid has to be the last part of a source.
    bool inGrid_ = false;
    std::vector<std::string> rows_;
    std::string error_;
};

// Takes numbers up to the end of the line, so a line with none gives an empty list. The caller
// assigns the result, so a repeated line replaces the earlier list.
std::vector<uint8_t> KindList(SourceFields& f)
{
    std::vector<uint8_t> kinds;
    while (!f.AtEnd()) {
        kinds.push_back(static_cast<uint8_t>(f.Int()));
    }
    return kinds;
}

StagePoint Point(SourceFields& f)
{
    const float x = f.Float() * Stage::kUnitsPerTile;
    const float y = f.Float() * Stage::kUnitsPerTile;
    return {x, y};
}

bool Parser::Run(std::string& fileName, int32_t& version, std::string& error)
{
    for (const auto& line : source_.Lines()) {
        if (inGrid_) {
            // Blank lines are skipped here too, but '#' does not start a comment inside the grid,
            // so it can serve as a legend character.
            if (!line.text.empty() && !GridRow(line.text)) {
                error = source_.Where(line, error_);
                return false;
            }
            continue;
        }
        if (line.text.empty() || line.text.front() == '#') {
            continue;
        }
        const auto words = SourceLines::Words(line.text);
        SourceFields f(words, 1);
        const auto kind = kEventKinds.find(words[0]);
        const bool ok = kind != kEventKinds.end() ? Event(kind->second, f) : Setting(words, f);
        // A bad field does not stop Setting or Event at once: f keeps the error and it is looked
        // at here, after the line has been handled. So the stage can hold values from a bad line
        // when the parse fails.
        if (!ok || !f.Ok()) {
            error = source_.Where(line, ok ? f.Error() : error_);
            return false;
        }
    }
    stage_.gridHeight = static_cast<int32_t>(rows_.size());
    stage_.gridWidth = rows_.empty() ? 0 : static_cast<int32_t>(rows_[0].size());
    // Cells are stored row after row, so the cell at x, y has the index y * gridWidth + x: in a
    // grid 4 wide, x 1 and y 2 give 9.
    for (const auto& row : rows_) {
        for (const char tile : row) {
            // at() finds every character, because GridRow refused those without a legend and no
            // legend line can follow the grid.
            stage_.cells.push_back(legend_.at(tile));
        }
    }
    if (fileName_.empty()) {
        error = source_.Path() + ": no \"file\" line";
        return false;
    }
    fileName = fileName_;
    version = version_;
    return true;
}

bool Parser::Setting(const std::vector<std::string>& words, SourceFields& f)
{
    const std::string& name = words[0];
    if (name == "file") {
        fileName_ = f.Word();
    } else if (name == "version") {
        version_ = f.Int();
    } else if (name == "story_heroine") {
        // "keep": the player keeps the heroine of their own choice.
        const std::string value = f.Word();
        // The word has already been taken from f, so a second reader turns it into a number. Its
        // error does not reach f and has to be checked here.
        SourceFields kind({value});
        stage_.storyHeroine = value == "keep" ? Stage::kKeepChosenHeroine : static_cast<uint8_t>(kind.Int());
        if (value != "keep" && !kind.Ok()) {
            return Fail("story_heroine: " + kind.Error());
        }
    } else if (name == "follow_up") {
        FollowUp followUp;
        followUp.difficulty = f.Int();
        const std::string route = f.Word();
        const int32_t chapter = f.Int();
        const int32_t keyDifficulty = f.Int();
        followUp.value = f.Int();
        if (route.size() != 1) {
            return Fail("a route is one letter");
        }
        // Route, chapter and difficulty share one number: 'F' (0x46), 4 and 2 give 0x460402. The
        // parts stay apart only while chapter and difficulty each fit in 8 bits.
        followUp.stageKey = route[0] << 16 | chapter << 8 | keyDifficulty;
        stage_.followUps.push_back(followUp);
    } else if (name == "heroines1") {
        stage_.heroineUnlocks1 = KindList(f);
    } else if (name == "heroines2") {
        stage_.heroineUnlocks2 = KindList(f);
    } else if (name == "traps1") {
        stage_.trapUnlocks1 = KindList(f);
    } else if (name == "traps2") {
        stage_.trapUnlocks2 = KindList(f);
    } else if (name == "conversation") {
        // The wave is read in a statement of its own, because an assignment evaluates its right
        // side first and would take the text before the number.
        const int32_t wave = f.Int();
        stage_.conversations[wave] = f.Text();
    } else if (name == "start") {
        stage_.startPoints.push_back(Point(f));
    } else if (name == "entrance") {
        // The size goes through Point as well, so width and height are scaled from tiles to stage
        // units just as the corner is.
        const StagePoint corner = Point(f);
        const StagePoint size = Point(f);
        stage_.entrances.push_back({corner.x, corner.y, size.x, size.y});
    } else if (name == "goal") {
        stage_.goals.push_back(Point(f));
    } else if (name == "trap") {
        PlacedTrap trap;
        trap.tileX = f.Int();
        trap.tileY = f.Int();
        for (bool& enabled : trap.enabled) {
            enabled = f.Int() != 0;
        }
        trap.direction = f.Int();
        trap.kind = static_cast<uint8_t>(f.Int());
        stage_.placedTraps.push_back(trap);
    } else if (name == "warp") {
        WarpFloor warp;
        warp.tileX = f.Int();
        warp.tileY = f.Int();
        warp.link = f.Int();
        stage_.warpFloors.push_back(warp);
    } else if (name == "difficulty") {
        // "difficulty 0-3 life 20 money 300": the events that follow belong to difficulties 0 to 3.
        SourceFields range(SourceLines::Fields(f.Word(), '-'));
        firstDifficulty_ = range.Int();
        lastDifficulty_ = range.AtEnd() ? firstDifficulty_ : range.Int();
        // The bounds are checked before the range is used, since it indexes the stage's
        // difficulties here and in Event.
        if (!range.Ok() || firstDifficulty_ < 0 || lastDifficulty_ >= Stage::kDifficultyCount ||
            firstDifficulty_ > lastDifficulty_ || f.Word() != "life") {
            return Fail("expected \"difficulty <first>[-<last>] life <life> money <money>\"");
        }
        const int32_t life = f.Int();
        if (f.Word() != "money") {
            return Fail("expected \"money\" after the life");
        }
        const int32_t money = f.Int();
        // A later line may name a difficulty again: "0-3" with life 20, then "2" with life 10,
        // leaves 20, 20, 10, 20. Events already added to difficulty 2 stay, and those that follow
        // go to it alone.
        for (int32_t d = firstDifficulty_; d <= lastDifficulty_; ++d) {
            stage_.difficulties[d].maxLife = life;
            stage_.difficulties[d].money = money;
        }
    } else if (name == "legend") {
        const std::string tile = f.Word();
        StageCell cell;
        cell.type = static_cast<uint8_t>(f.Int());
        cell.valueA = f.Int();
        cell.valueB = f.Int();
        cell.flag = static_cast<uint8_t>(f.Int());
        if (tile.size() != 1) {
            return Fail("a legend names one character");
        }
        legend_[tile[0]] = cell;
    } else if (name == "grid") {
        inGrid_ = true;
    } else {
        return Fail("unknown line \"" + name + "\"");
    }
    return true;
}

// "<kind> <id> [key value]...": the same event is added to every difficulty of the current range.
bool Parser::Event(int32_t kind, SourceFields& f)
{
    if (firstDifficulty_ < 0) {
        return Fail("an event before any \"difficulty\" line");
    }
    const int32_t id = f.Int();
    std::vector<std::pair<std::string, std::string>> fields;
    // The words can be taken from f only once, so the pairs are collected first and then applied
    // anew for each difficulty.
    while (f.Left() >= 2) {
        // The key is taken before the call, as the order in which two arguments are evaluated is
        // not fixed and key and value could change places.
        std::string key = f.Word();
        fields.emplace_back(std::move(key), f.Word());
    }
    for (int32_t d = firstDifficulty_; d <= lastDifficulty_; ++d) {
        auto event = StageEvent::Create(kind);
        event->id = id;
        for (const auto& [key, value] : fields) {
            SourceFields valueFields({value});
            if (!EventField(*event, key, valueFields)) {
                return false;
            }
            if (!valueFields.Ok()) {
                return Fail(key + ": " + valueFields.Error());
            }
        }
        // Events go into the first lane, in source order. It is made with the first event, so a
        // difficulty without events gets no lane here.
        auto& lanes = stage_.difficulties[d].lanes;
        if (lanes.empty()) {
            lanes.emplace_back();
        }
        // Waves are counted by their "wave_end" lines; a "wave_start" adds nothing.
        stage_.difficulties[d].waveCount += kind == StageEvent::kWaveEnd ? 1 : 0;
        lanes[0].push_back(std::move(event));
    }
    return true;
}

bool Parser::EventField(StageEvent& event, const std::string& key, SourceFields& f)
{
    // Null unless this is an enemy event, so a key of another event type falls through to the
    // final Fail. "entrance" occurs twice below because enemy and alert events each have their
    // own.
    auto* enemy = dynamic_cast<StageEventEnemy*>(&event);
    if (key == "after") {
        // The prerequisites are one word with commas, such as "3,5,8", split by a reader whose
        // errors have to be passed on here.
        SourceFields ids(SourceLines::Fields(f.Word(), ','));
        while (!ids.AtEnd()) {
            event.prerequisites.push_back(ids.Int());
        }
        return ids.Ok() || Fail("after: " + ids.Error());
    }
    if (key == "delay") {
        event.delay = f.Int() * kTicksPerSecond;
    } else if (enemy != nullptr && key == "kind") {
        enemy->enemyKind = static_cast<uint8_t>(f.Int());
    } else if (enemy != nullptr && key == "param") {
        enemy->parameterIndex = stage_.AddEnemyParameter(f.Text(), RecordNamesOnly());
    } else if (enemy != nullptr && key == "count") {
        enemy->count = f.Int();
    } else if (enemy != nullptr && key == "entrance") {
        enemy->entrance = f.Int();
    } else if (enemy != nullptr && key == "goal") {
        enemy->goal = f.Int();
    } else if (enemy != nullptr && key == "duration") {
        enemy->duration = f.Int() * kTicksPerSecond;
    } else if (auto* alert = dynamic_cast<StageEventAlert*>(&event); alert != nullptr && key == "entrance") {
        alert->entrance = f.Int();
    } else if (auto* end = dynamic_cast<StageEventWaveEnd*>(&event); end != nullptr && key == "bonus") {
        end->moneyBonus = f.Int();
    } else if (auto* lessThan = dynamic_cast<StageEventLessThan*>(&event); lessThan != nullptr && key == "threshold") {
        lessThan->threshold = f.Int();
    } else {
        return Fail("this event has no field \"" + key + "\"");
    }
    return true;
}

// Accepts a row only if it is as long as the first and each character has a legend. Run relies on
// both when it takes the width from the first row and looks up the cells.
bool Parser::GridRow(const std::string& row)
{
    if (!rows_.empty() && row.size() != rows_[0].size()) {
        return Fail("every grid row has the same length");
    }
    for (const char tile : row) {
        if (legend_.count(tile) == 0) {
            return Fail(std::string("no legend for '") + tile + "'");
        }
    }
    rows_.push_back(row);
    return true;
}

}  // namespace

const KwM::Game::Common::ParameterLookup& RecordNamesOnly()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const KwM::Game::Common::ParameterLookup lookup = [](const std::u16string&, float fallback) {
        return fallback;
    };
    return lookup;
}

bool StageSource::Parse(const SourceLines& source, Stage& stage, std::string& fileName, int32_t& version,
                        std::string& error)
{
    return Parser(source, stage).Run(fileName, version, error);
}

}  // namespace DemoData
