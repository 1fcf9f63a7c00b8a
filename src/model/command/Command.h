#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "model/command/ModalState.h"
#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class Command;

// An ordered list of commands, each entry holding one reference.
using CommandList = std::vector<ReferencePtr<Command>>;

// A game command: one action or piece of state passing between a client world and the server
// world, identified by its id 0-39. The concrete classes are in ClientCommands.h (0-17) and
// ServerCommands.h (18-39); CommandTable.h lists them all by id.
//
// Commands have no virtual operations of their own. A world acts on a command by switching on
// GetId() and taking the concrete class with CommandCast, which checks the id.
class Command : public ReferenceObject {
public:
    uint8_t GetId() const { return id_; }

    // Encodes the batch into bytes, replacing their contents: a uint16 count, then per command its
    // id byte and its fields. The list keeps its references. A list of 0xffff commands or more is a
    // broken invariant.
    static void WriteCommands(const CommandList& commands, std::vector<uint8_t>& bytes);

    // Empties the list, then decodes a batch that came from a peer into it. The batch is taken
    // whole or not at all: on a short or malformed batch, an unknown id or bytes after the last
    // command, the list stays empty, the result is false and error (when given) says what and
    // where. Nothing is read beyond the bytes, and no count allocates more than they can hold.
    static bool ReadCommands(std::span<const uint8_t> bytes, CommandList& commands, std::string* error = nullptr);

private:
    template <uint8_t Id, class Derived>
    friend class CommandOf;

    explicit Command(uint8_t id) : id_(id) {}

    const uint8_t id_;
};

// The base of each concrete command: fixes its id, and gives it an empty wire layout that a class
// with fields replaces by its own Fields(): the tuple of its wire fields in wire order (CommandWire.h).
// It gives no modal states: each class names its own kGrantedIn (ModalState.h).
template <uint8_t Id, class Derived>
class CommandOf : public Command {
public:
    static constexpr uint8_t kId = Id;

    static constexpr auto Fields() { return std::tuple<>{}; }

protected:
    using Self = Derived;

    CommandOf() : Command(Id)
    {
        static_assert(SaysItsModalStates<Derived>,
                      "every command says in which modal states it is granted (kGrantedIn)");
    }
};

// The command as its concrete class, or nullptr when it has another id.
template <class T>
T* CommandCast(Command* command)
{
    return command != nullptr && command->GetId() == T::kId ? static_cast<T*>(command) : nullptr;
}
template <class T>
const T* CommandCast(const Command* command)
{
    return command != nullptr && command->GetId() == T::kId ? static_cast<const T*>(command) : nullptr;
}

}  // namespace KwM::Game
