// A number file from the data packages: loading must take time and memory in proportion to the
// file whatever its count claims, and every lookup of what was loaded must be defined (NaN and
// huge floats included).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/ParameterFile.h"
#include "data/ParameterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span bytes(data, size);
    ParameterTable table;
    table.Load(bytes);
    const auto contents = ParameterFile::Read(bytes);
    if (contents.entries.size() > size / 8) std::abort();  // every entry takes 8 bytes or more
    for (const auto& entry : contents.entries) {
        table.GetInt(entry.key);
        table.GetFloat(entry.key, 0.0f);
    }
    return 0;
}
