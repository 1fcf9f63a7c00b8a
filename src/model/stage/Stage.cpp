/*
 * Turns the bytes of a stage file into the stage model and writes the model back out. Load and
 * Save must walk the same fields in the same order, with the file version deciding which optional
 * ones are there. Load empties the model, reads header, places, difficulties and grid in turn, and
 * checks positions last because the grid size comes late in the file. The reader carries the error
 * state through these steps, so Load judges the outcome once at the end. The other methods share
 * enemy parameter records by name and answer lookups.
 */
#include "model/stage/Stage.h"

#include <algorithm>
#include <string>

#include "base/Assert.h"
#include "model/common/DataFileNames.h"
#include "model/common/DataFileReader.h"
#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"

namespace KwM::Game::Common {

namespace {

// Versions from which optional fields are present.
constexpr int32_t kIgnoredPairVersion = 1026;
constexpr int32_t kValueAVersion = 1028;
constexpr int32_t kFlagVersion = 1034;
constexpr int32_t kPlacedTrapsVersion = 1035;
constexpr int32_t kValueBVersion = 1036;
constexpr int32_t kFollowUpValueVersion = 1037;

// Taken by follow-ups read from files older than 1037, which store no value.
constexpr int32_t kFollowUpDefaultValue = 7;
constexpr int32_t kMaxLife = 254;  // life travels as one byte below 0xff
// A lower bound per event, with which ReadCount can refuse an event count that the remaining bytes
// could not hold.
constexpr int32_t kSmallestEventBytes = 16;

// The selectable heroines, the fairy trio's children and the copy.
bool IsHeroineKind(uint8_t kind)
{
    return FindKind(KindFamily::kHeroine, kind) != nullptr;
}

// A row in the trap table is not enough: the trap must also be marked for use on stages.
bool IsTrapKind(uint8_t kind)
{
    const TrapKindRow* row = FindTrapKind(kind);
    return row != nullptr && row->onStages;
}

// Besides the table's heroines this lets through 23 and 0x80, the two markers that stand for no
// particular heroine.
bool IsStoryHeroine(uint8_t kind)
{
    return IsHeroineKind(kind) || kind == Stage::kDefaultStoryHeroine || kind == Stage::kKeepChosenHeroine;
}

// Appends to the list, so it relies on Clear having emptied it. An unknown kind is still pushed
// after Fail, which does no harm because Load then clears the whole model.
void ReadKindList(DataFileReader& in, std::vector<uint8_t>& list, bool (*isKind)(uint8_t), const char* what)
{
    const int32_t count = in.ReadCount(4, what);
    for (int32_t i = 0; i < count; ++i) {
        const auto kind = static_cast<uint8_t>(in.ReadInt32(what));
        if (!isKind(kind)) {
            in.Fail(std::string("unknown kind ") + std::to_string(kind) + " in the " + what);
        }
        list.push_back(kind);
    }
}

// Each kind is one byte in memory but four in the file, matching the 4 that ReadKindList passes to
// ReadCount.
void WriteKindList(RTS::BinaryWriter& out, const std::vector<uint8_t>& list)
{
    out.WriteInt32(static_cast<int32_t>(list.size()));
    for (const uint8_t kind : list) {
        out.WriteInt32(kind);
    }
}

// The file holds tiles and the model holds units, so 2.5 in the file becomes 80. Sizes go through
// here as well as positions. Separate statements keep x read before y.
StagePoint ReadPoint(DataFileReader& in, const char* what)
{
    StagePoint point;
    point.x = in.ReadFloat(what) * Stage::kUnitsPerTile;
    point.y = in.ReadFloat(what) * Stage::kUnitsPerTile;
    return point;
}

void WritePoint(RTS::BinaryWriter& out, const StagePoint& point)
{
    out.WriteFloat(point.x / Stage::kUnitsPerTile);
    out.WriteFloat(point.y / Stage::kUnitsPerTile);
}

// Must add up to exactly what ReadGrid reads for each cell: 1 byte before version 1028, 5 from
// 1028, 6 from 1034 and 10 from 1036.
size_t CellBytes(int32_t version)
{
    return 1 + (version >= kValueAVersion ? 4 : 0) + (version >= kValueBVersion ? 4 : 0) +
           (version >= kFlagVersion ? 1 : 0);
}

}  // namespace

bool Stage::Load(const std::vector<uint8_t>& bytes, const ParameterLookup& parameters)
{
    Clear();
    DataFileReader in(bytes);
    const int32_t version = in.ReadInt32("the version");
    if (!in.Failed() && (version < kOldestVersion || version > kNewestVersion)) {
        in.Fail("unknown stage file version " + std::to_string(version));
    }
    // The readers run even after a failure; they test Failed before judging a value. Places come
    // before difficulties, so the entrances and goals are already in the model when the events are
    // read against it.
    ReadHeader(in, version);
    ReadPlaces(in, version);
    ReadDifficulties(in, parameters);
    ReadGrid(in, version);
    CheckPlacesOnGrid(in);
    if (in.Failed()) {
        // Clear also wipes loadError_, so the message has to be set after it.
        Clear();
        loadError_ = "stage file: " + in.Error();
        return false;
    }
    return true;
}

void Stage::Clear()
{
    loadError_.clear();
    // Resetting drops the lanes and the wave count, both of which ReadDifficulties adds to rather
    // than overwrites.
    for (auto& difficulty : difficulties) {
        difficulty = StageDifficulty{};
    }
    storyHeroine = kDefaultStoryHeroine;
    startPoints.clear();
    entrances.clear();
    goals.clear();
    placedTraps.clear();
    warpFloors.clear();
    conversations.clear();
    heroineUnlocks1.clear();
    trapUnlocks1.clear();
    heroineUnlocks2.clear();
    trapUnlocks2.clear();
    followUps.clear();
    gridWidth = 0;
    gridHeight = 0;
    cells.clear();
    enemyParameters.clear();
    // Must be emptied together with enemyParameters, or a name would still map to the index of a
    // record that is gone.
    parameterIndices_.clear();
}

// The story heroine, the follow-ups, the unlock lists and the conversations.
void Stage::ReadHeader(DataFileReader& in, int32_t version)
{
    if (version >= kIgnoredPairVersion) {
        // The two values are dropped, but they must be consumed so that the fields after them line
        // up. Save writes zeros in their place.
        in.ReadInt32("the header");
        in.ReadInt32("the header");
    }
    storyHeroine = static_cast<uint8_t>(in.ReadInt32("the story heroine"));
    if (!in.Failed() && !IsStoryHeroine(storyHeroine)) {
        in.Fail("unknown story heroine " + std::to_string(storyHeroine));
    }

    const bool hasValue = version >= kFollowUpValueVersion;
    // The first argument is the size of one entry: four 32-bit values, or five when the value is
    // stored.
    const int32_t followUpCount = in.ReadCount(hasValue ? 20 : 16, "follow-up stages");
    for (int32_t i = 0; i < followUpCount; ++i) {
        FollowUp followUp;
        followUp.difficulty = in.ReadInt32("a follow-up stage");
        const int32_t route = in.ReadInt32("a follow-up stage");
        const int32_t chapter = in.ReadInt32("a follow-up stage");
        const int32_t keyDifficulty = in.ReadInt32("a follow-up stage");
        // Packs one byte per part, masked so that none spills into its neighbour: route 'F'
        // (0x46), chapter 3, difficulty 1 gives 0x460301. Save shifts the parts out again.
        followUp.stageKey = (route & 0xff) << 16 | (chapter & 0xff) << 8 | (keyDifficulty & 0xff);
        followUp.value = hasValue ? in.ReadInt32("a follow-up stage") : kFollowUpDefaultValue;
        followUps.push_back(followUp);
    }

    ReadKindList(in, heroineUnlocks1, IsHeroineKind, "first heroine list");
    ReadKindList(in, heroineUnlocks2, IsHeroineKind, "second heroine list");
    ReadKindList(in, trapUnlocks1, IsTrapKind, "first trap list");
    ReadKindList(in, trapUnlocks2, IsTrapKind, "second trap list");

    const int32_t conversationCount = in.ReadCount(8, "conversations");
    for (int32_t i = 0; i < conversationCount; ++i) {
        const int32_t wave = in.ReadInt32("a conversation");
        std::u16string name = in.ReadString("a conversation");
        if (!in.Failed() && !DataFileNames::IsConversationName(name)) {
            in.Fail("conversation of wave " + std::to_string(wave) + " has no valid script name");
        }
        conversations[wave] = std::move(name);  // a later entry for a wave replaces the earlier
    }
}

// Start points, entrances, goals, placed traps and warp floors.
void Stage::ReadPlaces(DataFileReader& in, int32_t version)
{
    const int32_t startCount = in.ReadCount(8, "start points");
    for (int32_t i = 0; i < startCount; ++i) {
        startPoints.push_back(ReadPoint(in, "a start point"));
    }
    // GetStartPoint falls back to the last entry and so needs at least one.
    if (!in.Failed() && startPoints.empty()) {
        in.Fail("the stage has no start point");
    }
    const int32_t entranceCount = in.ReadCount(16, "entrances");
    for (int32_t i = 0; i < entranceCount; ++i) {
        const StagePoint corner = ReadPoint(in, "an entrance");
        // The size is scaled like a position: 2 x 1 tiles become 64 x 32 units.
        const StagePoint size = ReadPoint(in, "an entrance");
        entrances.push_back({corner.x, corner.y, size.x, size.y});
    }
    const int32_t goalCount = in.ReadCount(8, "goals");
    for (int32_t i = 0; i < goalCount; ++i) {
        goals.push_back(ReadPoint(in, "a goal"));
    }
    if (version >= kPlacedTrapsVersion) {
        // One trap takes 20 bytes: two tile values, four one-byte flags, then direction and kind.
        const int32_t trapCount = in.ReadCount(20, "placed traps");
        for (int32_t i = 0; i < trapCount; ++i) {
            PlacedTrap trap;
            trap.tileX = in.ReadInt32("a placed trap");
            trap.tileY = in.ReadInt32("a placed trap");
            for (bool& enabled : trap.enabled) {
                enabled = in.ReadInt8("a placed trap") > 0;
            }
            trap.direction = in.ReadInt32("a placed trap");
            trap.kind = static_cast<uint8_t>(in.ReadInt32("a placed trap"));
            if (!in.Failed() && (trap.direction < 0 || trap.direction > 3 || !IsTrapKind(trap.kind))) {
                in.Fail("placed trap of kind " + std::to_string(trap.kind) + " facing " +
                        std::to_string(trap.direction) + " is not valid");
            }
            placedTraps.push_back(trap);
        }
    }
    const int32_t warpCount = in.ReadCount(12, "warp floors");
    for (int32_t i = 0; i < warpCount; ++i) {
        WarpFloor warp;
        warp.tileX = in.ReadInt32("a warp floor");
        warp.tileY = in.ReadInt32("a warp floor");
        warp.link = in.ReadInt32("a warp floor");
        warpFloors.push_back(warp);
    }
}

// The number of difficulties is fixed and not stored in the file. Each gets exactly one lane here,
// even when it has no events.
void Stage::ReadDifficulties(DataFileReader& in, const ParameterLookup& parameters)
{
    StageEventReadContext context{*this, parameters};
    for (auto& difficulty : difficulties) {
        difficulty.maxLife = in.ReadInt32("a difficulty");
        difficulty.money = in.ReadInt32("a difficulty");
        // Skipped after a failed read, whose values say nothing about the file.
        if (!in.Failed() && (difficulty.maxLife < 0 || difficulty.maxLife > kMaxLife || difficulty.money < 0)) {
            in.Fail("life " + std::to_string(difficulty.maxLife) + " or money " + std::to_string(difficulty.money) +
                    " of a difficulty is out of range");
        }
        const int32_t count = in.ReadCount(kSmallestEventBytes, "events");
        StageEventLane& lane = difficulty.lanes.emplace_back();
        // Stops at the first failure, since further events could not be read from a known
        // position.
        for (int32_t i = 0; i < count && !in.Failed(); ++i) {
            auto event = StageEvent::Read(in, context);
            if (event) {
                // Counted while reading, so waveCount agrees with the wave-end events put in this
                // lane.
                difficulty.waveCount += event->GetKind() == StageEvent::kWaveEnd ? 1 : 0;
                lane.push_back(std::move(event));
            }
        }
        if (!in.Failed()) CheckEventsCanFinish(in, lane);
    }
}

void Stage::ReadGrid(DataFileReader& in, int32_t version)
{
    gridWidth = in.ReadInt32("the grid size");
    gridHeight = in.ReadInt32("the grid size");
    // Returns at once, because the size goes on to decide how much is allocated and read.
    if (in.Failed()) {
        return;
    }
    if (gridWidth < 1 || gridWidth > kMaxGridSize || gridHeight < 1 || gridHeight > kMaxGridSize) {
        in.Fail("grid of " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) +
                " tiles is beyond 1 x 1 to 64 x 64");
        return;
    }
    const size_t count = static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight);
    // Checked before resizing, so a short file fails without the cells being allocated. With the
    // size limits above, the product stays at or below 4096 cells of 10 bytes.
    if (in.Remaining() < count * CellBytes(version)) {
        in.Fail("the data ends inside the cells");
        return;
    }
    cells.resize(count);
    // Cells carry no coordinates; their order alone places them, x running fastest, as GetCell
    // expects.
    for (auto& cell : cells) {
        cell.type = in.ReadUInt8("a cell");
        cell.valueA = version >= kValueAVersion ? in.ReadInt32("a cell") : 0;
        cell.valueB = version >= kValueBVersion ? in.ReadInt32("a cell") : 0;
        cell.flag = version >= kFlagVersion ? in.ReadUInt8("a cell") : 0;
        if (cell.type >= StageCell::kTypeCount && !in.Failed()) {
            in.Fail("unknown tile type " + std::to_string(cell.type));
        }
    }
}

// Everything placed by position must lie on the grid, or the worlds would index past it.
void Stage::CheckPlacesOnGrid(DataFileReader& in) const
{
    if (in.Failed()) {
        return;
    }
    const float width = static_cast<float>(gridWidth) * kUnitsPerTile;
    const float height = static_cast<float>(gridHeight) * kUnitsPerTile;
    // The far edge counts as inside: on a grid 20 tiles wide, x = 640 passes, which an entrance
    // reaching the border needs. A NaN fails every comparison and is refused.
    auto onField = [&](float x, float y) { return x >= 0.0f && y >= 0.0f && x <= width && y <= height; };
    // Tiles are indices, so here the far edge is excluded: 19 is the last valid x on a grid 20
    // wide.
    auto onGrid = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < gridWidth && y < gridHeight; };
    for (const auto* points : {&startPoints, &goals}) {
        for (const auto& point : *points) {
            if (!onField(point.x, point.y)) {
                in.Fail(points == &goals ? "a goal lies off the grid" : "a start point lies off the grid");
            }
        }
    }
    for (const auto& rect : entrances) {
        // Negative sizes need their own test, since both corners could still lie on the field: x =
        // 64 with width -32 ends at 32.
        if (rect.width < 0.0f || rect.height < 0.0f || !onField(rect.x, rect.y) ||
            !onField(rect.x + rect.width, rect.y + rect.height)) {
            in.Fail("an entrance lies off the grid");
        }
    }
    for (const auto& trap : placedTraps) {
        if (!onGrid(trap.tileX, trap.tileY)) {
            in.Fail("a placed trap lies off the grid");
        }
    }
    for (const auto& warp : warpFloors) {
        if (!onGrid(warp.tileX, warp.tileY)) {
            in.Fail("a warp floor lies off the grid");
        }
    }
}

// Fields newer than `version` are left out, so saving to an older layout loses them; for example,
// placed traps vanish below 1035.
void Stage::Save(RTS::BinaryWriter& out, int32_t version) const
{
    KW_ASSERT(version >= kOldestVersion && version <= kNewestVersion);
    out.WriteInt32(version);
    if (version >= kIgnoredPairVersion) {
        out.WriteInt32(0);
        out.WriteInt32(0);
    }
    out.WriteInt32(storyHeroine);
    out.WriteInt32(static_cast<int32_t>(followUps.size()));
    for (const auto& followUp : followUps) {
        out.WriteInt32(followUp.difficulty);
        // The shift binds tighter than the mask, so each line isolates one byte of the key.
        out.WriteInt32(followUp.stageKey >> 16 & 0xff);
        out.WriteInt32(followUp.stageKey >> 8 & 0xff);
        out.WriteInt32(followUp.stageKey & 0xff);
        if (version >= kFollowUpValueVersion) {
            out.WriteInt32(followUp.value);
        }
    }
    WriteKindList(out, heroineUnlocks1);
    WriteKindList(out, heroineUnlocks2);
    WriteKindList(out, trapUnlocks1);
    WriteKindList(out, trapUnlocks2);
    out.WriteInt32(static_cast<int32_t>(conversations.size()));
    // The map iterates in ascending wave order, which may differ from the order in the file that
    // was loaded.
    for (const auto& [wave, name] : conversations) {
        out.WriteInt32(wave);
        out.WriteString(name);
    }
    out.WriteInt32(static_cast<int32_t>(startPoints.size()));
    for (const auto& point : startPoints) {
        WritePoint(out, point);
    }
    out.WriteInt32(static_cast<int32_t>(entrances.size()));
    for (const auto& rect : entrances) {
        WritePoint(out, {rect.x, rect.y});
        WritePoint(out, {rect.width, rect.height});
    }
    out.WriteInt32(static_cast<int32_t>(goals.size()));
    for (const auto& point : goals) {
        WritePoint(out, point);
    }
    if (version >= kPlacedTrapsVersion) {
        out.WriteInt32(static_cast<int32_t>(placedTraps.size()));
        for (const auto& trap : placedTraps) {
            out.WriteInt32(trap.tileX);
            out.WriteInt32(trap.tileY);
            for (const bool enabled : trap.enabled) {
                out.WriteUInt8(enabled ? 1 : 0);
            }
            out.WriteInt32(trap.direction);
            out.WriteInt32(trap.kind);
        }
    }
    out.WriteInt32(static_cast<int32_t>(warpFloors.size()));
    for (const auto& warp : warpFloors) {
        out.WriteInt32(warp.tileX);
        out.WriteInt32(warp.tileY);
        out.WriteInt32(warp.link);
    }
    for (const auto& difficulty : difficulties) {
        out.WriteInt32(difficulty.maxLife);
        out.WriteInt32(difficulty.money);
        // Only the first lane is written. A difficulty without lanes, as after Clear, is written
        // as zero events.
        const StageEventLane noEvents;
        const StageEventLane& lane = difficulty.lanes.empty() ? noEvents : difficulty.lanes.front();
        out.WriteInt32(static_cast<int32_t>(lane.size()));
        for (const auto& event : lane) {
            event->Write(out, *this);
        }
    }
    out.WriteInt32(gridWidth);
    out.WriteInt32(gridHeight);
    // No cell count is written: the reader derives it from width times height, so cells must hold
    // exactly that many.
    for (const auto& cell : cells) {
        out.WriteUInt8(cell.type);
        if (version >= kValueAVersion) {
            out.WriteInt32(cell.valueA);
        }
        if (version >= kValueBVersion) {
            out.WriteInt32(cell.valueB);
        }
        if (version >= kFlagVersion) {
            out.WriteUInt8(cell.flag);
        }
    }
}

// The current record count becomes the index of a new name, taken before the record is appended.
// Names a, b, a give 0, 1, 0 with two records; on a repeat `parameters` is not consulted.
int32_t Stage::AddEnemyParameter(const std::u16string& name, const ParameterLookup& parameters)
{
    const auto [found, added] = parameterIndices_.try_emplace(name, static_cast<int32_t>(enemyParameters.size()));
    if (added) {
        enemyParameters.emplace_back().Load(name, parameters);
    }
    return found->second;
}

// With three start points, player 5 gets index 2, and a negative number gets the first.
const StagePoint& Stage::GetStartPoint(int32_t playerNumber) const
{
    KW_ASSERT(!startPoints.empty());
    const size_t index = playerNumber < 0 ? 0 : static_cast<size_t>(playerNumber);
    return startPoints[std::min(index, startPoints.size() - 1)];
}

// Row-major lookup: on a grid 20 wide, x = 3, y = 2 is cell 43. An x beyond the width would land
// in a later row, hence the check on each axis.
const StageCell& Stage::GetCell(int32_t x, int32_t y) const
{
    KW_ASSERT(x >= 0 && x < gridWidth && y >= 0 && y < gridHeight);
    return cells[static_cast<size_t>(y) * static_cast<size_t>(gridWidth) + static_cast<size_t>(x)];
}

StageDifficulty& Stage::GetCurrentDifficulty()
{
    KW_ASSERT(currentDifficulty >= 0 && currentDifficulty < kDifficultyCount);
    return difficulties[static_cast<size_t>(currentDifficulty)];
}

// Route F has a picture for every chapter, with unlisted ones such as 20 taking the default. Other
// routes have pictures for chapters 1 to 3 and give an empty key beyond them.
std::u16string Stage::GetLoadingImageKey(char16_t routeLetter, int32_t chapter)
{
    if (routeLetter != u'F') {
        switch (chapter) {
        case 1:
        case 2: return u"Loading_Thistledeep";
        case 3: return u"Loading_Scarn_In";
        default: return {};
        }
    }
    switch (chapter) {
    case 1: return u"LoadingF01";
    case 2: return u"LoadingF02";
    case 3: return u"LoadingF03";
    case 4: return u"LoadingF04";
    case 5: return u"LoadingF05";
    case 6:
    case 11: return u"Loading_WendryNoYama";
    case 7: return u"Loading_Hell";
    case 8:
    case 14: return u"Loading_BambooForest";
    case 9:
    case 16: return u"Loading_MarrowbyJinja";
    case 10:
    case 18:
    case 19: return u"Loading_Brackenby";
    case 12: return u"Loading_Plain";
    case 13: return u"Loading_Scarn_Out";
    case 15: return u"Loading_Scarn_In";
    case 17: return u"Loading_Thistledeep";
    case 21: return u"Loading_Olvenpool";
    default: return u"Loading_Palewold";
    }
}

}  // namespace KwM::Game::Common
