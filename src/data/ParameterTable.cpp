/*
 * Holds the numbers of the loaded files in two maps, one for floats and one for integers, and
 * answers lookups by key. A getter tries the map of its own type first, then converts from the
 * other, and falls back to a default. Each lookup passes through NoteRead, which records keys
 * while recording is on and reports a missing key once. The mutex guards that bookkeeping, not the
 * two maps.
 */
#include "data/ParameterTable.h"

#include <cmath>
#include <cstdio>

#include "base/TextConversion.h"

#include "data/ParameterFile.h"

namespace {

int32_t TruncateToInt32(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is 2^31 because a float cannot hold INT32_MAX. Casting a value outside the int32
    // range, or a NaN, is undefined, so those are settled before the cast; 2.9 becomes 2 and -2.9
    // becomes -2.
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

ParameterTable& ParameterTable::Instance()
{
    static ParameterTable table;
    return table;
}

ParameterFile::LoadReport ParameterTable::Load(std::span<const uint8_t> bytes)
{
    const auto contents = ParameterFile::Read(bytes);
    size_t kept = 0;
    for (const auto& entry : contents.entries) {
        if (const auto* value = std::get_if<float>(&entry.value)) {
            // Successive loads add up, the later value winning within a type. A key loaded as both
            // types stays in both maps, and each getter then sees its own.
            floats_.insert_or_assign(entry.key, *value);
            ++kept;
        } else if (const auto* value = std::get_if<int32_t>(&entry.value)) {
            integers_.insert_or_assign(entry.key, *value);
            ++kept;
        }
    }
    return ParameterFile::Report(contents, kept, "number");
}

float ParameterTable::GetFloat(std::u16string_view key, float defaultValue) const
{
    if (const auto found = floats_.find(key); found != floats_.end()) {
        NoteRead(key, true);
        return found->second;
    }
    if (const auto found = integers_.find(key); found != integers_.end()) {
        NoteRead(key, true);
        // Integers beyond 2^24 may be rounded: 16777217 comes back as 16777216.
        return static_cast<float>(found->second);
    }
    NoteRead(key, false);
    return defaultValue;
}

int32_t ParameterTable::GetInt(std::u16string_view key) const
{
    if (const auto found = integers_.find(key); found != integers_.end()) {
        NoteRead(key, true);
        return found->second;
    }
    if (const auto found = floats_.find(key); found != floats_.end()) {
        NoteRead(key, true);
        return TruncateToInt32(found->second);
    }
    NoteRead(key, false);
    return 0;
}

std::set<std::u16string> ParameterTable::Keys() const
{
    std::set<std::u16string> keys;
    for (const auto& [key, value] : floats_) keys.insert(key);
    for (const auto& [key, value] : integers_) keys.insert(key);
    return keys;
}

void ParameterTable::StartRecordingReads()
{
    const std::lock_guard lock(readsMutex_);
    // Keys left from a recording that was never stopped do not leak into the new one.
    keysRead_.clear();
    recording_ = true;
}

std::set<std::u16string> ParameterTable::StopRecordingReads()
{
    const std::lock_guard lock(readsMutex_);
    recording_ = false;
    std::set<std::u16string> keys(keysRead_.begin(), keysRead_.end());
    keysRead_.clear();
    return keys;
}

void ParameterTable::NoteRead(std::u16string_view key, bool held) const
{
    // A key held costs the game's reads nothing beyond this check unless a test records them.
    if (held && !recording_) return;
    const std::lock_guard lock(readsMutex_);
    // Recording is looked at again under the lock, since it may have stopped since the check
    // above, and a miss gets here without it.
    if (recording_ && !keysRead_.contains(key)) keysRead_.emplace(key);
    // A table that holds nothing has no data to hold a read against: the game does not start
    // without its number files, and a program that never loads them reads the defaults throughout.
    if (held || (floats_.empty() && integers_.empty()) || missingReported_.contains(key)) return;
    // Nothing here clears this set, so a key is reported once in the table's life, even across
    // later loads.
    missingReported_.emplace(key);
    std::fprintf(stderr, "parameter table: no value for \"%s\" in the data; its default is used\n",
                 RTS::Utf16ToUtf8String(key).c_str());
}
