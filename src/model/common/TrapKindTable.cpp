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
// pictures by kind: a word is a kind's.
consteval bool EveryWordNamesAKind()
{
    for (size_t kind = 1; kind < std::size(TextTable::kTrapWords); ++kind) {
        if (!TextTable::kTrapWords[kind].empty() && !HasKind(kTrapKindRows, static_cast<uint8_t>(kind))) return false;
    }
    return TextTable::kTrapWords[0].empty();
}

static_assert(KindsAscendOnce(kTrapKindRows), "trap kinds are listed once each, in order, from 1 (0 is an empty slot)");
static_assert(EveryWordNamesAKind(), "every word of the text table's trap words belongs to a trap kind");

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
