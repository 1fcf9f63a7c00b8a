#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace eng::core {

// The number of live core objects (what Engine_GetGlobalReferenceCount reports).
std::atomic<int32_t>& LiveObjectCount();

// Implements the reference count of a core interface and keeps the live-object count.
template <typename Interface>
class Counted : public Interface {
public:
    Counted() { ++LiveObjectCount(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override
    {
        const int32_t left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    int32_t GetRef() const override { return references_; }

protected:
    ~Counted() override { --LiveObjectCount(); }

private:
    std::atomic<int32_t> references_{1};
};

// An owning pointer to a counted object: holds one reference.
template <typename T>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller owns.
    static Ref Adopt(T* object)
    {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    // Adds a reference of its own.
    static Ref Share(T* object)
    {
        if (object != nullptr) {
            object->AddRef();
        }
        return Adopt(object);
    }
    Ref(const Ref& other) : object_(other.object_)
    {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref()
    {
        if (object_ != nullptr) {
            object_->Release();
        }
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

}  // namespace eng::core
