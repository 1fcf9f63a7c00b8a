#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace KwM {

// Base of every model object that has several owners or is handed between the main thread and the
// server thread: world objects, their timed effects, commands, stages and worlds. The creator holds
// the first reference; the object deletes itself when the last reference is released.
class ReferenceObject {
public:
    ReferenceObject();
    virtual ~ReferenceObject() = default;

    ReferenceObject(const ReferenceObject&) = delete;
    ReferenceObject& operator=(const ReferenceObject&) = delete;

    // Returns the count after the increment.
    int32_t AddRef();
    // May already be stale when another thread holds references too.
    int32_t GetReferenceCount() const { return m_reference.load(); }
    // Returns the count after the decrement; 0 means the object has been deleted.
    int32_t Release();

    // References of all objects together that exist right now: a diagnostic figure for finding
    // leaks, never a ground for decisions.
    static int32_t OutstandingReferences();

private:
    std::atomic<int32_t> m_reference{1};
};

// Lets a std::shared_ptr own one reference of a model object: the last owner releases it.
template <class T>
struct ReferenceDeleter {
    void operator()(T* object) const
    {
        if (object != nullptr) {
            object->Release();
        }
    }
};

// Holds one reference of a model object, for containers that keep objects (command lists, object
// groups): copying takes another reference, destruction releases it.
template <class T>
class ReferencePtr {
public:
    ReferencePtr() = default;
    ReferencePtr(std::nullptr_t) {}

    // Takes over a reference the caller already holds (a freshly created object's first one).
    static ReferencePtr Adopt(T* object)
    {
        ReferencePtr held;
        held.object_ = object;
        return held;
    }
    // Takes a reference of its own.
    static ReferencePtr Share(T* object)
    {
        if (object != nullptr) {
            object->AddRef();
        }
        return Adopt(object);
    }

    ReferencePtr(const ReferencePtr& other) : object_(Share(other.object_).Detach()) {}
    ReferencePtr(ReferencePtr&& other) noexcept : object_(other.Detach()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    ReferencePtr(ReferencePtr<U> other) : object_(other.Detach())
    {
    }
    ReferencePtr& operator=(ReferencePtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ReferencePtr()
    {
        if (object_ != nullptr) {
            object_->Release();
        }
    }

    // Hands the reference to the caller, who must release it.
    T* Detach() { return std::exchange(object_, nullptr); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// Creates an object whose first reference the returned pointer holds. Fields without initialisers
// start at zero, as for every model object made by kind.
template <class T, class... Args>
ReferencePtr<T> MakeReference(Args&&... args)
{
    return ReferencePtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace KwM
