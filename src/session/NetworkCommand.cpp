/*
 * Turns lists of session commands into message bytes and back. WriteList and ReadList handle the
 * count and each command's kind, then use the kind as an index into kKinds, whose entry makes,
 * writes or reads the concrete class. The entries call PutBody and TakeBody, which overload
 * resolution picks per class: a layout of its own, a game-command batch, or the generic walk over
 * Fields. These rest on the Put and Take pairs, which must mirror each other in order and width,
 * since the bytes carry no field tags. A read failure is remembered by the reader and checked by
 * ReadList before anything is handed over.
 */
#include "session/NetworkCommand.h"

#include <array>
#include <span>
#include <tuple>

#include "base/Assert.h"
#include "base/BinaryWriter.h"
#include "session/NetworkCommands.h"
#include "session/network/MessageReader.h"

namespace KwM::Scenes {

namespace {

using Game::Common::PlayerSetup;
using Game::Common::StageUserParameter;
using Game::Common::TrapLevels;
using Network::MessageReader;
using RTS::BinaryWriter;

// The fewest bytes that an item can take on the wire, to check counts against the bytes left.
constexpr size_t kStageEntryBytes = 14;
// Five int32 values of 4 bytes each, the empty name and the empty stage list being just their
// lengths. It must stay a lower bound, or valid small rooms would be refused.
constexpr size_t kRoomMemberMinBytes = 20;  // id, empty name, ready, loaded, no stages
constexpr size_t kPlayerSetupBytes = 112;
// A command without fields is its kind alone, so this is also the least a command can take.
constexpr size_t kKindBytes = 4;

// One field each way. Ids and route letters travel as int32 and keep their low bits.

void Put(BinaryWriter& writer, int32_t value) { writer.WriteInt32(value); }
void Put(BinaryWriter& writer, uint8_t value) { writer.WriteInt32(value); }
void Put(BinaryWriter& writer, uint16_t value) { writer.WriteInt32(value); }
void Put(BinaryWriter& writer, const std::u16string& text) { writer.WriteString(text); }

// No length is written, because N is part of the field's type; changing an array's size therefore
// changes the wire format.
template <size_t N>
void Put(BinaryWriter& writer, const std::array<int32_t, N>& values)
{
    for (int32_t value : values) {
        writer.WriteInt32(value);
    }
}

void Put(BinaryWriter& writer, const StageEntry& entry)
{
    // Only here does a route letter take 2 bytes instead of 4, which gives the entry its 2 + 4 + 4
    // + 4 = 14 bytes.
    writer.WriteInt16(static_cast<int16_t>(entry.routeLetter));
    writer.WriteInt32(entry.difficulty);
    writer.WriteInt32(entry.firstChapter);
    writer.WriteInt32(entry.lastChapter);
}

void Put(BinaryWriter& writer, const std::vector<StageEntry>& entries)
{
    writer.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const StageEntry& entry : entries) {
        Put(writer, entry);
    }
}

void Take(MessageReader& reader, int32_t& value) { value = reader.ReadInt32(); }
// The cast keeps the lowest 8 bits, so 261 arrives as 5 and no value is refused here. Range checks
// are left to whoever uses the command.
void Take(MessageReader& reader, uint8_t& value) { value = static_cast<uint8_t>(reader.ReadInt32()); }
void Take(MessageReader& reader, uint16_t& value) { value = static_cast<uint16_t>(reader.ReadInt32()); }
void Take(MessageReader& reader, std::u16string& text) { text = reader.ReadString(); }

template <size_t N>
void Take(MessageReader& reader, std::array<int32_t, N>& values)
{
    for (int32_t& value : values) {
        value = reader.ReadInt32();
    }
}

void Take(MessageReader& reader, StageEntry& entry)
{
    entry.routeLetter = static_cast<uint16_t>(reader.ReadInt16());
    entry.difficulty = reader.ReadInt32();
    entry.firstChapter = reader.ReadInt32();
    entry.lastChapter = reader.ReadInt32();
}

void Take(MessageReader& reader, std::vector<StageEntry>& entries)
{
    // The count is read against the entry size before resize allocates: 30 bytes left can hold two
    // entries at most.
    entries.resize(static_cast<size_t>(reader.ReadCount(kStageEntryBytes)));
    for (StageEntry& entry : entries) {
        Take(reader, entry);
    }
}

// Trap slots, as kind 8 and the room snapshot's setups carry them: per slot its id, then its levels.

using TrapIds = std::array<uint8_t, Game::Common::kTrapSlotCount>;
using SlotLevels = std::array<TrapLevels, Game::Common::kTrapSlotCount>;

// Ids and levels alternate on the wire although they lie in two separate arrays, so both are
// walked with one slot index.
void PutTrapSlots(BinaryWriter& writer, const TrapIds& ids, const SlotLevels& levels)
{
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        Put(writer, ids[slot]);
        Put(writer, levels[slot]);
    }
}

void TakeTrapSlots(MessageReader& reader, TrapIds& ids, SlotLevels& levels)
{
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        Take(reader, ids[slot]);
        Take(reader, levels[slot]);
    }
}

// The room snapshot's members and setups. A member's flags are set when their int32 is above 0.

void Put(BinaryWriter& writer, const RoomMember& member)
{
    writer.WriteInt32(member.memberId);
    writer.WriteString(member.name);
    writer.WriteInt32(member.ready ? 1 : 0);
    writer.WriteInt32(member.loaded ? 1 : 0);
    Put(writer, member.stages);
}

void Take(MessageReader& reader, RoomMember& member)
{
    member.memberId = reader.ReadInt32();
    member.name = reader.ReadString();
    member.ready = reader.ReadInt32() > 0;
    member.loaded = reader.ReadInt32() > 0;
    Take(reader, member.stages);
}

void Put(BinaryWriter& writer, const PlayerSetup& setup)
{
    Put(writer, setup.heroine);
    Put(writer, setup.upgrades);
    PutTrapSlots(writer, setup.trapIds, setup.trapLevels);
}

void Take(MessageReader& reader, PlayerSetup& setup)
{
    Take(reader, setup.heroine);
    Take(reader, setup.upgrades);
    TakeTrapSlots(reader, setup.trapIds, setup.trapLevels);
}

// Bodies of the kinds with a layout of their own.

void PutBody(BinaryWriter& writer, const NetworkCommand_S2C_SerializeRoom& room)
{
    const StageUserParameter& parameter = *room.parameter;
    // Only the setup count is written. With three members and two setups the receiver would read
    // the third member's bytes as a setup.
    KW_ASSERT(room.members.size() == parameter.setups.size());
    writer.WriteInt32(room.hostMemberId);
    Put(writer, room.routeLetter);
    writer.WriteInt32(room.chapter);
    writer.WriteInt32(room.counting ? 1 : 0);
    writer.WriteInt32(room.countdown);
    writer.WriteInt32(parameter.difficulty);
    writer.WriteInt32(parameter.clearedBefore ? 1 : 0);
    writer.WriteInt32(static_cast<int32_t>(parameter.setups.size()));
    for (const RoomMember& member : room.members) {
        Put(writer, member);
    }
    for (const PlayerSetup& setup : parameter.setups) {
        Put(writer, setup);
    }
}

// The snapshot holds one count, for its members and its setups alike.
void TakeBody(MessageReader& reader, NetworkCommand_S2C_SerializeRoom& room)
{
    StageUserParameter& parameter = *room.parameter;
    Take(reader, room.hostMemberId);
    Take(reader, room.routeLetter);
    Take(reader, room.chapter);
    // Any nonzero value sets this flag, unlike a member's flags, which need a value above 0.
    room.counting = reader.ReadInt32() != 0;
    Take(reader, room.countdown);
    Take(reader, parameter.difficulty);
    parameter.clearedBefore = reader.ReadInt32() != 0;
    // All members come before all setups, but each player needs one of both, so the count is
    // checked against 20 + 112 = 132 bytes: 264 bytes left allow two players.
    const size_t count = static_cast<size_t>(reader.ReadCount(kRoomMemberMinBytes + kPlayerSetupBytes));
    room.members.resize(count);
    parameter.setups.resize(count);
    for (RoomMember& member : room.members) {
        Take(reader, member);
    }
    for (PlayerSetup& setup : parameter.setups) {
        Take(reader, setup);
    }
}

void PutBody(BinaryWriter& writer, const NetworkCommand_C2S_SelectTraps& traps)
{
    writer.WriteInt32(traps.memberId);
    PutTrapSlots(writer, traps.trapIds, traps.trapLevels);
}

void TakeBody(MessageReader& reader, NetworkCommand_C2S_SelectTraps& traps)
{
    Take(reader, traps.memberId);
    TakeTrapSlots(reader, traps.trapIds, traps.trapLevels);
}

// Kinds 4 and 16 land here through their GameCommandBatch base, as they have no Fields for the
// generic overload.
void PutBody(BinaryWriter& writer, const GameCommandBatch& batch) { writer.WriteBytes(batch.EncodeBatch()); }

void TakeBody(MessageReader& reader, GameCommandBatch& batch)
{
    const std::span<const uint8_t> bytes = reader.ReadByteView();
    // The batch is decoded only if its bytes were read. A batch that does not decode marks the
    // reader as failed, which makes ReadList drop the whole message.
    if (reader.Ok() && !batch.DecodeBatch(bytes)) {
        reader.Fail();
    }
}

// Bodies of the kinds whose fields follow one another.

template <class T>
    requires requires(const T& command) { T::Fields(command); }
// Chosen only for classes with Fields, so a new kind needs either that function or its own PutBody
// and TakeBody overloads to compile.
void PutBody(BinaryWriter& writer, const T& command)
{
    // The comma fold runs left to right, so the order in Fields is the wire order: kind 15 writes
    // memberId, then ready. An empty tie writes nothing.
    std::apply([&](const auto&... fields) { (Put(writer, fields), ...); }, T::Fields(command));
}

template <class T>
    requires requires(T& command) { T::Fields(command); }
// Fields on a non-const command ties references to its members, so each Take stores straight into
// the command.
void TakeBody(MessageReader& reader, T& command)
{
    std::apply([&](auto&... fields) { (Take(reader, fields), ...); }, T::Fields(command));
}

// The one table of kinds: how to make, write and read each, at the position of its kind.

struct KindCoder {
    int32_t kind;
    ReferencePtr<NetworkCommand> (*make)();
    // The write and read functions cast the command without a check, so they may only be given one
    // of this entry's kind.
    void (*write)(BinaryWriter& writer, const NetworkCommand& command);
    void (*read)(MessageReader& reader, NetworkCommand& command);
};

// The lambdas capture nothing and so convert to plain function pointers, which lets the whole
// table be built at compile time.
template <class T>
constexpr KindCoder CoderOf()
{
    return {
        T::kKind,
        [] { return ReferencePtr<NetworkCommand>(MakeReference<T>()); },
        [](BinaryWriter& writer, const NetworkCommand& command) { PutBody(writer, static_cast<const T&>(command)); },
        [](MessageReader& reader, NetworkCommand& command) { TakeBody(reader, static_cast<T&>(command)); },
    };
}

constexpr std::array kKinds{
    CoderOf<NetworkCommand_S2C_WaitingPlayer>(),
    CoderOf<NetworkCommand_S2C_StartGame>(),
    CoderOf<NetworkCommand_S2C_AllPlayerFinishLoading>(),
    CoderOf<NetworkCommand_S2C_SerializeRoom>(),
    CoderOf<NetworkCommand_S2C_GameCommand>(),
    CoderOf<NetworkCommand_S2C_Message>(),
    CoderOf<NetworkCommand_C2S_Name>(),
    CoderOf<NetworkCommand_C2S_SelectPlayer>(),
    CoderOf<NetworkCommand_C2S_SelectTraps>(),
    CoderOf<NetworkCommand_C2S_SelectStage>(),
    CoderOf<NetworkCommand_C2S_SelectDifficulty>(),
    CoderOf<NetworkCommand_C2S_SelectCompleted>(),
    CoderOf<NetworkCommand_C2S_FinishLoading>(),
    CoderOf<NetworkCommand_C2S_ExitGame>(),
    CoderOf<NetworkCommand_C2S_StartGame>(),
    CoderOf<NetworkCommand_C2S_Ready>(),
    CoderOf<NetworkCommand_C2S_GameCommand>(),
    CoderOf<NetworkCommand_C2S_Message>(),
    CoderOf<NetworkCommand_C2S_SendSelectableStage>(),
};

// Lookups index the table by kind without searching. If the entries for kinds 7 and 8 were
// swapped, position 7 would hold kind 8 and the build would stop.
constexpr bool KindsAreDense()
{
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i].kind != static_cast<int32_t>(i)) {
            return false;
        }
    }
    return true;
}

static_assert(kKinds.size() == NetworkCommand::kKindCount);
static_assert(KindsAreDense(), "the kind table must list kinds 0-18 once each, in order");

}  // namespace

// Entries must not be null. A list of kind 0 and then kind 12 for member 7 becomes the int32
// values 2, 0, 12, 7, which is 16 bytes.
void NetworkCommand::WriteList(const NetworkCommandList& commands, std::vector<uint8_t>& bytes)
{
    BinaryWriter writer;
    writer.WriteInt32(static_cast<int32_t>(commands.size()));
    for (const ReferencePtr<NetworkCommand>& command : commands) {
        writer.WriteInt32(command->GetKind());
        kKinds[static_cast<size_t>(command->GetKind())].write(writer, *command);
    }
    // The span only views the writer's buffer, so the bytes are copied out before the writer goes
    // away.
    const std::span<const uint8_t> written = writer.Bytes();
    bytes.assign(written.begin(), written.end());  // keeps the caller's storage
}

bool NetworkCommand::ReadList(std::span<const uint8_t> bytes, NetworkCommandList& commands)
{
    // Cleared first, so that every early return below leaves the caller with an empty list.
    commands.clear();
    MessageReader reader(bytes.data(), bytes.size());
    const int32_t count = reader.ReadInt32();
    if (!reader.Ok()) {
        return false;
    }
    // A count of zero or less is a valid message without commands, and later bytes are not looked
    // at. It also keeps negative counts away from the unsigned cast below.
    if (count <= 0) {
        return true;
    }
    // Dividing the bytes left avoids an overflow from multiplying the count. With 12 bytes after
    // the count, at most three commands can follow.
    if (static_cast<size_t>(count) > reader.Remaining() / kKindBytes) {
        return false;
    }
    // Commands gather in a local list, so a failure halfway never shows the caller the ones
    // already decoded.
    NetworkCommandList decoded;
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        const int32_t kind = reader.ReadInt32();
        if (kind < 0 || kind >= kKindCount) {
            // Only the kind has been consumed, so the next int32 is taken as the following
            // command's kind, and this one still uses up a turn of the count.
            continue;
        }
        const KindCoder& coder = kKinds[static_cast<size_t>(kind)];
        // The command joins the list before its fields are read. If reading them fails, it goes
        // away with the local list.
        decoded.push_back(coder.make());
        coder.read(reader, *decoded.back());
    }
    // The loop also ends early on a failed read, so this check tells a complete list from a broken
    // one.
    if (!reader.Ok()) {
        return false;
    }
    commands = std::move(decoded);
    return true;
}

}  // namespace KwM::Scenes
