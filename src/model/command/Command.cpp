/*
 * Turns a list of commands into one byte batch and back through a table with one row per command
 * class. A command's id picks the row, and the row's functions handle the concrete type, so the
 * coder needs neither a switch nor virtual calls. Both directions share the same order: the count,
 * then an id and its fields for each command.
 */
#include "model/command/Command.h"

#include <array>
#include <utility>

#include "base/Assert.h"
#include "base/BinaryReader.h"
#include "base/BinaryWriter.h"
#include "model/command/CommandTable.h"
#include "model/command/CommandWire.h"

namespace KwM::Game {

namespace {

// What the batch coder needs of one command class.
struct CommandType {
    size_t fixedSize;
    Command* (*create)();
    void (*write)(const Command&, RTS::BinaryWriter&);
    bool (*read)(Command&, RTS::BinaryReader&);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// built at compile time. Their casts to T are unchecked: a row may be used only on a command whose
// id is T's.
template <class T>
constexpr CommandType TypeOf()
{
    return {Wire::FixedWireSize<T>(), []() -> Command* { return new T(); },
            [](const Command& command, RTS::BinaryWriter& writer) {
                Wire::WriteFields(static_cast<const T&>(command), writer);
            },
            [](Command& command, RTS::BinaryReader& reader) {
                return Wire::ReadFields(static_cast<T&>(command), reader);
            }};
}

template <class... T>
constexpr std::array<CommandType, sizeof...(T)> MakeTable(CommandTypeList<T...>)
{
    return {TypeOf<T>()...};
}

// Indexed by id (the order is checked in CommandTable.h).
constexpr auto kTypes = MakeTable(CommandTypes{});

bool Fail(std::string* error, std::string message)
{
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

std::string Where(size_t index, uint8_t id, size_t offset)
{
    return "command " + std::to_string(index) + " (id " + std::to_string(id) + ") at byte " + std::to_string(offset);
}

}  // namespace

void Command::WriteCommands(const CommandList& commands, std::vector<uint8_t>& bytes)
{
    // ReadCommands refuses the count 0xffff. Counts above 0x7fff turn negative in the cast below
    // but keep their bits: 40000 is written as -25536 and read back unsigned as 40000.
    KW_ASSERT(commands.size() < 0xffff);
    RTS::BinaryWriter writer;
    writer.WriteInt16(static_cast<int16_t>(commands.size()));
    for (const ReferencePtr<Command>& command : commands) {
        writer.WriteUInt8(command->GetId());
        kTypes[command->GetId()].write(*command, writer);
    }
    const std::span<const uint8_t> written = writer.Bytes();
    bytes.assign(written.begin(), written.end());  // keeps the caller's storage
}

bool Command::ReadCommands(std::span<const uint8_t> bytes, CommandList& commands, std::string* error)
{
    commands.clear();
    auto reader = RTS::BinaryReader::Over(bytes);
    if (reader.Remaining() < 2) {
        return Fail(error, "batch of " + std::to_string(bytes.size()) + " bytes has no command count");
    }
    const uint16_t count = reader.ReadUInt16();
    // Every command takes at least its id byte, which bounds the list before anything is made.
    if (count == 0xffff || count > reader.Remaining()) {
        return Fail(error, "command count " + std::to_string(count) + " does not fit a batch of " +
                               std::to_string(bytes.size()) + " bytes");
    }
    CommandList decoded;
    decoded.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        // Taken before the id is read, so it points at the id byte: after the two count bytes and
        // a first command without fields, command 1 is at byte 3.
        const size_t offset = bytes.size() - reader.Remaining();
        if (reader.IsEmpty()) {
            return Fail(error, "batch ends at byte " + std::to_string(offset) + " before command " +
                                   std::to_string(index) + " of " + std::to_string(count));
        }
        const uint8_t id = reader.ReadUInt8();
        if (id >= kTypes.size()) {
            return Fail(error, Where(index, id, offset) + ": unknown command id");
        }
        const CommandType& type = kTypes[id];
        // Checked before the object is made, so a command cut short here costs no allocation.
        if (reader.Remaining() < type.fixedSize) {
            return Fail(error, Where(index, id, offset) + ": cut short");
        }
        auto command = ReferencePtr<Command>::Adopt(type.create());
        if (!type.read(*command, reader)) {
            return Fail(error, Where(index, id, offset) + ": its player count does not fit the bytes left");
        }
        decoded.push_back(std::move(command));
    }
    if (!reader.IsEmpty()) {
        return Fail(error, std::to_string(reader.Remaining()) + " bytes after the last command");
    }
    // The caller's list was cleared at the start and is filled only here, so each early return
    // above leaves it empty and drops what was decoded.
    commands = std::move(decoded);
    return true;
}

}  // namespace KwM::Game
