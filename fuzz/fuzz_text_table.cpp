// A text file from the data packages, then lookups by kinds that may come from a peer: the first
// two bytes pick the kind and slot, which are also tried out of range.
#include <cstdint>
#include <span>

#include "data/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextTable table;
    table.Load(std::span(data, size));
    const int32_t kind = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    const int32_t slot = size > 1 ? static_cast<int8_t>(data[1]) : 0;
    table.GetSkillName(kind, slot);
    table.GetSkillDesc(kind, slot);
    table.GetHeroineName(kind);
    table.GetTrapName(kind);
    table.GetTrapReinforceName(kind, slot);
    table.GetTrapButtonImage(kind);
    table.GetUpgradeName(kind);
    table.GetStageName(static_cast<char16_t>(kind), slot);
    table.Get(TextTable::TutorialKey(TextTable::TutorialSet::Gamepad, slot, u"01"));
    return 0;
}
