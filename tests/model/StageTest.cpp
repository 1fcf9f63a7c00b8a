/*
 * Checks that Stage reads and writes its binary format in every version it supports and refuses
 * damaged files. The bytes come from Words through two builders: FullStage fills every section,
 * while StageWithEvents makes a tiny stage whose first event list the test supplies. Bad input is
 * made by writing bad records directly, or by loading a good stage, altering its fields and saving
 * it again. CheckFullStage holds the values expected from FullStage, so the two must change
 * together. Enemy values come from a lookup given to Load or, without one, from the process-wide
 * ParameterTable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include "StderrCapture.h"
#include "data/ParameterTable.h"
#include "model/stage/Stage.h"
#include "model/stage/StageEventAlert.h"
#include "model/stage/StageEventEnemy.h"
#include "model/stage/StageEventLessThan.h"
#include "model/stage/StageEventWaveEnd.h"
#include "model/testing/UnusedKinds.h"

namespace KwM::Game::Common {
namespace {

// Writes stage files word by word as the file layout gives them, independently of Stage::Save.
class Words {
public:
    // Returns the writer itself, as the other calls do, so that a record can be written as one
    // chain in field order.
    Words& I(int32_t value)
    {
        out.WriteInt32(value);
        return *this;
    }
    Words& F(float value)
    {
        out.WriteFloat(value);
        return *this;
    }
    Words& S(std::u16string_view text)
    {
        out.WriteString(text);
        return *this;
    }
    // Takes a signed value so that -1 can be written as the byte 0xFF, which FullStage uses for a
    // trap flag that must not read as enabled.
    Words& B(int8_t value)
    {
        out.WriteUInt8(static_cast<uint8_t>(value));
        return *this;
    }
    RTS::BinaryWriter out;
};

// Writes the common event head (kind, id, delay 2, prerequisite count and ids) and then the enemy
// part: kind, parameter name, count, entrance 0, goal 0 and duration. The two zeros are indices,
// so the file needs at least one entrance and one goal.
void EnemyEvent(Words& w, int32_t id, std::vector<int32_t> after, int32_t kind, std::u16string_view name,
                int32_t count, int32_t duration)
{
    w.I(StageEvent::kEnemy).I(id).I(2).I(static_cast<int32_t>(after.size()));
    for (int32_t prerequisite : after) {
        w.I(prerequisite);
    }
    w.I(kind).S(name).I(count).I(0).I(0).I(duration);
}

// Writes only the common head, with no delay and no prerequisites. Wave end, less-than and alert
// events carry one more int32, which the caller must write straight after this call or every later
// field shifts.
void PlainEvent(Words& w, int32_t kind, int32_t id)
{
    w.I(kind).I(id).I(0).I(0);
}

// A file with every section filled, for any version.
std::vector<uint8_t> FullStage(int32_t version)
{
    Words w;
    w.I(version);
    // Each version test in this function adds fields in the middle of the layout, so the order of
    // the writes matters as much as their values.
    if (version >= 1026) {
        w.I(11).I(12);
    }
    w.I(3);
    w.I(2);
    // A follow-up is the difficulty it belongs to, then route, chapter and difficulty of the stage
    // it leads to. Before 1037 the file has no value after them, and CheckFullStage expects 7 in
    // its place.
    w.I(0).I('F').I(2).I(0);
    if (version >= 1037) {
        w.I(5);
    }
    w.I(2).I('T').I(1).I(3);
    if (version >= 1037) {
        w.I(9);
    }
    w.I(2).I(1).I(4);    // heroines 1
    w.I(0);              // heroines 2
    w.I(2).I(2).I(19);   // traps 1
    w.I(1).I(21);        // traps 2
    // Key 0 appears twice on purpose: the later entry replaces the earlier one, so the loaded map
    // holds two conversations, not three.
    w.I(3).I(0).S(u"F01_0").I(1).S(u"F01_1").I(0).S(u"F01_0b");
    // Positions are written in tiles and loaded in units of 32 a tile, so the second start point
    // (3.5, 2.5) becomes (112, 80).
    w.I(2).F(1.5f).F(2.5f).F(3.5f).F(2.5f);
    w.I(1).F(0).F(1).F(1).F(2);
    w.I(1).F(5.5f).F(1.5f);
    if (version >= 1035) {
        w.I(2);
        // The fields are tile x, tile y, one flag byte for each of the four difficulties,
        // direction and kind. The flag -1 must load as disabled, like 0.
        w.I(2).I(1).B(1).B(1).B(0).B(-1).I(3).I(0x107);  // the low byte is the kind
        w.I(3).I(2).B(0).B(0).B(0).B(1).I(0).I(19);
    }
    w.I(1).I(4).I(0).I(77);
    // Each difficulty is life, money and a single event list that begins with its count. That
    // count must equal the number of events written below, or the reader takes the following data
    // for events.
    for (int32_t d = 0; d < 4; ++d) {
        w.I(10 + d).I(100 * d);
        if (d == 0) {
            w.I(8);
            EnemyEvent(w, 1, {}, 0, u"F01_Fairy", 4, 4);
            PlainEvent(w, StageEvent::kWaveStart, 2);
            PlainEvent(w, StageEvent::kWaveEnd, 3);
            w.I(50);
            PlainEvent(w, StageEvent::kAddLevel, 4);
            PlainEvent(w, StageEvent::kLessThan, 5);
            w.I(2);
            PlainEvent(w, StageEvent::kAlert, 6);
            w.I(0);
            PlainEvent(w, StageEvent::kBossLoopStart, 7);
            PlainEvent(w, StageEvent::kBossLoopEnd, 8);
        } else if (d == 2) {
            w.I(6);
            PlainEvent(w, StageEvent::kWaveStart, 1);
            // Prerequisite 9 is the id of no event in this list, and the load is still expected to
            // succeed and keep it. The kind 0x10d has the low byte 0x0d, which loads as enemy kind
            // 13.
            EnemyEvent(w, 2, {1, 9}, 0x10d, u"F01_Boss", 1, 0);
            EnemyEvent(w, 3, {2}, 2, u"F01_Fairy", 2, 1);
            // Three wave ends after a single wave start make the expected wave count 3, which
            // shows that the ends are counted and not the starts.
            for (int32_t id : {4, 5, 6}) {
                PlainEvent(w, StageEvent::kWaveEnd, id);
                w.I(0);
            }
        } else {
            w.I(0);
        }
    }
    w.I(6).I(3);
    // Types run through 0 to 5, and the other values depend on the index, so a cell read from a
    // wrong offset shows up. The field of version 1036 stands before the older one of 1034: the
    // byte order is not the order in which versions added them.
    for (int32_t i = 0; i < 18; ++i) {
        w.B(static_cast<int8_t>(i % 6));
        if (version >= 1028) {
            w.I(100 + i);
        }
        if (version >= 1036) {
            w.I(200 + i);
        }
        if (version >= 1034) {
            w.B(static_cast<int8_t>(i % 3));
        }
    }
    return w.out.Data();
}

// Declared ahead because a test above the definition already uses it.
std::vector<uint8_t> StageWithEvents(const std::function<void(Words&)>& events);

// Returns a lookup that gives the fallback for each key the map lacks, so F01_Boss_Speed takes the
// default. The map is static, which lets the lambda use it without a capture and keeps it alive
// after this function returns.
ParameterLookup TestParameters()
{
    static const std::map<std::u16string, float> values = {
        {u"F01_Boss_IsBoss", 1.0f}, {u"F01_Boss_HP", 3.0f}, {u"F01_Boss_IsLarge", -1.0f},
        {u"F01_Fairy_Speed", 1.5f}, {u"F01_Fairy_Mode", -1.0f}, {u"F01_Fairy_CoolTime", 0.25f},
    };
    return [](const std::u16string& key, float fallback) {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    };
}

void CheckFullStage(const Stage& stage, int32_t version)
{
    // Adds the version to each failure message, since the same checks run for every version and
    // for both the first load and the reloaded copy.
    SCOPED_TRACE(version);
    EXPECT_EQ(stage.storyHeroine, 3);
    ASSERT_EQ(stage.followUps.size(), 2u);
    EXPECT_EQ(stage.followUps[0].stageKey, 'F' << 16 | 2 << 8 | 0);
    EXPECT_EQ(stage.followUps[1].difficulty, 2);
    EXPECT_EQ(stage.followUps[1].stageKey, 'T' << 16 | 1 << 8 | 3);
    EXPECT_EQ(stage.followUps[0].value, version >= 1037 ? 5 : 7);
    EXPECT_EQ(stage.followUps[1].value, version >= 1037 ? 9 : 7);
    EXPECT_EQ(stage.heroineUnlocks1, (std::vector<uint8_t>{1, 4}));
    EXPECT_TRUE(stage.heroineUnlocks2.empty());
    EXPECT_EQ(stage.trapUnlocks1, (std::vector<uint8_t>{2, 19}));
    EXPECT_EQ(stage.trapUnlocks2, (std::vector<uint8_t>{21}));
    EXPECT_EQ(stage.conversations, (std::map<int32_t, std::u16string>{{0, u"F01_0b"}, {1, u"F01_1"}}));

    ASSERT_EQ(stage.startPoints.size(), 2u);
    EXPECT_EQ(stage.startPoints[1].x, 112.0f);
    EXPECT_EQ(stage.startPoints[1].y, 80.0f);
    ASSERT_EQ(stage.entrances.size(), 1u);
    // The entrance was written as 0, 1, 1, 2 in tiles, so y is 1 * 32 and the height is 2 * 32.
    EXPECT_EQ(stage.entrances[0].y, 32.0f);
    EXPECT_EQ(stage.entrances[0].height, 64.0f);
    ASSERT_EQ(stage.goals.size(), 1u);
    EXPECT_EQ(stage.goals[0].x, 176.0f);

    if (version >= 1035) {
        ASSERT_EQ(stage.placedTraps.size(), 2u);
        const PlacedTrap& trap = stage.placedTraps[0];
        EXPECT_EQ(trap.tileX, 2);
        EXPECT_TRUE(trap.enabled[0] && trap.enabled[1]);
        EXPECT_FALSE(trap.enabled[2] || trap.enabled[3]);
        EXPECT_EQ(trap.direction, 3);
        EXPECT_EQ(trap.kind, 7);
        EXPECT_EQ(stage.placedTraps[1].kind, 19);
    } else {
        EXPECT_TRUE(stage.placedTraps.empty());
    }
    ASSERT_EQ(stage.warpFloors.size(), 1u);
    EXPECT_EQ(stage.warpFloors[0].link, 77);

    for (int32_t d = 0; d < 4; ++d) {
        EXPECT_EQ(stage.difficulties[d].maxLife, 10 + d);
        EXPECT_EQ(stage.difficulties[d].money, 100 * d);
        ASSERT_EQ(stage.difficulties[d].lanes.size(), 1u);
    }
    EXPECT_EQ(stage.difficulties[0].waveCount, 1);
    EXPECT_EQ(stage.difficulties[1].waveCount, 0);
    EXPECT_EQ(stage.difficulties[2].waveCount, 3);

    const auto& lane = stage.difficulties[0].lanes[0];
    ASSERT_EQ(lane.size(), 8u);
    // FullStage writes this list in the order of the kind values with ids from 1, so the index
    // equals the kind and the id is one more.
    for (int32_t kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(lane[kind]->GetKind(), kind);
        EXPECT_EQ(lane[kind]->id, kind + 1);
    }
    const auto& enemy = static_cast<const StageEventEnemy&>(*lane[0]);
    // Files hold whole seconds and the loaded event holds ticks, 60 a second: delay 2 becomes 120
    // and duration 4 becomes 240.
    EXPECT_EQ(enemy.delay, 120);
    EXPECT_EQ(enemy.duration, 240);
    EXPECT_EQ(enemy.count, 4);
    EXPECT_EQ(enemy.parameterIndex, 0);
    EXPECT_EQ(enemy.nextSpawnTime, -1.0f);
    EXPECT_EQ(static_cast<const StageEventWaveEnd&>(*lane[2]).moneyBonus, 50);
    EXPECT_EQ(static_cast<const StageEventLessThan&>(*lane[4]).threshold, 2);
    EXPECT_EQ(static_cast<const StageEventAlert&>(*lane[5]).entrance, 0);

    const auto& hard = stage.difficulties[2].lanes[0];
    ASSERT_EQ(hard.size(), 6u);
    const auto& boss = static_cast<const StageEventEnemy&>(*hard[1]);
    EXPECT_EQ(boss.enemyKind, 13);
    EXPECT_EQ(boss.prerequisites, (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(boss.duration, 0);
    // Two events naming the same parameter name share one record.
    EXPECT_EQ(boss.parameterIndex, 1);
    // Records are shared across difficulties too: this fairy event is in the third list, yet it
    // points to record 0, made for the first one.
    EXPECT_EQ(static_cast<const StageEventEnemy&>(*hard[2]).parameterIndex, 0);
    ASSERT_EQ(stage.enemyParameters.size(), 2u);
    const EnemyParameter& fairy = stage.enemyParameters[0];
    EXPECT_EQ(fairy.name, u"F01_Fairy");
    EXPECT_EQ(fairy.speed, 1.5f);
    // The lookup has no HP for the fairy, so this is the default of 1, as is the slow efficacy
    // below.
    EXPECT_EQ(fairy.hp, 1.0f);
    EXPECT_EQ(fairy.coolTime, 0.25f);
    EXPECT_EQ(fairy.slowEfficacy, 1.0f);
    EXPECT_EQ(fairy.mode, -1);
    EXPECT_FALSE(fairy.isBoss);
    const EnemyParameter& bossParameter = stage.enemyParameters[1];
    EXPECT_EQ(bossParameter.hp, 3.0f);
    EXPECT_TRUE(bossParameter.isBoss);
    EXPECT_FALSE(bossParameter.isLarge);  // only positive values set it

    EXPECT_EQ(stage.gridWidth, 6);
    EXPECT_EQ(stage.gridHeight, 3);
    ASSERT_EQ(stage.cells.size(), 18u);
    const StageCell& cell = stage.GetCell(1, 2);  // index 13
    // Row 2 of a grid 6 wide plus column 1 is cell 13, so the type is 13 % 6 = 1, the values are
    // 100 + 13 and 200 + 13, and the flag is 13 % 3 = 1. Fields that the version lacks must load
    // as 0.
    EXPECT_EQ(cell.type, 1);
    EXPECT_EQ(cell.valueA, version >= 1028 ? 113 : 0);
    EXPECT_EQ(cell.valueB, version >= 1036 ? 213 : 0);
    EXPECT_EQ(cell.flag, version >= 1034 ? 1 : 0);
}

// The stages' kinds read their values from the process's parameter table, which other tests may
// have filled with other kinds': what it names missing is kept out of the run's output.
class StageTest : public ::testing::Test {
    // Held as a member so that the capture covers the whole test body; gtest builds a new fixture
    // for each test.
    StderrCapture missing_;
};

TEST_F(StageTest, EveryVersionLoadsAndSavesInItsLayout)
{
    for (int32_t version = Stage::kOldestVersion; version <= Stage::kNewestVersion; ++version) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        // These two fields are not part of the file. They are set before the load to show that
        // Load leaves them alone while it replaces the rest.
        stage.stageId = 'F' << 16 | 1 << 8 | 2;
        stage.currentDifficulty = 2;
        ASSERT_TRUE(stage.Load(FullStage(version), TestParameters())) << version << ": " << stage.GetLoadError();
        EXPECT_EQ(stage.stageId, 'F' << 16 | 1 << 8 | 2);
        EXPECT_EQ(stage.currentDifficulty, 2);
        CheckFullStage(stage, version);

        // The first load ties the reader to bytes made independently; this round trip then ties
        // Save to the reader. A round trip alone would also pass if both had the same wrong
        // layout.
        RTS::BinaryWriter saved;
        stage.Save(saved, version);
        const auto againHeld = KwM::MakeReference<Stage>();
        Stage& again = *againHeld;
        ASSERT_TRUE(again.Load(saved.Data(), TestParameters())) << version << ": " << again.GetLoadError();
        CheckFullStage(again, version);
    }
}

TEST_F(StageTest, CellSizesFollowTheVersion)
{
    // 1 byte a cell before 1028, 5 up to 1033, 6 up to 1035, 10 from 1036.
    const std::pair<int32_t, size_t> sizes[] = {{1025, 1}, {1028, 5}, {1034, 6}, {1036, 10}, {1037, 10}};
    for (const auto& [version, bytes] : sizes) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        ASSERT_TRUE(stage.Load(FullStage(version), TestParameters()));
        // The same stage is saved with 12 and then with 18 cells, so everything but the cells
        // cancels out in the difference: for 1034 it must be 6 cells * 6 bytes = 36. The cell
        // vector is resized along with the height to keep the two consistent.
        stage.gridWidth = 6;
        stage.gridHeight = 2;
        stage.cells.resize(12);
        RTS::BinaryWriter small;
        stage.Save(small, version);
        stage.gridHeight = 3;
        stage.cells.resize(18);
        RTS::BinaryWriter large;
        stage.Save(large, version);
        EXPECT_EQ(large.Data().size() - small.Data().size(), 6 * bytes) << version;
    }
}

TEST_F(StageTest, LaterPlayersTakeTheLastStartPoint)
{
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    ASSERT_TRUE(stage.Load(FullStage(1037)));
    EXPECT_EQ(stage.GetStartPoint(0).x, 48.0f);
    EXPECT_EQ(stage.GetStartPoint(1).x, 112.0f);
    // The file has two start points, so index 3 falls back to the last one, at 3.5 * 32 = 112.
    EXPECT_EQ(stage.GetStartPoint(3).x, 112.0f);
}

TEST_F(StageTest, WithoutALookupTheParameterTableFillsTheRecords)
{
    // A number file: an ignored int32, the entry count, then key, type 1 (float), value.
    RTS::BinaryWriter file;
    file.WriteInt32(0);
    file.WriteInt32(2);
    file.WriteString(u"TableBoss_IsBoss");
    file.WriteInt32(1);
    file.WriteFloat(1.0f);
    file.WriteString(u"TableBoss_Speed");
    file.WriteInt32(1);
    file.WriteFloat(0.5f);
    // The table is shared by the whole process and keeps these entries after the test, hence a
    // parameter name that no other test here uses.
    ParameterTable::Instance().Load(file.Data());

    const auto held = MakeReference<Stage>();
    ASSERT_TRUE(held->Load(StageWithEvents([](Words& w) {
        // One enemy event with id 1, no delay and no prerequisites, of kind 3. Only its name
        // matters here: it is joined with suffixes such as _Speed to form the table's keys.
        w.I(1).I(0).I(1).I(0).I(0).I(3).S(u"TableBoss").I(1).I(0).I(0).I(0);
    })));
    ASSERT_EQ(held->enemyParameters.size(), 1u);
    EXPECT_TRUE(held->enemyParameters[0].isBoss);
    EXPECT_EQ(held->enemyParameters[0].speed, 0.5f);
    EXPECT_EQ(held->enemyParameters[0].hp, 1.0f);
}

// The stage mode is the whole part of "_Mode"; a value without one is still a mode.
TEST_F(StageTest, ModeIsTheWholePartOfItsValue)
{
    // 2.7 drops its fraction and gives 2, but 0.5 gives 1 instead of 0, so that only a value of
    // exactly 0 means mode 0 among these.
    const std::pair<float, int32_t> cases[] = {{0.0f, 0}, {1.0f, 1}, {2.0f, 2}, {2.7f, 2}, {0.5f, 1}, {-1.0f, -1}};
    for (const auto& [value, mode] : cases) {
        EnemyParameter record;
        record.Load(u"Moded", [value](const std::u16string& key, float fallback) {
            return key == u"Moded_Mode" ? value : fallback;
        });
        EXPECT_EQ(record.mode, mode) << value;
    }
}

TEST_F(StageTest, ReleasingTheStageReleasesItsEvents)
{
    // The counter covers the whole process, so the test compares with its value at the start and
    // not with zero.
    const int32_t before = ReferenceObject::OutstandingReferences();
    {
        const auto held = MakeReference<Stage>();
        ASSERT_TRUE(held->Load(FullStage(1037)));
        // One reference for the stage, 8 for the events of the first difficulty and 6 for those of
        // the third; the other two difficulties have none.
        EXPECT_EQ(ReferenceObject::OutstandingReferences(), before + 1 + 8 + 6);
        EXPECT_FALSE(held->Load({1, 2, 3}));  // a failed load drops what was there
        EXPECT_EQ(ReferenceObject::OutstandingReferences(), before + 1);
        // A stage must be usable again after a failed load, here with a file of another version.
        ASSERT_TRUE(held->Load(FullStage(1036)));
    }
    EXPECT_EQ(ReferenceObject::OutstandingReferences(), before);
}

TEST_F(StageTest, EveryCutShortFileIsRejected)
{
    const auto bytes = FullStage(1037);
    // Tries each prefix from the empty file up to one byte short of the whole, so the data ends
    // once inside or just before every field.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        EXPECT_FALSE(stage.Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))))
            << size;
        // A refused file must leave nothing half loaded, even when the cut comes after these
        // sections were read.
        EXPECT_TRUE(stage.cells.empty() && stage.startPoints.empty() && stage.difficulties[0].lanes.empty()) << size;
    }
}

// A small valid file whose first difficulty's event list the case writes.
std::vector<uint8_t> StageWithEvents(const std::function<void(Words&)>& events)
{
    // Version 1037 requires all the optional fields. One entrance and one goal are written further
    // down, so 0 is the only valid index for either; the cases that use index 1 depend on this.
    Words w;
    w.I(1037).I(0).I(0).I(0x80).I(0).I(0).I(0).I(0).I(0).I(0);
    w.I(1).F(0.5f).F(0.5f);
    w.I(1).F(0).F(0).F(1).F(1);
    w.I(1).F(1.5f).F(0.5f);
    w.I(0).I(0);
    w.I(20).I(100);
    // The callback writes the event count as well as the events, which is how a case can give a
    // count that is negative or too large.
    events(w);
    for (int d = 1; d < 4; ++d) {
        w.I(20).I(100).I(0);
    }
    w.I(2).I(1);
    // The two cells match the 2 by 1 grid, each in the 10-byte form: type, two int32 values and a
    // flag.
    for (int i = 0; i < 2; ++i) {
        w.B(0).I(1).I(0).B(0);
    }
    return w.out.Data();
}

TEST_F(StageTest, MalformedEventRecordsAreRejected)
{
    struct Case {
        const char* name;
        std::function<void(Words&)> events;
    };
    auto enemy = [](int32_t kind, int32_t count, int32_t entrance, int32_t goal, int32_t duration) {
        // Captures by copy because the returned function runs after these parameters are gone.
        return [=](Words& w) { w.I(1).I(0).I(1).I(0).I(0).I(kind).S(u"P").I(count).I(entrance).I(goal).I(duration); };
    };
    // The delay case sits just past the limit: 35791395 * 60 is 2147483700, above the int32
    // maximum of 2147483647, while 35791394 would still fit. The kind 0x208 has the low byte 8, so
    // it must be refused just as plain 8 is.
    const Case cases[] = {
        {"event kind 8", [](Words& w) { w.I(1).I(8).I(1).I(0).I(0); }},
        {"event kind 8 in the low byte", [](Words& w) { w.I(1).I(0x208).I(1).I(0).I(0); }},
        {"negative event count", [](Words& w) { w.I(-1); }},
        {"event count beyond the data", [](Words& w) { w.I(1000000); }},
        {"negative delay", [](Words& w) { w.I(1).I(1).I(1).I(-1).I(0); }},
        {"delay beyond int32 ticks", [](Words& w) { w.I(1).I(1).I(1).I(35791395).I(0); }},
        {"prerequisites beyond the data", [](Words& w) { w.I(1).I(1).I(1).I(0).I(0x10000000); }},
        {"itself as a prerequisite", [](Words& w) { w.I(1).I(1).I(7).I(0).I(1).I(7); }},
        {"negative threshold", [](Words& w) { w.I(1).I(4).I(1).I(0).I(0).I(-1); }},
        {"alert at entrance 1 of 1", [](Words& w) { w.I(1).I(5).I(1).I(0).I(0).I(1); }},
        {"an enemy kind no row holds", enemy(Testing::FirstUnusedEnemyKind(), 1, 0, 0, 1)},
        {"enemy kind 17, made only by a trap", enemy(17, 1, 0, 0, 1)},
        {"enemy kind 38, made only by a heroine", enemy(38, 1, 0, 0, 1)},
        {"negative enemy count", enemy(0, -1, 0, 0, 1)},
        {"enemy at entrance -1", enemy(0, 1, -1, 0, 1)},
        {"enemy to goal 1 of 1", enemy(0, 1, 0, 1, 1)},
        {"negative spawn duration", enemy(0, 1, 0, 0, -5)},
    };
    for (const auto& c : cases) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        EXPECT_FALSE(stage.Load(StageWithEvents(c.events))) << c.name;
        // The stage must also give a reason, so a bare false is not enough.
        EXPECT_NE(stage.GetLoadError(), "") << c.name;
    }
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    // A valid event in the same frame must load; otherwise the cases above could be refused for a
    // fault in the frame and prove nothing.
    ASSERT_TRUE(stage.Load(StageWithEvents(enemy(0x107, 3, 0, 0, 2)))) << stage.GetLoadError();
    // Only the low byte of the kind counts.
    EXPECT_EQ(static_cast<const StageEventEnemy&>(*stage.difficulties[0].lanes[0][0]).enemyKind, 7);
}

TEST_F(StageTest, MalformedStagesAreRejected)
{
    struct Case {
        const char* name;
        std::function<void(Stage&)> change;
    };
    // The grid is 6 by 3 tiles, or 192 by 96 units, so x = 193, a width of 200 and tile row 3 all
    // lie outside it. The grid cases also adjust the cell vector, so that the size itself is what
    // gets refused and not a mismatch with the data.
    const Case cases[] = {
        {"grid wider than 64",
         [](Stage& s) {
             s.gridWidth = 65;
             s.cells.resize(65 * 3);
         }},
        {"grid of no rows",
         [](Stage& s) {
             s.gridHeight = 0;
             s.cells.clear();
         }},
        {"tile type 6", [](Stage& s) { s.cells[4].type = 6; }},
        {"no start point", [](Stage& s) { s.startPoints.clear(); }},
        {"start point off the grid", [](Stage& s) { s.startPoints[0].x = 6 * 32 + 1; }},
        {"goal off the grid", [](Stage& s) { s.goals[0].y = -1; }},
        {"entrance beyond the grid", [](Stage& s) { s.entrances[0].width = 200; }},
        {"placed trap off the grid", [](Stage& s) { s.placedTraps[0].tileY = 3; }},
        {"placed trap of a kind no row holds",
         [](Stage& s) { s.placedTraps[0].kind = Testing::FirstUnusedTrapKind(); }},
        {"placed trap facing 4", [](Stage& s) { s.placedTraps[0].direction = 4; }},
        {"warp floor off the grid", [](Stage& s) { s.warpFloors[0].tileX = -1; }},
        {"heroine kind no row holds unlocked",
         [](Stage& s) { s.heroineUnlocks2.push_back(Testing::FirstUnusedHeroineKind()); }},
        {"trap kind 0 unlocked", [](Stage& s) { s.trapUnlocks1.push_back(0); }},
        {"story heroine of a kind no row holds", [](Stage& s) { s.storyHeroine = Testing::FirstUnusedHeroineKind(); }},
        {"conversation leaving its folder", [](Stage& s) { s.conversations[2] = u"../Config"; }},
        {"conversation in a sub-folder", [](Stage& s) { s.conversations[2] = u"ZHTW/F01_0"; }},
        {"life beyond a byte", [](Stage& s) { s.difficulties[3].maxLife = 255; }},
        {"negative money", [](Stage& s) { s.difficulties[1].money = -1; }},
    };
    for (const auto& c : cases) {
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        ASSERT_TRUE(stage.Load(FullStage(1037), TestParameters()));
        c.change(stage);
        RTS::BinaryWriter out;
        // Save must write the altered values as they are, without checks of its own, for the bad
        // data to reach Load.
        stage.Save(out, 1037);
        // Loads into the stage that still holds the good data, so the empty cells checked below
        // show that a refusal clears earlier content.
        EXPECT_FALSE(stage.Load(out.Data())) << c.name;
        EXPECT_NE(stage.GetLoadError(), "") << c.name;
        EXPECT_TRUE(stage.cells.empty()) << c.name;
    }
}

TEST_F(StageTest, UnknownVersionsAndNonFiniteNumbersAreRejected)
{
    for (const int32_t version : {0, 1023, 1038, -1}) {
        auto bytes = FullStage(1037);
        // The version is the first int32 of the file, so this replaces it and leaves the rest as a
        // complete 1037 file.
        std::memcpy(bytes.data(), &version, 4);
        const auto stageHeld = KwM::MakeReference<Stage>();
        Stage& stage = *stageHeld;
        EXPECT_FALSE(stage.Load(bytes)) << version;
    }
    const auto stageHeld = KwM::MakeReference<Stage>();
    Stage& stage = *stageHeld;
    ASSERT_TRUE(stage.Load(FullStage(1037)));
    stage.startPoints[0].x = std::numeric_limits<float>::quiet_NaN();
    RTS::BinaryWriter out;
    stage.Save(out, 1037);
    EXPECT_FALSE(stage.Load(out.Data()));
    // Looks for the reason by its text: a NaN fails every comparison, so plain range checks can
    // miss it, and some other error would not show that it was noticed.
    EXPECT_NE(stage.GetLoadError().find("finite"), std::string::npos) << stage.GetLoadError();
}

TEST_F(StageTest, LoadingImageKeys)
{
    // Chapters 0 and 22 get the same key as chapter 20, the fallback for route F, whereas an
    // unlisted chapter of route T gives an empty key.
    const std::pair<int32_t, const char16_t*> routeF[] = {
        {1, u"LoadingF01"}, {5, u"LoadingF05"}, {6, u"Loading_WendryNoYama"}, {11, u"Loading_WendryNoYama"},
        {7, u"Loading_Hell"}, {8, u"Loading_BambooForest"}, {14, u"Loading_BambooForest"},
        {9, u"Loading_MarrowbyJinja"}, {16, u"Loading_MarrowbyJinja"}, {10, u"Loading_Brackenby"},
        {18, u"Loading_Brackenby"}, {19, u"Loading_Brackenby"}, {12, u"Loading_Plain"},
        {13, u"Loading_Scarn_Out"}, {15, u"Loading_Scarn_In"}, {17, u"Loading_Thistledeep"},
        {21, u"Loading_Olvenpool"}, {20, u"Loading_Palewold"}, {0, u"Loading_Palewold"}, {22, u"Loading_Palewold"},
    };
    for (const auto& [chapter, key] : routeF) {
        EXPECT_EQ(Stage::GetLoadingImageKey(u'F', chapter), key) << chapter;
    }
    EXPECT_EQ(Stage::GetLoadingImageKey(u'T', 1), u"Loading_Thistledeep");
    EXPECT_EQ(Stage::GetLoadingImageKey(u'T', 2), u"Loading_Thistledeep");
    EXPECT_EQ(Stage::GetLoadingImageKey(u'T', 3), u"Loading_Scarn_In");
    EXPECT_EQ(Stage::GetLoadingImageKey(u'T', 4), u"");
}

}  // namespace
}  // namespace KwM::Game::Common
