#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/common/ReferenceObject.h"

namespace KwM::Scenes {

class NetworkCommand;

// An ordered list of session commands, each entry holding one reference.
using NetworkCommandList = std::vector<ReferencePtr<NetworkCommand>>;

// A session command: what the peers of a game session say to each other. A message on the
// transport is one encoded list of them. Kinds 0-5 are the host's server speaking to every peer,
// kinds 6-18 the peers speaking to the host's server. The concrete classes, one per kind, are in
// NetworkCommands.h; a receiver switches on GetKind() and takes the class with NetworkCommandCast.
class NetworkCommand : public ReferenceObject {
public:
    static constexpr int32_t kKindCount = 19;

    int32_t GetKind() const { return kind_; }

    // Replaces the bytes with the list: an int32 count, then per command its int32 kind and its
    // fields. The list keeps its references.
    static void WriteList(const NetworkCommandList& commands, std::vector<uint8_t>& bytes);

    // Empties the list, then decodes a message from a peer into it. A message is taken whole or not
    // at all: when it ends early, claims more than its bytes hold, or carries a game-command batch
    // that does not decode, the list stays empty and the result is false. A kind outside 0-18 has
    // no fields and makes no command, but counts toward the list's count.
    static bool ReadList(std::span<const uint8_t> bytes, NetworkCommandList& commands);

private:
    template <int32_t Kind, class Derived>
    friend class NetworkCommandOf;

    explicit NetworkCommand(int32_t kind) : kind_(kind) {}

    const int32_t kind_;
};

// The base of each concrete session command: fixes its kind. A class whose fields travel one after
// the other in declaration order lists them in Fields(self); the two with a layout of their own
// (kinds 3 and 8) have their own coder in NetworkCommand.cpp.
template <int32_t Kind, class Derived>
class NetworkCommandOf : public NetworkCommand {
public:
    static constexpr int32_t kKind = Kind;

protected:
    NetworkCommandOf() : NetworkCommand(Kind) {}
};

// The command as its concrete class, or nullptr when it is of another kind.
template <class T>
T* NetworkCommandCast(NetworkCommand* command)
{
    return command != nullptr && command->GetKind() == T::kKind ? static_cast<T*>(command) : nullptr;
}
template <class T>
const T* NetworkCommandCast(const NetworkCommand* command)
{
    return command != nullptr && command->GetKind() == T::kKind ? static_cast<const T*>(command) : nullptr;
}

}  // namespace KwM::Scenes
