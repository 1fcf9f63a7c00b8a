// A save file from disk: damaged input must leave a new game's record, an accepted one must hold
// levels in range and write back to bytes that read to the same record.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/SaveData.h"

namespace {

std::vector<uint8_t> Written(const SaveData& save)
{
    RTS::BinaryWriter writer;
    save.Write(writer);
    return writer.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> kNewGame = Written(SaveData());
    SaveData save;
    if (!save.Read(std::span(data, size))) {
        if (Written(save) != kNewGame) std::abort();
        return 0;
    }
    for (const auto& table : {save.GetTrapReinforceLevels(0), save.GetPlayerReinforceLevels(0)}) {
        for (const int32_t level : table) {
            if (level < 0 || level > SaveData::kMaxLevel) std::abort();
        }
    }
    const auto bytes = Written(save);
    SaveData again;
    if (!again.Read(bytes) || Written(again) != bytes) std::abort();
    again.ResetReinforcements();
    return 0;
}
