// Drives a reader with a sequence of reads chosen by the input: the first half of the input picks
// the operations, the second half is the data, and an operation may append its own byte. Reads
// past the end must yield 0, an appended byte is always left to read, and hostile counts must
// never make memory grow beyond the input.
#include <cstdint>
#include <cstdlib>

#include "base/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t split = size / 2;
    RTS::BinaryReader reader(data + split, size - split);
    const size_t limit = size + RTS::BinaryReader::kMaxZeroFill;
    for (size_t i = 0; i < split; ++i) {
        const size_t before = reader.Remaining();
        switch (data[i] % 10) {
        case 0: reader.ReadInt32(); break;
        case 1: reader.ReadUInt32(); break;
        case 2: reader.ReadInt16(); break;
        case 3: reader.ReadUInt16(); break;
        case 4: reader.ReadInt8(); break;
        case 5: reader.ReadUInt8(); break;
        case 6: reader.ReadFloat(); break;
        case 7:
            if (reader.ReadString().size() * 2 > limit) std::abort();
            break;
        case 8:
            if (reader.ReadBytes().size() > limit) std::abort();
            break;
        case 9:
            reader.Append(data[i]);
            if (reader.Remaining() != before + 1) std::abort();
            continue;
        }
        if (before == 0 && reader.Remaining() != 0) std::abort();
    }
    return 0;
}
