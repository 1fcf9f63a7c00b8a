#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "cloud/common/Hashtable.h"

namespace Cloud::Common {

// Puts many entries into a table without searching every key for each: the table's keys are
// sorted into buckets by a digest that equal keys share, and a new key is compared only with the
// keys of its bucket. The table must change only through this while it is in use.
class KeyedEntries {
public:
    enum class Put { Added, Replaced, OverBudget };

    explicit KeyedEntries(Hashtable& table);

    // Puts the entry as Hashtable::put does (an equal key keeps its place and takes the new key and
    // value), comparing at most `budget` keys, which it counts down; past that nothing is put.
    Put put(Object&& key, Object&& value, size_t& budget);

private:
    // Equal keys have equal digests: numbers by value (both zeros alike), texts by their units,
    // other kinds by their kind and sizes only.
    static uint64_t digestOf(const Object& key);

    Hashtable& table_;
    std::unordered_multimap<uint64_t, unsigned> places_;
};

}  // namespace Cloud::Common
