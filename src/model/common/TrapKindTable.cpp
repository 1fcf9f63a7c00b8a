#include "model/common/TrapKindTable.h"

#include <string_view>

#include "data/TextTable.h"

namespace KwM::Game {
namespace {

// Compared by kind, not by address: a build with the sanitizers cannot compare addresses when it
// compiles.
constexpr bool HasKind(std::span<const TrapKindRow> rows, uint8_t kind)
{
    for (const TrapKindRow& row : rows) {
        if (row.kind == kind) return true;
    }
    return false;
}

constexpr bool KindsAscendOnce(std::span<const TrapKindRow> rows)
{
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i - 1].kind >= rows[i].kind) return false;
    }
    return rows.empty() || rows.front().kind != 0;
}

// The text table, which the menus read without the model, keeps the words of the kinds' texts and
// pictures by kind: the kinds players buy have one each, and every word is such a kind's.
constexpr bool HasWord(uint8_t kind)
{
    return kind < std::size(TextTable::kTrapWords) && !TextTable::kTrapWords[kind].empty();
}

consteval bool WordsAreTheKindsForSale()
{
    for (const TrapKindRow& row : kTrapKindRows) {
        if (HasWord(row.kind) != row.forSale) return false;
    }
    for (size_t kind = 1; kind < std::size(TextTable::kTrapWords); ++kind) {
        if (HasWord(static_cast<uint8_t>(kind)) && !HasKind(kTrapKindRows, static_cast<uint8_t>(kind))) return false;
    }
    return !HasWord(0);
}

static_assert(KindsAscendOnce(kTrapKindRows), "trap kinds are listed once each, in order, from 1 (0 is an empty slot)");
static_assert(WordsAreTheKindsForSale(), "the text table has a trap word for each kind players buy, and for no other");

std::span<const TrapKindRow> inForce = kTrapKindRows;

}  // namespace

std::span<const TrapKindRow> TrapKindTable()
{
    return inForce;
}

const TrapKindRow* FindTrapKind(uint8_t kind)
{
    for (const TrapKindRow& row : inForce) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

void PutTrapKindsInForce(std::span<const TrapKindRow> rows)
{
    inForce = rows.empty() ? std::span<const TrapKindRow>(kTrapKindRows) : rows;
}

}  // namespace KwM::Game
