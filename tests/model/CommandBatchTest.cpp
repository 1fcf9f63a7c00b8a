/*
 * Pins down the byte format in which peers exchange batches of commands. A batch is a 16-bit
 * little-endian count followed by the commands, each an id byte and its fields, with no length in
 * between, so a reader that takes one byte too many or too few spoils what comes after it. Golden
 * batches fix the layouts, a filler drives all registered command types through a round trip, and
 * malformed input must be refused as a whole. Encode and Decode are the path these tests mostly
 * take.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/command/CommandTable.h"

namespace {

using namespace KwM::Game;
using Bytes = std::vector<uint8_t>;

// T has to be named by the caller: the generic lambdas passed here say nothing about the command
// type, and std::function gives their parameter one.
template <class T>
KwM::ReferencePtr<Command> MakeBatchCommand(const std::function<void(T&)>& fill)
{
    auto command = KwM::MakeReference<T>();
    fill(*command);
    return command;
}

Bytes Encode(const CommandList& commands)
{
    Bytes bytes;
    Command::WriteCommands(commands, bytes);
    return bytes;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused batch
// fails the test with the reader's message and gives back an empty list.
CommandList Decode(const Bytes& bytes)
{
    CommandList commands;
    std::string error;
    EXPECT_TRUE(Command::ReadCommands(bytes, commands, &error)) << error;
    return commands;
}

// The batch is made by a function, so each call gives fresh commands whose reference counts no
// other holder raises.
struct Golden {
    const char* family;
    std::function<CommandList()> make;
    Bytes bytes;
};

// One batch per layout family, with the bytes peers exchange.
std::vector<Golden> Goldens()
{
    // DecodedFieldsAreTheSentOnes picks entries 2 and 4 by position, so new families belong at the
    // end or those indices must change.
    return {
        {"empty", [] { return CommandList{}; }, {0x00, 0x00}},
        {"no fields",
         [] {
             // Commands without fields are nothing but their id byte, 0x08 and 0x21 here.
             return CommandList{KwM::MakeReference<Command_C2S_Pause>(), KwM::MakeReference<Command_S2C_ComboVoice>()};
         },
         {0x02, 0x00, 0x08, 0x21}},
        {"heroine input: packed position and facing",
         [] {
             // Coordinates travel as (value + 1024) * 8, cut to 16 bits: 0 gives 8192, or 00 20,
             // and 12.34 gives 8290, or 62 20. The facing (0, 1) is 90 degrees; 180 is added and
             // the sum is packed the same way, (270 + 1024) * 8 = 10352, or 70 28.
             return CommandList{MakeBatchCommand<Command_C2A_Player>([](auto& c) {
                 c.objectId = 7;
                 c.x = 0.0f;
                 c.y = 12.34f;
                 c.facingX = 0.0f;
                 c.facingY = 1.0f;
                 c.actionState = 3;
             })};
         },
         {0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x20, 0x62, 0x20, 0x70, 0x28, 0x03, 0x00, 0x00, 0x00}},
        {"client damage: wire order differs",
         [] {
             // On the wire the attribute (02) comes before the damage (64) and the attacker (01),
             // and the hit height before hitY, unlike the order of the assignments here.
             return CommandList{MakeBatchCommand<Command_C2S_Damage>([](auto& c) {
                 c.targetId = 5;
                 c.damage = 100;
                 c.attackerPlayerNumber = 1;
                 c.damageAttribute = 2;
                 c.knockBackX = 1.0f;
                 c.knockBackY = -1.0f;
                 c.hitX = 0.5f;
                 c.hitHeight = 2.0f;
                 c.hitY = -2.0f;
             })};
         },
         {0x01, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x64, 0x00,
          0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80,
          0xBF, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xC0}},
        {"bytes widened to int32",
         [] {
             // Each trap kind is a byte in memory but takes four bytes on the wire, so 19 is sent
             // as 13 00 00 00.
             return CommandList{MakeBatchCommand<Command_C2S_ChangeTrapSlots>([](auto& c) {
                                    c.playerNumber = 1;
                                    c.trapKinds = {1, 2, 19, 21};
                                }),
                                MakeBatchCommand<Command_S2C_IncObjectAffecter>([](auto& c) {
                                    c.objectId = 4;
                                    c.type = 6;
                                }),
                                MakeBatchCommand<Command_S2C_DetermineStageResult>([](auto& c) {
                                    // The flag is widened too, so this command has four 32-bit
                                    // fields, 16 bytes after its id.
                                    c.cleared = true;
                                    c.score = 1234;
                                    c.rank = 3;
                                    c.elapsedTicks = 3600;
                                })};
         },
         {0x03, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x13, 0x00,
          0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x23, 0x01,
          0x00, 0x00, 0x00, 0xD2, 0x04, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0x00}},
        {"a cut-in's end names its boss",
         [] { return CommandList{MakeBatchCommand<Command_C2S_FinishBossCutin>([](auto& c) { c.bossId = 0x0102; })}; },
         {0x01, 0x00, 0x0A, 0x02, 0x01, 0x00, 0x00}},
        {"object state: 21 bytes",
         [] {
             // The 21 bytes include the id but not the batch count. Side is sent before the action
             // state, and hp and mp take two bytes each. The position -1024 is the lowest that can
             // be packed and gives 0; the facing (-1, 0) gives 360 degrees, packed as 11072, or 40
             // 2B.
             return CommandList{MakeBatchCommand<Command_S2C_CharactorState>([](auto& c) {
                 c.objectId = 0x01020304;
                 c.actionState = 5;
                 c.side = 1;
                 c.hp = 300;
                 c.mp = 40;
                 c.facingX = -1.0f;
                 c.facingY = 0.0f;
                 c.x = -1024.0f;
                 c.y = 0.0f;
                 c.height = 1.5f;
             })};
         },
         {0x01, 0x00, 0x12, 0x04, 0x03, 0x02, 0x01, 0x01, 0x05, 0x2C, 0x01, 0x28,
          0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0xC0, 0x3F, 0x40, 0x2B}},
        {"object creation: 26 bytes",
         [] {
             // The 26 bytes include the id. Player number -1 and parameter index 255 both travel
             // as a single FF byte, so it is the type of the field that tells them apart after
             // decoding.
             return CommandList{MakeBatchCommand<Command_S2C_CharactorStateCreated>([](auto& c) {
                 c.objectId = 9;
                 c.playerNumber = -1;
                 c.variant = 2;
                 c.objectType = 1;
                 c.kind = 47;
                 c.side = 1;
                 c.hpOrSize = 0x1234;
                 c.parameterIndex = 255;
                 c.facingX = 0.0f;
                 c.facingY = -1.0f;
                 c.x = 32.0f;
                 c.y = 64.0f;
             })};
         },
         {0x01, 0x00, 0x13, 0x09, 0x00, 0x00, 0x00, 0x01, 0x2F, 0x01, 0x00, 0xFF, 0x02, 0x34,
          0x12, 0x00, 0x00, 0xFF, 0x00, 0x21, 0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x22}},
        {"defeat: wire order differs",
         [] {
             // The money is assigned second but sent last: after the object id come 03, 0C and
             // then 32.
             return CommandList{MakeBatchCommand<Command_S2C_Die>([](auto& c) {
                 c.objectId = 1;
                 c.money = 50;
                 c.scoreWeight = 3;
                 c.comboCount = 12;
             })};
         },
         {0x01, 0x00, 0x16, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00,
          0x00}},
        {"team state with per-player values and flags",
         [] {
             // The fixed part ends with a 32-bit player count. The countdowns of all players
             // follow, four bytes each, and after them the flags, one byte each, so two players
             // add 10 bytes.
             return CommandList{MakeBatchCommand<Command_S2C_State>([](auto& c) {
                 c.gameState = kStateWave;
                 c.life = 20;
                 c.shield = 1;
                 c.money = 500;
                 c.waveIndex = 2;
                 c.spellGauge = 100.0f;
                 c.respawnCountdowns = {60, 0};
                 c.startFlags = {true, false};
             })};
         },
         {0x01, 0x00, 0x18, 0x03, 0x00, 0x00, 0x00, 0x14, 0x01, 0xF4, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
          0xC8, 0x42, 0x02, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
    };
}

TEST(CommandBatch, GoldenBytesEncodeAndDecodeBack)
{
    for (const Golden& golden : Goldens()) {
        SCOPED_TRACE(golden.family);
        const CommandList commands = golden.make();
        EXPECT_EQ(Encode(commands), golden.bytes);
        const CommandList decoded = Decode(golden.bytes);
        ASSERT_EQ(decoded.size(), commands.size());
        for (size_t i = 0; i < decoded.size(); ++i) {
            EXPECT_EQ(decoded[i]->GetId(), commands[i]->GetId());
            // The list must be the sole owner of what was decoded; a higher count would mean a
            // reference leaked in the reader.
            EXPECT_EQ(decoded[i]->GetReferenceCount(), 1);
        }
        // Packing loses precision, so the decoded fields may differ from those set above, but
        // encoding them again must give the same bytes.
        EXPECT_EQ(Encode(decoded), golden.bytes);
    }
}

TEST(CommandBatch, DecodedFieldsAreTheSentOnes)
{
    const CommandList decoded = Decode(Goldens()[2].bytes);
    const auto* player = CommandCast<Command_C2A_Player>(decoded[0].get());
    ASSERT_NE(player, nullptr);
    // A cast to another command type gives null, as the type is checked against the command.
    EXPECT_EQ(CommandCast<Command_C2S_Pause>(decoded[0].get()), nullptr);
    EXPECT_EQ(player->objectId, 7);
    // 8290 / 8 - 1024 = 12.25: the sent 12.34 comes back cut to a step of one eighth.
    EXPECT_EQ(player->y, 12.25f);
    EXPECT_NEAR(player->facingX, 0.0f, 1e-6f);
    EXPECT_NEAR(player->facingY, 1.0f, 1e-6f);
    EXPECT_EQ(player->actionState, 3);

    const CommandList results = Decode(Goldens()[4].bytes);
    const auto* result = CommandCast<Command_S2C_DetermineStageResult>(results[2].get());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->cleared);
}

TEST(CommandBatch, AnyPositiveClearedFlagMeansCleared)
{
    const std::pair<int32_t, bool> cases[] = {{1, true}, {7, true}, {0, false}, {-1, false}};
    for (const auto& [flag, cleared] : cases) {
        Bytes bytes = {0x01, 0x00, 0x23};
        // Writes the flag as four little-endian bytes, so -1 becomes FF FF FF FF. The 12 zero
        // bytes after it stand for score, rank and elapsed ticks, without which the command would
        // be cut short.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(flag >> shift));
        bytes.resize(bytes.size() + 12, 0);
        EXPECT_EQ(CommandCast<Command_S2C_DetermineStageResult>(Decode(bytes)[0].get())->cleared, cleared) << flag;
    }
}

// Gives every wire field of a command a value of its own that the wire can carry exactly.
class Filler {
public:
    template <class T>
    void Fill(T& command)
    {
        // Walks the field list that the command type declares and lets overload resolution pick
        // the Set for each field. A new kind of wire field needs an overload here, or this does
        // not compile.
        std::apply([&](const auto&... fields) { (Set(fields, command), ...); }, T::Fields());
    }

private:
    template <class C, class V>
    void Set(const Wire::RawField<C, V>& field, auto& command)
    {
        // Multiples of 1.25 have a fraction but are exact in a float at this size, so they come
        // back unchanged: the third value is 3.75.
        command.*field.member = static_cast<V>(Next() * (std::is_floating_point_v<V> ? 1.25 : 1));
    }
    template <class C, class V>
    void Set(const Wire::ByteAsInt32Field<C, V>& field, auto& command)
    {
        // The value is cut to a byte first, because the field holds no more than that even though
        // 32 bits travel.
        command.*field.member = static_cast<V>(static_cast<uint8_t>(Next()));
    }
    template <class C, size_t N>
    void Set(const Wire::BytesAsInt32Field<C, N>& field, auto& command)
    {
        for (uint8_t& value : command.*field.member) value = static_cast<uint8_t>(Next());
    }
    template <class C>
    void Set(const Wire::FlagAsInt32Field<C>& field, auto& command)
    {
        command.*field.member = true;
    }
    template <class C>
    void Set(const Wire::CoordField<C>& field, auto& command)
    {
        // Starting from a packed value gives a position on the eighth grid, so no rounding occurs:
        // 10 * 997 = 9970 unpacks to 222.25. Products above 65535 wrap, which is harmless as all
        // 16-bit values survive the round trip.
        command.*field.member = Wire::UnpackCoord(static_cast<uint16_t>(Next() * 997));
    }
    template <class C>
    void Set(const Wire::AngleField<C>& field, auto& command)
    {
        // Packed directions above 8192 and up to 11072 repack to the same number. 8200 + 7 * n
        // stays in that range up to n = 410, so the counter must not run past that before a
        // direction is filled.
        const auto direction = Wire::UnpackAngle(static_cast<uint16_t>(8200 + Next() * 7));
        command.*field.x = direction.x;
        command.*field.y = direction.y;
    }
    template <class C>
    void Set(const Wire::ValuesWithFlagsField<C>& field, auto& command)
    {
        // The same number of values and flags, three, is assumed by the size check in
        // EveryIdSurvivesARoundTrip.
        command.*field.values = {Next(), Next(), Next()};
        command.*field.flags = {true, false, true};
    }

    int32_t Next() { return ++seed_; }

    // Runs on across commands, so neighbouring fields and commands get different values and
    // swapped fields show up.
    int32_t seed_ = 0;
};

TEST(CommandBatch, EveryIdSurvivesARoundTrip)
{
    CommandList all;
    Filler filler;
    CommandTypes::ForEach([&]<class T>() {
        auto command = KwM::MakeReference<T>();
        EXPECT_EQ(command->GetId(), T::kId);
        filler.Fill(*command);
        all.push_back(command);

        const CommandList one{command};
        const Bytes bytes = Encode(one);
        // Each of the three players adds a 32-bit value and a flag byte. The 3 in the next line is
        // the batch count and the id.
        const size_t playerEntries = T::kId == Command_S2C_State::kId ? 3 * 5 : 0;  // three values with flags
        EXPECT_EQ(bytes.size(), 3 + Wire::FixedWireSize<T>() + playerEntries);
        const CommandList decoded = Decode(bytes);
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_NE(CommandCast<T>(decoded[0].get()), nullptr) << int(T::kId);
        EXPECT_EQ(Encode(decoded), bytes) << "id " << int(T::kId);
    });
    // All types together in one batch show that each reader stops exactly where the next command
    // starts.
    const Bytes bytes = Encode(all);
    EXPECT_EQ(Encode(Decode(bytes)), bytes);
}

TEST(CommandBatch, DecodingReleasesWhatTheListHeld)
{
    auto old = KwM::MakeReference<Command_S2C_Pause>();
    // The second batch counts a command but holds none, so it is refused; the old content must be
    // released in that case as well.
    for (const Bytes& batch : {Bytes{0x01, 0x00, 0x26}, Bytes{0x01, 0x00}}) {
        CommandList commands{old};
        ASSERT_EQ(old->GetReferenceCount(), 2);
        Command::ReadCommands(batch, commands);
        EXPECT_EQ(old->GetReferenceCount(), 1);
    }
}

TEST(CommandBatch, MalformedBatchesAreRejectedWhole)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    Bytes countTooHigh = {0xFF, 0xFF};
    // Fills the batch with 65535 valid one-byte commands, so the count does match the bytes and is
    // refused for its value alone.
    countTooHigh.resize(2 + 0xffff, 0x08);
    // Command numbers start at 0 and byte positions count from the start of the batch, its two
    // count bytes included. In the case with id 45, byte 2 is a valid command and byte 3 the
    // unknown id. The player count E8 03 is 1000, which would need 5000 more bytes.
    const Case cases[] = {
        {"nothing", {}, "no command count"},
        {"half a count", {0x01}, "no command count"},
        {"more commands than bytes", {0x05, 0x00, 0x08}, "command count 5 does not fit"},
        {"a count no encoder makes", countTooHigh, "command count 65535 does not fit"},
        {"fewer commands than counted", {0x02, 0x00, 0x1F, 0x01, 0x00, 0x00, 0x00}, "before command 1 of 2"},
        {"unknown id", {0x01, 0x00, 0x28}, "command 0 (id 40) at byte 2: unknown"},
        {"unknown id before valid ones", {0x02, 0x00, 0x08, 0x2D, 0x08}, "command 1 (id 45) at byte 3: unknown"},
        {"fields cut short", {0x02, 0x00, 0x08, 0x12, 0x01, 0x02, 0x03}, "command 1 (id 18) at byte 3: cut short"},
        {"negative player count",
         {0x01, 0x00, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         "player count"},
        {"player count beyond the bytes",
         {0x01, 0x00, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 0, 1},
         "player count"},
        {"bytes after the last command", {0x01, 0x00, 0x08, 0x08}, "1 bytes after the last command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a command in the list, so that an empty list afterwards shows that it was
        // cleared. Commands decoded before the bad one are dropped too.
        CommandList commands{KwM::MakeReference<Command_C2S_Pause>()};
        std::string error;
        EXPECT_FALSE(Command::ReadCommands(c.bytes, commands, &error));
        EXPECT_TRUE(commands.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// GoogleTest runs suites whose names end in DeathTest before the others. The count must stay below
// 0xffff, so 65534 commands are the most a batch can carry; here one shared command fills all
// 65535 places. The brackets are escaped because the text is a regular expression.
TEST(CommandBatchDeathTest, EncodingTooManyCommandsStops)
{
    CommandList commands(0xffff, KwM::MakeReference<Command_C2S_Pause>());
    Bytes bytes;
    EXPECT_DEATH(Command::WriteCommands(commands, bytes), "commands.size\\(\\) < 0xffff");
}

}  // namespace
