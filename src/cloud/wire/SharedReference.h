#pragma once

#include <cstdint>
#include <utility>

#include "cloud/common/MemoryManagement.h"

namespace Cloud::Wire {

// A reference shared by the peer's facade and core: the object and a count of its references,
// both from the pooled allocator. The count is not atomic: a peer is serviced by one thread.
template <typename T>
class SharedReference {
public:
    SharedReference() = default;
    // Takes ownership of `object`, made with MemoryManagement::allocate.
    explicit SharedReference(T* object)
        : object_(object), count_(object != nullptr ? Common::MemoryManagement::allocate<uint64_t>(uint64_t{1}) : nullptr)
    {
    }
    SharedReference(const SharedReference& other) : object_(other.object_), count_(other.count_)
    {
        if (count_ != nullptr) {
            ++*count_;
        }
    }
    SharedReference& operator=(SharedReference other)
    {
        std::swap(object_, other.object_);
        std::swap(count_, other.count_);
        return *this;
    }
    ~SharedReference() { release(); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    uint64_t useCount() const { return count_ != nullptr ? *count_ : 0; }

private:
    void release()
    {
        if (count_ != nullptr && --*count_ == 0) {
            Common::MemoryManagement::deallocate(object_);
            Common::MemoryManagement::deallocate(count_);
        }
        object_ = nullptr;
        count_ = nullptr;
    }

    T* object_ = nullptr;
    uint64_t* count_ = nullptr;
};

}  // namespace Cloud::Wire
