#pragma once

#include <cstdint>
#include <span>

namespace KwM::Game {

// The families of objects that are made by a one-byte kind. Client bullets and client timed effects
// exist only on the client side; the server makes its bullets and effects directly.
enum class KindFamily : uint8_t {
    kHeroine,
    kEnemy,
    kTrap,
    kClientBullet,
    kClientAffecter,
    kItem,
};

// One kind of one family: the classes that both worlds use for it and the prefix of its tuning keys
// in the parameter table ("PlayerTavel" + "_HP"). A kind whose server object is made directly by
// the trap or heroine that summons it has no server creator.
struct KindRow {
    uint8_t kind;
    const char* clientClass;
    const char* serverClass;  // nullptr for a family without server objects
    const char* prefix;
    bool serverCreator;
    const char* affecterName = nullptr;  // client timed effects: the name they are stored under
};

// Every kind of the family, in kind order.
std::span<const KindRow> KindTable(KindFamily family);
// The row of the kind, or nullptr when the family has no such kind.
const KindRow* FindKind(KindFamily family, uint8_t kind);

}  // namespace KwM::Game
