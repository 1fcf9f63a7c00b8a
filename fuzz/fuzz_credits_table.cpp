// The credits file: building the staff roll's columns must end with the rows the file holds.
#include <cstdint>
#include <span>

#include "data/CreditsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CreditsTable table;
    table.Load(std::span(data, size));
    Credits::BuildRollText(table);
    Credits::BuildNameText(table);
    return 0;
}
