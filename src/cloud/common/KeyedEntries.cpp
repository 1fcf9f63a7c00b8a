/*
 * Indexes a table's keys by digest, so that a bulk insert compares a key only with those that may
 * equal it. The constructor records the position of each key already present. put then walks the
 * bucket of the new key, lets the keys' own comparison decide, and either replaces in place or
 * adds the entry and records its position.
 */
#include "cloud/common/KeyedEntries.h"

#include <bit>
#include <functional>
#include <string_view>

#include "cloud/common/JString.h"

namespace Cloud::Common {

KeyedEntries::KeyedEntries(Hashtable& table) : table_(table)
{
    places_.reserve(table_.getSize());
    for (unsigned i = 0; i < table_.getSize(); ++i) {
        places_.emplace(digestOf(table_.getKeys()[i]), i);
    }
}

KeyedEntries::Put KeyedEntries::put(Object&& key, Object&& value, size_t& budget)
{
    const uint64_t digest = digestOf(key);
    const auto [first, last] = places_.equal_range(digest);
    for (auto place = first; place != last; ++place) {
        // Checked before each comparison, so the counter cannot wrap below zero. An empty bucket
        // spends nothing: a key with a new digest is added even at budget 0.
        if (budget == 0) {
            return Put::OverBudget;
        }
        --budget;
        if (table_.getKeys()[place->second] == key) {
            table_.replaceAt(place->second, key, value);
            return Put::Replaced;
        }
    }
    // The size before the insertion serves as the new entry's index, so it must be read before
    // putNew.
    places_.emplace(digest, table_.getSize());
    table_.putNew(std::move(key), std::move(value));
    return Put::Added;
}

uint64_t KeyedEntries::digestOf(const Object& key)
{
    uint64_t digest = (uint64_t{key.getType()} << 8) ^ key.getDimensions();
    if (key.getDimensions() > 0 || !TypeCode::isPrimitive(key.getType())) {
        if (key.getType() == TypeCode::STRING && key.getDimensions() == 0) {
            const auto* text = static_cast<const JString*>(key.getData());
            return digest ^ std::hash<std::u16string_view>{}(std::u16string_view(text->cstr(), text->length()));
        }
        // Non-text keys of one type, dimension count and first size share a bucket; the budget
        // bounds the comparisons among them.
        return digest ^ (static_cast<uint64_t>(key.levelSize(0)) << 16);
    }
    uint64_t bits = 0;
    switch (key.getType()) {
    case TypeCode::FLOAT: {
        const float number = *static_cast<const float*>(key.getData());
        // 0.0f and -0.0f compare equal but differ in their sign bit; without this they would land
        // in different buckets and both be added.
        bits = number == 0 ? 0 : std::bit_cast<uint32_t>(number);
        break;
    }
    case TypeCode::DOUBLE: {
        const double number = *static_cast<const double*>(key.getData());
        bits = number == 0 ? 0 : std::bit_cast<uint64_t>(number);
        break;
    }
    case TypeCode::SHORT: bits = static_cast<uint16_t>(*static_cast<const int16_t*>(key.getData())); break;
    case TypeCode::INTEGER: bits = static_cast<uint32_t>(*static_cast<const int32_t*>(key.getData())); break;
    case TypeCode::LONG: bits = static_cast<uint64_t>(*static_cast<const int64_t*>(key.getData())); break;
    default: bits = *static_cast<const uint8_t*>(key.getData()); break;
    }
    return digest ^ std::hash<uint64_t>{}(bits);
}

}  // namespace Cloud::Common
