#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "data/ParameterFile.h"

// The game's tuning numbers by key (a class prefix and a suffix: "EnemyFairy" + "_HP",
// "AttackingFloor_Cost"). Filled from the number files at start-up, before any session exists,
// and only read afterwards, from the main thread and the server thread alike.
//
// A key read by suffix that the data lacks reads as the caller's default, which for most values is
// 0: a misspelt key would make a kind stand still or cost nothing without a word. So the table,
// once it holds data, names on standard error, once, each key asked for that it does not hold, and
// while asked to it records every key read, for the data's test to hold the kinds' reads against
// the files both ways.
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

    // Every key held, of either type.
    std::set<std::u16string> Keys() const;
    // Records every key asked for from now on, held or not, until StopRecordingReads, which
    // returns them.
    void StartRecordingReads();
    std::set<std::u16string> StopRecordingReads();

private:
    // Notes the key as read, and names it on standard error the first time it is read and not held
    // by a table that holds any data.
    void NoteRead(std::u16string_view key, bool held) const;

    std::map<std::u16string, float, std::less<>> floats_;
    std::map<std::u16string, int32_t, std::less<>> integers_;
    std::atomic<bool> recording_ = false;
    mutable std::mutex readsMutex_;
    mutable std::set<std::u16string, std::less<>> keysRead_;
    mutable std::set<std::u16string, std::less<>> missingReported_;
};
