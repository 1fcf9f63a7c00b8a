#pragma once

#include <algorithm>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "cloud/common/JString.h"
#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"

namespace Cloud::Common {

// The client library's growable array: one block of `capacity` elements from the pooled
// allocator, of which the first `size` are constructed; a full vector doubles, by at least its
// increment. An index outside the elements is reported through the common logger and touches
// nothing: reads give a default element, writes do nothing.
template <typename T>
class JVector : public Base {
public:
    explicit JVector(unsigned initialCapacity = 40, unsigned increment = 10) : increment_(increment)
    {
        reserve(initialCapacity);
    }

    JVector(const T* elements, unsigned count, unsigned initialCapacity = 40, unsigned increment = 10)
        : increment_(increment)
    {
        reserve(std::max(count, initialCapacity));
        for (unsigned i = 0; i < count; ++i) {
            addElement(elements[i]);
        }
    }

    JVector(const JVector& other) : increment_(other.increment_)
    {
        reserve(other.capacity_);
        copyElements(other);
    }

    // Keeps its block when it is empty and large enough; otherwise takes one of the other's
    // capacity.
    JVector& operator=(const JVector& other)
    {
        if (this == &other) {
            return *this;
        }
        if (size_ > 0 || capacity_ < other.capacity_) {
            release();
            reserve(other.capacity_);
        }
        increment_ = other.increment_;
        copyElements(other);
        return *this;
    }

    ~JVector() override { release(); }

    void addElement(const T& element)
    {
        if (size_ == capacity_) {
            // `element` may be one of this vector's own, which growing frees: copy it first.
            T copy(element);
            grow();
            new (data_ + size_) T(std::move(copy));
        } else {
            new (data_ + size_) T(element);
        }
        ++size_;
    }

    void addElement(T&& element)
    {
        if (size_ == capacity_) {
            T moved(std::move(element));
            grow();
            new (data_ + size_) T(std::move(moved));
        } else {
            new (data_ + size_) T(std::move(element));
        }
        ++size_;
    }

    const T& getElementAt(unsigned index) const { return verifyIndex(index) ? data_[index] : fallback(); }
    const T& operator[](unsigned index) const { return getElementAt(index); }
    // A reference to a scratch element, reset on each bad access, when the index is outside.
    T& operator[](unsigned index) { return verifyIndex(index) ? data_[index] : (fallback() = T()); }

    void setElementAt(const T& element, unsigned index)
    {
        if (verifyIndex(index)) {
            data_[index] = element;
        }
    }

    int indexOf(const T& element) const
    {
        for (unsigned i = 0; i < size_; ++i) {
            if (data_[i] == element) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool contains(const T& element) const { return indexOf(element) >= 0; }

    void removeAllElements()
    {
        destroyElements();
    }

    unsigned getSize() const { return size_; }
    // Makes room for `count` elements at once, for a caller that knows how many will come.
    void ensureCapacity(unsigned count) { reserve(count); }
    unsigned getCapacity() const { return capacity_; }

    // "[" + the elements without type texts, separated by ", " + "]".
    JString& toString(JString& out, bool = false) const override
    {
        JString text(u"[");
        for (unsigned i = 0; i < size_; ++i) {
            if (i > 0) {
                text += u", ";
            }
            appendElement(text, data_[i]);
        }
        text += u"]";
        return out += text;
    }
    using ToString::toString;

private:
    void grow()
    {
        // Doubling keeps a vector built one element at a time linear: a fixed step moved every
        // element again every few appends. The increment is the least it grows by (an empty
        // vector doubles to nothing), and 0 would never make room.
        const unsigned step = std::max({capacity_, increment_, 1u});
        reserve(capacity_ <= std::numeric_limits<unsigned>::max() - step ? capacity_ + step
                                                                         : std::numeric_limits<unsigned>::max());
    }

    void reserve(unsigned count)
    {
        if (capacity_ >= count) {
            return;
        }
        T* grown = static_cast<T*>(MemoryManagement::malloc(sizeof(T) * count));
        for (unsigned i = 0; i < size_; ++i) {
            new (grown + i) T(std::move_if_noexcept(data_[i]));
            data_[i].~T();
        }
        MemoryManagement::free(data_);
        data_ = grown;
        capacity_ = count;
    }

    void copyElements(const JVector& other)
    {
        for (unsigned i = 0; i < other.size_; ++i) {
            new (data_ + i) T(other.data_[i]);
            size_ = i + 1;
        }
    }

    void destroyElements()
    {
        for (; size_ > 0; --size_) {
            data_[size_ - 1].~T();
        }
    }

    void release()
    {
        destroyElements();
        MemoryManagement::free(data_);
        data_ = nullptr;
        capacity_ = 0;
    }

    bool verifyIndex(unsigned index) const
    {
        if (index < size_) {
            return true;
        }
        CLOUD_LOG(commonLogger(), DebugLevel::Error, u"JVector: Index Out Of Bounds");
        return false;
    }

    static T& fallback()
    {
        thread_local T element{};
        return element;
    }

    template <typename Element>
    static void appendElement(JString& text, const Element& element)
    {
        if constexpr (std::is_base_of_v<ToString, Element>) {
            element.toString(text, false);
        } else if constexpr (std::is_pointer_v<Element>) {
            if (element == nullptr) {
                text += u"NULL";
            } else {
                appendElement(text, *element);
            }
        } else {
            JString number;
            number = element;
            text += number;
        }
    }

    unsigned size_ = 0;
    unsigned capacity_ = 0;
    unsigned increment_;
    T* data_ = nullptr;
};

}  // namespace Cloud::Common
