#include "data/ParameterTable.h"

#include <cmath>

#include "data/ParameterFile.h"

namespace {

int32_t TruncateToInt32(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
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
        return found->second;
    }
    if (const auto found = integers_.find(key); found != integers_.end()) {
        return static_cast<float>(found->second);
    }
    return defaultValue;
}

int32_t ParameterTable::GetInt(std::u16string_view key) const
{
    if (const auto found = integers_.find(key); found != integers_.end()) {
        return found->second;
    }
    if (const auto found = floats_.find(key); found != floats_.end()) {
        return TruncateToInt32(found->second);
    }
    return 0;
}
