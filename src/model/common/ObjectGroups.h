#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"

namespace KwM::Game {

// A world's objects, one group per object type. A removed object leaves an empty slot that the
// next object of its type takes, oldest freed first, so an object's index stays put while it lives.
// Both worlds keep their objects this way.
template <typename T>
class ObjectGroups {
public:
    using Group = std::vector<ReferencePtr<T>>;

    // Files the object (sharing a reference to it) and returns its slot.
    int32_t Insert(ObjectType type, T& object)
    {
        Group& group = groups_[type];
        std::deque<int32_t>& free = freeSlots_[type];
        if (free.empty()) {
            group.push_back(ReferencePtr<T>::Share(&object));
            return static_cast<int32_t>(group.size() - 1);
        }
        const int32_t slot = free.front();
        free.pop_front();
        group[slot] = ReferencePtr<T>::Share(&object);
        return slot;
    }

    // Empties the slot; the returned reference keeps the object alive while its caller detaches it.
    ReferencePtr<T> Take(ObjectType type, int32_t slot)
    {
        ReferencePtr<T> held = std::move(groups_[type][slot]);
        freeSlots_[type].push_back(slot);
        return held;
    }

    const Group& operator[](ObjectType type) const { return groups_[type]; }
    auto begin() const { return groups_.begin(); }
    auto end() const { return groups_.end(); }

private:
    std::array<Group, kObjectTypeCount> groups_;
    std::array<std::deque<int32_t>, kObjectTypeCount> freeSlots_;
};

}  // namespace KwM::Game
