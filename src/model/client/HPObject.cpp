/*
 * Counts the effects on an object by type, so that overlapping effects of one type have a single
 * start and a single end. Visual and object effects share Increment and Decrement but keep
 * separate maps, and only the visual ones notify listeners, after the count has changed.
 */
#include "model/client/HPObject.h"

namespace KwM::Game {

bool HPObject::Increment(std::map<uint8_t, int32_t>& counts, uint8_t type)
{
    const auto [entry, inserted] = counts.try_emplace(type, 1);
    if (!inserted) ++entry->second;
    return inserted;
}

bool HPObject::Decrement(std::map<uint8_t, int32_t>& counts, uint8_t type)
{
    // A decrement the server sends without its increment counts below zero, as the server's own
    // count would; only the count reaching zero ends the effect.
    if (--counts[type] != 0) return false;
    // Without the erase, the next Increment would find the old entry and not report a first
    // effect.
    counts.erase(type);
    return true;
}

bool HPObject::IncVisualAffecter(uint8_t type)
{
    if (!Increment(visualAffecters_, type)) return false;
    if (onVisualAffecterAdded) onVisualAffecterAdded(*this, type);
    return true;
}

bool HPObject::DecVisualAffecter(uint8_t type)
{
    if (!Decrement(visualAffecters_, type)) return false;
    if (onVisualAffecterRemoved) onVisualAffecterRemoved(*this, type);
    return true;
}

bool HPObject::IncObjectAffecter(uint8_t type)
{
    return Increment(objectAffecters_, type);
}

bool HPObject::DecObjectAffecter(uint8_t type)
{
    return Decrement(objectAffecters_, type);
}

void HPObject::SetStateCode(uint8_t code)
{
    if (code == stateCode_) return;
    // Stored before the callback, so that a listener reading GetStateCode gets the new code.
    stateCode_ = code;
    if (onStateChanged) onStateChanged(*this);
}

int32_t HPObject::VisualAffecterCount(uint8_t type) const
{
    const auto found = visualAffecters_.find(type);
    return found == visualAffecters_.end() ? 0 : found->second;
}

std::vector<uint8_t> HPObject::CountedVisualAffecters() const
{
    std::vector<uint8_t> types;
    for (const auto& [type, count] : visualAffecters_) {
        // An unmatched decrement leaves an entry below zero, so being in the map does not mean
        // that the effect is on.
        if (count > 0) types.push_back(type);
    }
    return types;
}

int32_t HPObject::ObjectAffecterCount(uint8_t type) const
{
    const auto found = objectAffecters_.find(type);
    return found == objectAffecters_.end() ? 0 : found->second;
}

}  // namespace KwM::Game
