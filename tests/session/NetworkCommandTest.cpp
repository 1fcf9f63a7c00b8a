/*
 * Pins down the byte format of the network commands, in both directions. EveryKind pairs a builder
 * for each command with the body bytes expected for it, mostly written out by hand through Wire.
 * The main test encodes each command, compares it with count, kind and body, then decodes and
 * encodes it again. The other tests feed hand-made bytes to ReadList to fix how odd values,
 * unknown kinds and truncated input are treated. Several compare the process-wide count of
 * outstanding references before and after, so objects they create must be gone by the second
 * reading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/command/ClientCommands.h"
#include "session/NetworkCommands.h"

namespace KwM::Scenes {
namespace {

using Bytes = std::vector<uint8_t>;
using Game::Common::PlayerSetup;

// Builds expected wire bytes.
struct Wire {
    Bytes bytes;
    // Writes the lowest byte first: 150 becomes 96 00 00 00. The value is made unsigned before
    // shifting, so -7 becomes F9 FF FF FF. Like the other writers it returns the object, so fields
    // can be chained in wire order.
    Wire& I32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        }
        return *this;
    }
    Wire& I16(uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    // The length counts 16-bit units, not bytes, and no terminator follows. "hi" becomes 02 00 00
    // 00 68 00 69 00.
    Wire& Text(const std::u16string& text)
    {
        I32(static_cast<int32_t>(text.size()));
        for (char16_t unit : text) {
            I16(unit);
        }
        return *this;
    }
    // Adds the bytes as they are, without a length. Where the format wants one, as for a batch of
    // game commands, the caller writes it first.
    Wire& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

Bytes Encode(const NetworkCommandList& commands)
{
    Bytes bytes;
    NetworkCommand::WriteList(commands, bytes);
    return bytes;
}

// Without a fill function the command keeps the values its constructor gave it, which is how the
// rows for default contents are made. The fill runs while the concrete type is still known, before
// the result becomes a base pointer.
template <class T>
ReferencePtr<NetworkCommand> MakeNetworkCommand(const std::function<void(T&)>& fill = [](T&) {})
{
    ReferencePtr<T> command = MakeReference<T>();
    fill(*command);
    return command;
}

// Mostly distinct values, so that two fields swapped on the wire give different bytes. The zero
// trap id and zero levels cover empty places.
PlayerSetup SampleSetup()
{
    PlayerSetup setup;
    setup.heroine = 4;
    for (int32_t i = 0; i < 11; ++i) {
        setup.upgrades[static_cast<size_t>(i)] = i + 1;
    }
    setup.trapIds = {2, 3, 0, 7};
    setup.trapLevels = {{{1, 2, 3}, {4, 5, 0}, {0, 0, 0}, {5, 5, 5}}};
    return setup;
}

Wire& SetupWire(Wire& wire)
{
    wire.I32(4);
    for (int32_t i = 1; i <= 11; ++i) {
        wire.I32(i);
    }
    // Ids and levels live in two arrays but are interleaved on the wire: each of the four traps is
    // its id followed by its three levels. With the heroine and eleven upgrades a setup takes 1 +
    // 11 + 16 = 28 values, or 112 bytes.
    return wire.I32(2).I32(1).I32(2).I32(3).I32(3).I32(4).I32(5).I32(0).I32(0).I32(0).I32(0).I32(0).I32(7).I32(5).I32(5).I32(5);
}

Bytes SellTrapBatch()
{
    // These bytes come from the game command writer itself. The rows using them therefore check
    // how a batch is wrapped, not the format of the game command inside.
    ReferencePtr<Game::Command_C2S_SellTrap> sell = MakeReference<Game::Command_C2S_SellTrap>();
    sell->trapId = 9;
    Bytes bytes;
    Game::Command::WriteCommands({sell}, bytes);
    return bytes;
}

template <class T>
ReferencePtr<NetworkCommand> WithSellTrap()
{
    return MakeNetworkCommand<T>([](T& command) {
        ReferencePtr<Game::Command_C2S_SellTrap> sell = MakeReference<Game::Command_C2S_SellTrap>();
        sell->trapId = 9;
        command.SetCommands({sell});
    });
}

// The name is also the key MakeCase searches for, so it must be unique. The body leaves out the
// list count and the kind, which the test adds. The builder is a function so that each call yields
// a fresh command.
struct KindCase {
    const char* name;
    std::function<ReferencePtr<NetworkCommand>()> make;
    Bytes body;
};

std::vector<KindCase> EveryKind()
{
    Wire room;
    // Host, route letter, chapter, counting flag, countdown, difficulty, cleared flag and then the
    // number of members.
    room.I32(2).I32('T').I32(3).I32(1).I32(150).I32(2).I32(1).I32(1);
    // One member: id, name, ready, loaded, and a counted list of stages. The route letter takes
    // two bytes in a stage entry but four in the room header above.
    room.I32(2).Text(u"Ann").I32(1).I32(0).I32(1).I16('F').I32(1).I32(1).I32(5);
    SetupWire(room);
    Wire selectTraps;
    selectTraps.I32(3).I32(2).I32(1).I32(2).I32(3).I32(3).I32(4).I32(5).I32(0).I32(0).I32(0).I32(0).I32(0).I32(7).I32(5).I32(5).I32(5);
    Wire selectPlayer;
    // The builder for this row never sets the heroine, so 23 is the default value, the same one a
    // later test compares with kNoHeroineChosen.
    selectPlayer.I32(2).I32(23);
    for (int32_t i = 1; i <= 11; ++i) {
        selectPlayer.I32(i * 10);
    }
    const Bytes batch = SellTrapBatch();

    return {
        {"S2C_WaitingPlayer", [] { return MakeNetworkCommand<NetworkCommand_S2C_WaitingPlayer>(); }, {}},
        {"S2C_StartGame",
         [] {
             // The id packs into one 32-bit value with the last argument lowest: 1, then 2, then
             // the letter 'T' as 0x54, giving 01 02 54 00.
             return MakeNetworkCommand<NetworkCommand_S2C_StartGame>(
                 [](auto& c) { c.stageId = MakeStageId('T', 2, 1); });
         },
         {0x01, 0x02, 0x54, 0x00}},
        {"S2C_AllPlayerFinishLoading",
         [] { return MakeNetworkCommand<NetworkCommand_S2C_AllPlayerFinishLoading>(); },
         {}},
        {"S2C_SerializeRoom, empty", [] { return MakeNetworkCommand<NetworkCommand_S2C_SerializeRoom>(); },
         Wire().I32(-1).I32('F').I32(1).I32(0).I32(0).I32(1).I32(0).I32(0).bytes},
        {"S2C_SerializeRoom, one member",
         [] {
             return MakeNetworkCommand<NetworkCommand_S2C_SerializeRoom>([](auto& c) {
                 c.hostMemberId = 2;
                 c.routeLetter = 'T';
                 c.chapter = 3;
                 c.counting = true;
                 c.countdown = 150;
                 c.parameter->difficulty = 2;
                 c.parameter->clearedBefore = true;
                 c.members.push_back({u"Ann", 2, true, false, {{'F', 1, 1, 5}}});
                 // Pushed together with the member because the wire has no count for setups. One
                 // setup per member follows the member list, so the two lists must have the same
                 // length.
                 c.parameter->setups.push_back(SampleSetup());
             });
         },
         room.bytes},
        {"S2C_GameCommand", [] { return WithSellTrap<NetworkCommand_S2C_GameCommand>(); },
         Wire().I32(static_cast<int32_t>(batch.size())).Append(batch).bytes},
        {"S2C_Message", [] { return MakeNetworkCommand<NetworkCommand_S2C_Message>([](auto& c) { c.text = u"hi"; }); },
         Wire().Text(u"hi").bytes},
        {"C2S_Name",
         [] {
             return MakeNetworkCommand<NetworkCommand_C2S_Name>([](auto& c) {
                 c.memberId = 3;
                 // Characters outside ASCII fill both bytes of a unit, so a writer that narrowed
                 // them would be caught. The length is 3 although the text takes 6 bytes.
                 c.name = u"名無し";
             });
         },
         Wire().I32(3).Text(u"名無し").bytes},
        {"C2S_SelectPlayer",
         [] {
             return MakeNetworkCommand<NetworkCommand_C2S_SelectPlayer>([](auto& c) {
                 c.memberId = 2;
                 for (int32_t i = 0; i < 11; ++i) {
                     c.upgrades[static_cast<size_t>(i)] = (i + 1) * 10;
                 }
             });
         },
         selectPlayer.bytes},
        {"C2S_SelectTraps",
         [] {
             return MakeNetworkCommand<NetworkCommand_C2S_SelectTraps>([](auto& c) {
                 c.memberId = 3;
                 c.trapIds = SampleSetup().trapIds;
                 c.trapLevels = SampleSetup().trapLevels;
             });
         },
         selectTraps.bytes},
        {"C2S_SelectStage",
         [] {
             return MakeNetworkCommand<NetworkCommand_C2S_SelectStage>([](auto& c) {
                 c.routeLetter = 'F';
                 c.chapter = 4;
                 c.difficulty = 3;
             });
         },
         Wire().I32('F').I32(4).I32(3).bytes},
        {"C2S_SelectDifficulty",
         [] { return MakeNetworkCommand<NetworkCommand_C2S_SelectDifficulty>([](auto& c) { c.difficulty = 2; }); },
         Wire().I32(2).bytes},
        {"C2S_SelectCompleted",
         [] { return MakeNetworkCommand<NetworkCommand_C2S_SelectCompleted>([](auto& c) { c.clearedBefore = 1; }); },
         Wire().I32(1).bytes},
        {"C2S_FinishLoading",
         [] { return MakeNetworkCommand<NetworkCommand_C2S_FinishLoading>([](auto& c) { c.memberId = 5; }); },
         Wire().I32(5).bytes},
        {"C2S_ExitGame", [] { return MakeNetworkCommand<NetworkCommand_C2S_ExitGame>([](auto& c) { c.value = -7; }); },
         Wire().I32(-7).bytes},
        {"C2S_StartGame", [] { return MakeNetworkCommand<NetworkCommand_C2S_StartGame>(); }, {}},
        {"C2S_Ready",
         [] {
             return MakeNetworkCommand<NetworkCommand_C2S_Ready>([](auto& c) {
                 c.memberId = 4;
                 c.ready = 1;
             });
         },
         Wire().I32(4).I32(1).bytes},
        {"C2S_GameCommand", [] { return WithSellTrap<NetworkCommand_C2S_GameCommand>(); },
         Wire().I32(static_cast<int32_t>(batch.size())).Append(batch).bytes},
        {"C2S_Message", [] { return MakeNetworkCommand<NetworkCommand_C2S_Message>([](auto& c) { c.text = u""; }); },
         Wire().Text(u"").bytes},
        {"C2S_SendSelectableStage",
         [] {
             return MakeNetworkCommand<NetworkCommand_C2S_SendSelectableStage>([](auto& c) {
                 c.memberId = 1;
                 // A count of 2, then 14 bytes per entry: a two-byte letter and three four-byte
                 // numbers.
                 c.stages = {{'F', 1, 1, 7}, {'T', 2, 1, 3}};
             });
         },
         Wire().I32(1).I32(2).I16('F').I32(1).I32(1).I32(7).I16('T').I32(2).I32(1).I32(3).bytes},
    };
}

ReferencePtr<NetworkCommand> MakeCase(const std::string& name)
{
    for (const KindCase& c : EveryKind()) {
        if (c.name == name) {
            return c.make();
        }
    }
    // Records a failure without leaving the function, so something still has to be returned.
    ADD_FAILURE() << "no case " << name;
    return nullptr;
}

TEST(NetworkCommand, EveryKindHasItsGoldenBytesAndDecodesToTheSameBytes)
{
    // One flag per kind, indexed by the kind number. A kind without a row leaves its flag unset
    // and fails the count at the end, while the two room rows mark the same flag.
    std::vector<bool> seen(NetworkCommand::kKindCount, false);
    for (const KindCase& c : EveryKind()) {
        SCOPED_TRACE(c.name);
        const ReferencePtr<NetworkCommand> command = c.make();
        seen[static_cast<size_t>(command->GetKind())] = true;
        const Bytes bytes = Encode({command});
        EXPECT_EQ(bytes, Wire().I32(1).I32(command->GetKind()).Append(c.body).bytes);

        NetworkCommandList decoded;
        ASSERT_TRUE(NetworkCommand::ReadList(bytes, decoded));
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0]->GetKind(), command->GetKind());
        // Encoding the decoded command again shows a field that was skipped or altered while
        // reading, without comparing each field by name.
        EXPECT_EQ(Encode(decoded), bytes);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), NetworkCommand::kKindCount);
}

TEST(NetworkCommand, ListsKeepTheirOrderAndFieldsSurviveDecoding)
{
    // Mixes a long command, a short one and one with a nested batch. A reader that consumed too
    // much or too little of one would misread the next.
    const Bytes bytes = Encode({MakeCase("S2C_SerializeRoom, one member"), MakeCase("C2S_Ready"), MakeCase("C2S_GameCommand")});
    NetworkCommandList decoded;
    ASSERT_TRUE(NetworkCommand::ReadList(bytes, decoded));
    ASSERT_EQ(decoded.size(), 3u);

    // The byte comparison above can't tell whether reader and writer agree on a wrong field.
    // Checking members by name ties each wire position to its meaning.
    const auto* room = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(decoded[0].get());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->hostMemberId, 2);
    EXPECT_EQ(room->routeLetter, u'T');
    EXPECT_TRUE(room->counting);
    EXPECT_EQ(room->countdown, 150);
    EXPECT_EQ(room->members, (std::vector<RoomMember>{{u"Ann", 2, true, false, {{'F', 1, 1, 5}}}}));
    EXPECT_EQ(room->parameter->difficulty, 2);
    EXPECT_TRUE(room->parameter->clearedBefore);
    EXPECT_EQ(room->parameter->setups, std::vector<PlayerSetup>{SampleSetup()});

    const auto* ready = NetworkCommandCast<NetworkCommand_C2S_Ready>(decoded[1].get());
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->memberId, 4);

    const auto* game = NetworkCommandCast<NetworkCommand_C2S_GameCommand>(decoded[2].get());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetCommands().size(), 1u);
    const auto* sell = Game::CommandCast<Game::Command_C2S_SellTrap>(game->GetCommands()[0].get());
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->trapId, 9);
}

TEST(NetworkCommand, DecodingWidensAndNarrowsAsTheWireSays)
{
    Wire wire;
    wire.I32(3);
    // Kind 7 for member 1. The heroine is sent as four bytes but kept in fewer, so the upper part
    // of the number is lost.
    wire.I32(7).I32(1).I32(0x1234517);  // heroine keeps its low byte: 0x17 = 23
    for (int i = 0; i < 11; ++i) {
        wire.I32(0);
    }
    wire.I32(9).I32(0x10054).I32(2).I32(1);  // route letter keeps its low 16 bits: 'T'
    wire.I32(3).I32(-1).I32('F').I32(1).I32(-5).I32(0).I32(1).I32(7).I32(1);  // counting -5 is set, cleared 7 too
    wire.I32(1).Text(u"m").I32(-1).I32(2).I32(0);  // ready -1 is not set, loaded 2 is
    // The member's setup starts with heroine 128, which has to match kHeroineNotYetSent once
    // narrowed.
    wire.I32(128);
    // Fills the rest of the setup: 11 upgrades, then 4 traps of 4 values each.
    for (int i = 0; i < 11 + 16; ++i) {
        wire.I32(0);
    }
    NetworkCommandList decoded;
    ASSERT_TRUE(NetworkCommand::ReadList(wire.bytes, decoded));
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(NetworkCommandCast<NetworkCommand_C2S_SelectPlayer>(decoded[0].get())->heroine, Game::Common::kNoHeroineChosen);
    EXPECT_EQ(NetworkCommandCast<NetworkCommand_C2S_SelectStage>(decoded[1].get())->routeLetter, u'T');
    const auto* room = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(decoded[2].get());
    EXPECT_TRUE(room->counting);
    EXPECT_TRUE(room->parameter->clearedBefore);
    // A negative ready value counts as unset, while a negative counting value above counts as set.
    // The two flags can't share one conversion rule.
    EXPECT_FALSE(room->members[0].ready);
    EXPECT_TRUE(room->members[0].loaded);
    EXPECT_EQ(room->parameter->setups[0].heroine, Game::Common::kHeroineNotYetSent);
}

TEST(NetworkCommand, EmptyAndUnknownKinds)
{
    EXPECT_EQ(Encode({}), Wire().I32(0).bytes);
    NetworkCommandList decoded;
    EXPECT_TRUE(NetworkCommand::ReadList(Wire().I32(0).bytes, decoded));
    EXPECT_TRUE(decoded.empty());
    // A negative count reads as an empty list and still succeeds. The 14 behind it is left unread,
    // so trailing bytes are no error.
    EXPECT_TRUE(NetworkCommand::ReadList(Wire().I32(-1).I32(14).bytes, decoded));
    EXPECT_TRUE(decoded.empty());
    // Kind 99 has no fields: the next int32 is the next command's kind.
    ASSERT_TRUE(NetworkCommand::ReadList(Wire().I32(2).I32(99).I32(14).bytes, decoded));
    // The count promised two commands but one comes out, as the unknown kind is skipped without
    // leaving a null entry.
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0]->GetKind(), NetworkCommand_C2S_StartGame::kKind);
}

TEST(NetworkCommand, MessageThatClaimsMoreThanItHoldsIsRejectedWhole)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each row breaks at a different depth. In some, a valid command comes first and must be
    // discarded along with the broken one. The huge counts matter as well: 0x7fffffff stage
    // entries of 14 bytes exceed 32 bits when multiplied. In the last row the batch length of 3
    // matches its bytes, so the failure has to come from decoding the batch itself.
    const Case cases[] = {
        {"no bytes", {}},
        {"count cut short", {1, 0}},
        {"more commands than bytes", Wire().I32(0x7fffffff).bytes},
        {"second command missing", Wire().I32(2).I32(14).bytes},
        {"field cut short", Wire().I32(1).I32(1).I16(1).bytes},
        {"text past the end", Wire().I32(2).I32(14).I32(17).I32(1000).I16('a').bytes},
        {"negative text length", Wire().I32(1).I32(5).I32(-1).bytes},
        {"stage entries past the end", Wire().I32(1).I32(18).I32(1).I32(0x7fffffff).I16('F').I32(1).I32(1).I32(1).bytes},
        {"room members past the end", Wire().I32(1).I32(3).I32(-1).I32('F').I32(1).I32(0).I32(0).I32(1).I32(0).I32(1000000).bytes},
        {"batch past the end", Wire().I32(1).I32(16).I32(100).I32(0).bytes},
        {"batch that does not decode", Wire().I32(1).I32(16).I32(3).Append({1, 0, 200}).bytes},
    };
    const int32_t before = ReferenceObject::OutstandingReferences();
    for (const Case& c : cases) {
        // Starts with a command in the list, so an empty list afterwards proves that failure
        // clears it and doesn't merely add nothing.
        NetworkCommandList decoded{MakeNetworkCommand<NetworkCommand_C2S_StartGame>()};
        EXPECT_FALSE(NetworkCommand::ReadList(c.bytes, decoded)) << c.name;
        EXPECT_TRUE(decoded.empty()) << c.name;
    }
    // Each list ended with its loop pass, so an unchanged number means that commands decoded
    // before the error were released too.
    EXPECT_EQ(ReferenceObject::OutstandingReferences(), before);
}

TEST(NetworkCommand, DecodingReleasesWhatTheListHeld)
{
    const int32_t before = ReferenceObject::OutstandingReferences();
    {
        // Both commands own further counted objects, a room parameter and a game command, so
        // releasing only the outer ones would show in the count.
        NetworkCommandList commands{MakeCase("S2C_SerializeRoom, one member"), MakeCase("S2C_GameCommand")};
        const Bytes bytes = Encode({MakeNetworkCommand<NetworkCommand_C2S_StartGame>()});
        ASSERT_TRUE(NetworkCommand::ReadList(bytes, commands));
        // One command, not three: ReadList replaces the contents of the list instead of appending
        // to them.
        ASSERT_EQ(commands.size(), 1u);
    }
    // Read after the inner block has closed, when the list and its last command are gone as well.
    EXPECT_EQ(ReferenceObject::OutstandingReferences(), before);
}

}  // namespace
}  // namespace KwM::Scenes
