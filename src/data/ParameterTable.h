#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "data/ParameterFile.h"

// The game's tuning numbers by key (a class prefix and a suffix: "EnemyFairy" + "_HP",
// "AttackingFloor_Cost"). Filled from the number files at start-up, before any session exists,
// and only read afterwards, from the main thread and the server thread alike.
class ParameterTable {
public:
    // The one table of the process.
    static ParameterTable& Instance();

    // Adds the integer and float entries of one file; a key given again replaces the earlier value
    // of the same type. Texts in a number file are skipped. A file cut short keeps the entries
    // that are wholly there; the report tells what was dropped.
    ParameterFile::LoadReport Load(std::span<const uint8_t> bytes);

    // The float value of the key, else its integer value, else the default.
    float GetFloat(std::u16string_view key, float defaultValue) const;
    // The integer value of the key, else its float value truncated toward zero (saturated at the
    // int32 range, NaN as 0), else 0.
    int32_t GetInt(std::u16string_view key) const;

private:
    std::map<std::u16string, float, std::less<>> floats_;
    std::map<std::u16string, int32_t, std::less<>> integers_;
};
