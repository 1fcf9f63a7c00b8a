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

void ParameterTable::Load(std::span<const uint8_t> bytes)
{
    for (auto& entry : ParameterFile::Read(bytes).entries) {
        if (const auto* value = std::get_if<float>(&entry.value)) {
            floats_.insert_or_assign(std::move(entry.key), *value);
        } else if (const auto* value = std::get_if<int32_t>(&entry.value)) {
            integers_.insert_or_assign(std::move(entry.key), *value);
        }
    }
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
