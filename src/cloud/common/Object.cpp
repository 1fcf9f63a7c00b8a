/*
 * Holds one dynamically typed value: nothing, a scalar, an array, or a tree of pointer arrays
 * whose last level holds the elements. New values go through build, which settles kind and sizes
 * first, because the recursive level walks read them. Copying, freeing, comparing and printing
 * descend the same way and hand the last level to Leaf, whose element type visitKind picks from
 * the type code. A primitive scalar sits inside the object; other payloads hang off data_, which
 * the object owns. Replacing a value builds the new one aside and swaps it in.
 */
#include "cloud/common/Object.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "cloud/common/CustomTypeBase.h"
#include "cloud/common/DictionaryBase.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/platform/U16Format.h"

namespace Cloud::Common {

namespace {

template <typename T>
using Tag = std::type_identity<T>;

// Calls `visit` with the tag of the element type that holds a kind: Tag<void> for kinds outside
// the table; dictionaries and custom values as their base classes.
template <typename Visitor>
decltype(auto) visitKind(uint8_t type, Visitor&& visit)
{
    // The result type is deduced from these returns, so a visitor must return the same type for
    // every tag, Tag<void> included.
    switch (type) {
    case TypeCode::BYTE: return visit(Tag<uint8_t>{});
    case TypeCode::SHORT: return visit(Tag<int16_t>{});
    case TypeCode::INTEGER: return visit(Tag<int32_t>{});
    case TypeCode::LONG: return visit(Tag<int64_t>{});
    case TypeCode::FLOAT: return visit(Tag<float>{});
    case TypeCode::DOUBLE: return visit(Tag<double>{});
    case TypeCode::BOOLEAN: return visit(Tag<bool>{});
    case TypeCode::STRING: return visit(Tag<JString>{});
    case TypeCode::HASHTABLE: return visit(Tag<Hashtable>{});
    case TypeCode::DICTIONARY: return visit(Tag<DictionaryBase>{});
    case TypeCode::OBJECT: return visit(Tag<Object>{});
    case TypeCode::CUSTOM: return visit(Tag<CustomTypeBase>{});
    default: return visit(Tag<void>{});
    }
}

// The operations on one element array ("leaf") of `count` elements of type T.
template <typename T>
struct Leaf {
    // The caller owns the result and must release it through free with the same T and customType.
    // The result is null for a kind without an element type and for a custom type that has no
    // handler.
    static void* copy(const void* source, int count, uint8_t customType)
    {
        if constexpr (std::is_void_v<T>) {
            return nullptr;
        } else if constexpr (std::is_same_v<T, DictionaryBase>) {
            // The first dictionary knows its class.
            return count == 0 ? MemoryManagement::allocateArray<DictionaryBase>(0)
                              : static_cast<const DictionaryBase*>(source)->copyArray(count);
        } else if constexpr (std::is_same_v<T, CustomTypeBase>) {
            const CustomTypeHandler* handler = CustomTypeBase::checkType(customType);
            if (handler == nullptr) {
                return nullptr;
            }
            // Custom elements may be larger than their base class, so the handler makes the array
            // and its at() finds element i; plain indexing of a CustomTypeBase pointer would step
            // by the base's size.
            CustomTypeBase* copies = handler->makeArray(count);
            for (int i = 0; i < count; ++i) {
                handler->copy(*handler->at(static_cast<const CustomTypeBase*>(source), i), *handler->at(copies, i));
            }
            return copies;
        } else if constexpr (std::is_trivially_copyable_v<T>) {
            return MemoryManagement::copyArray(static_cast<const T*>(source), static_cast<size_t>(count));
        } else {
            // These elements manage their own contents, so they are assigned one by one: an Object
            // element, for instance, copies its whole payload through operator=.
            T* copies = MemoryManagement::allocateArray<T>(static_cast<size_t>(count));
            std::copy_n(static_cast<const T*>(source), count, copies);
            return copies;
        }
    }

    // Mirrors copy: custom elements go back through the handler that made them, the others through
    // deallocateArray under their element type. Arrays taken over without a copy end here too.
    static void free(void* leaf, uint8_t customType)
    {
        if constexpr (std::is_same_v<T, CustomTypeBase>) {
            if (const CustomTypeHandler* handler = CustomTypeBase::checkType(customType)) {
                handler->destroyArray(static_cast<CustomTypeBase*>(leaf));
            }
        } else if constexpr (!std::is_void_v<T>) {
            MemoryManagement::deallocateArray(static_cast<T*>(leaf));
        }
    }

    // Both leaves must hold `count` elements of this kind; operator== checks that beforehand. Two
    // empty leaves are equal, but a custom type without a handler equals nothing, even when empty.
    static bool equal(const void* left, const void* right, int count, uint8_t customType)
    {
        if constexpr (std::is_void_v<T>) {
            return false;
        } else if constexpr (std::is_same_v<T, CustomTypeBase>) {
            const CustomTypeHandler* handler = CustomTypeBase::checkType(customType);
            for (int i = 0; handler != nullptr && i < count; ++i) {
                if (!handler->at(static_cast<const CustomTypeBase*>(left), i)->compare(*handler->at(static_cast<const CustomTypeBase*>(right), i))) {
                    return false;
                }
            }
            return handler != nullptr;
        } else {
            // Floating point compares exactly, so NaN equals nothing.
            return std::equal(static_cast<const T*>(left), static_cast<const T*>(left) + count, static_cast<const T*>(right));
        }
    }

    static void print(std::u16string& text, const void* leaf, int count, uint8_t customType, bool withTypes)
    {
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                text += u", ";
            }
            printOne(text, leaf, i, customType, withTypes);
        }
    }

    // The order of the branches matters: custom values are ToString as well but need the handler's
    // at(), and bool has to be caught before the number branch.
    static void printOne(std::u16string& text, const void* leaf, int i, uint8_t customType, bool withTypes)
    {
        if constexpr (std::is_same_v<T, CustomTypeBase>) {
            if (const CustomTypeHandler* handler = CustomTypeBase::checkType(customType)) {
                appendPrinted(text, *handler->at(static_cast<const CustomTypeBase*>(leaf), i), withTypes);
            }
        } else if constexpr (std::is_base_of_v<ToString, T>) {
            appendPrinted(text, static_cast<const T*>(leaf)[i], withTypes);
        } else if constexpr (std::is_same_v<T, bool>) {
            text += static_cast<const bool*>(leaf)[i] ? u"true" : u"false";
        } else if constexpr (!std::is_void_v<T>) {
            text += Platform::format(numberFormat(), static_cast<const T*>(leaf)[i]);
        }
    }

    // The format must match the type printOne passes. A new number kind needs its own branch, or
    // it falls to the floating-point one at the end.
    static const char16_t* numberFormat()
    {
        if constexpr (std::is_same_v<T, uint8_t>) {
            return u"%hhu";
        } else if constexpr (std::is_same_v<T, int16_t>) {
            return u"%hd";
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return u"%d";
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return u"%lld";
        } else {
            return u"%f";
        }
    }

    // The length is passed along, so a zero character inside the printed text does not cut it
    // short.
    static void appendPrinted(std::u16string& text, const ToString& value, bool withTypes)
    {
        JString printed;
        value.toString(printed, withTypes);
        text.append(printed.cstr(), printed.length());
    }
};

constexpr const char16_t* kUnsupported = u"Error: unsupported type";

// The sizes a value may have: 16-bit counts, but a one-dimensional byte array counts in 32 bits.
bool sizesFit(uint8_t type, unsigned dimensions, const int* sizes)
{
    // An int array of 40000 elements is refused while a byte array of 40000 is accepted. With two
    // dimensions or more even bytes are held to 32767 a level, because sizes_ stores shorts.
    const int largest = dimensions == 1 && type == TypeCode::BYTE ? std::numeric_limits<int>::max()
                                                                   : std::numeric_limits<short>::max();
    // A scalar has no dimension but still has one size checked, so `sizes` must point to at least
    // one int.
    return std::all_of(sizes, sizes + std::max(dimensions, 1u), [&](int size) { return size >= 0 && size <= largest; });
}

}  // namespace

Object::Object() = default;

// A new value is built in place: setData's detour through a temporary only keeps an old value
// whole until the new one is ready, and a one-dimensional build allocates nothing it could leak.
Object::Object(const void* data, uint8_t type, uint8_t customType, bool makeCopy)
{
    const int sizes[] = {1};
    build(data, type, customType, 0, sizes, makeCopy);
}

Object::Object(const void* data, uint8_t type, uint8_t customType, int elementCount, bool makeCopy)
{
    const int sizes[] = {elementCount};
    build(data, type, customType, 1, sizes, makeCopy);
}

Object::Object(const Object& other) : Base(other)
{
    copyFrom(other);
}

// Base is copied because swap leaves it alone. The value fields trade places with this object's
// fresh ones, so `other` ends up as a default value.
Object::Object(Object&& other) noexcept : Base(other)
{
    swap(other);
}

Object::~Object()
{
    // The payload goes first: freeLevel reads sizes_ to learn how many pointers a level has.
    if (data_ != nullptr) {
        freeLevel(data_, 0);
    }
    MemoryManagement::deallocateArray(sizes_);
}

Object& Object::operator=(const Object& other)
{
    return assign(other);
}

Object& Object::assign(const Object& other)
{
    // `other` may live inside this value's payload, so it is copied before anything is freed.
    Object copy(other);
    // The temporary now holds the old value and frees it on return. Had the copy thrown, this
    // value would be unchanged.
    swap(copy);
    return *this;
}

// The fields describe one another: data_ can be walked and freed only with the kind and sizes it
// was built with. A field added to the value has to be swapped here too.
void Object::swap(Object& other) noexcept
{
    std::swap(inline_, other.inline_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(sizes_, other.sizes_);
    std::swap(type_, other.type_);
    std::swap(customType_, other.customType_);
    std::swap(sizeView_, other.sizeView_);
    std::swap(dimensions_, other.dimensions_);
}

// With makeCopy, `data` may point into the current value, which is freed only after the swap.
// Arguments that build refuses leave `made` at its default, so the call then drops the old value.
void Object::setData(const void* data, uint8_t type, uint8_t customType, unsigned dimensions, const int* sizes,
                     bool makeCopy)
{
    Object made;
    made.build(data, type, customType, dimensions, sizes, makeCopy);
    swap(made);
}

// Expects a freshly constructed object, since it overwrites sizes_ and data_ without freeing them.
// On refused arguments it changes nothing and does not take `data` over.
void Object::build(const void* data, uint8_t type, uint8_t customType, unsigned dimensions, const int* sizes, bool makeCopy)
{
    // Null data is accepted only for an array whose first size is 0. `sizes` is tested before its
    // first element is read.
    if (type == TypeCode::NIL || sizes == nullptr || (data == nullptr && (dimensions == 0 || sizes[0] != 0)) ||
        !sizesFit(type, dimensions, sizes)) {
        return;
    }
    type_ = type;
    customType_ = type == TypeCode::CUSTOM ? customType : 0;
    dimensions_ = dimensions;
    size_ = dimensions == 0 ? 1 : sizes[0];
    // size_ keeps the full count and is the one levelSize reads: a byte array of 40000 gets -25536
    // here.
    sizeView_ = static_cast<short>(size_);
    if (dimensions >= 2) {
        sizes_ = MemoryManagement::allocateArray<short>(dimensions);
        std::transform(sizes, sizes + dimensions, sizes_, [](int size) { return static_cast<short>(size); });
    }
    // A kind outside the table keeps its sizes but no payload: nothing could copy or free it.
    if (data == nullptr || !TypeCode::isKnown(type)) {
        return;
    }
    // The value is copied into the object whatever makeCopy says, so the caller keeps `data` in
    // this case.
    if (dimensions == 0 && TypeCode::isPrimitive(type)) {
        readInline(data);
    } else {
        // Without a copy the object takes `data` over and frees it later, so it must come from the
        // allocator that Leaf's free gives it back to, and so must the pointer arrays above the
        // leaves.
        data_ = makeCopy ? copyLevel(data, 0) : const_cast<void*>(data);
    }
}

void Object::readInline(const void* data)
{
    // The copy below writes just sizeof(T) bytes, 2 for a short, so the slot is reset first.
    inline_ = Inline{};
    visitKind(type_, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (std::is_same_v<T, bool>) {
            // Any non-zero byte is true; a bool must never hold another value.
            inline_.o = *static_cast<const uint8_t*>(data) != 0;
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::memcpy(&inline_, data, sizeof(T));
        }
    });
}

// Expects a fresh object, as nothing held before is freed. The levels are walked with the sizes of
// `other`.
void Object::copyFrom(const Object& other)
{
    inline_ = other.inline_;
    size_ = other.size_;
    type_ = other.type_;
    customType_ = other.customType_;
    sizeView_ = other.sizeView_;
    dimensions_ = other.dimensions_;
    if (other.sizes_ != nullptr) {
        sizes_ = MemoryManagement::allocateArray<short>(dimensions_);
        std::copy_n(other.sizes_, dimensions_, sizes_);
    }
    if (other.data_ != nullptr) {
        data_ = other.copyLevel(other.data_, 0);
    }
}

int Object::levelSize(unsigned level) const
{
    // One length serves a whole level, so rows cannot differ in length, though a row may be null.
    // A scalar has size 1.
    return dimensions_ <= 1 ? size_ : sizes_[level];
}

bool Object::isLeaf(unsigned level) const
{
    // Scalars and one-dimensional arrays are leaves at level 0; with three dimensions the leaves
    // are at level 2.
    return level + 1 >= std::max(dimensions_, 1u);
}

void* Object::copyLevel(const void* source, unsigned level) const
{
    const int count = levelSize(level);
    if (isLeaf(level)) {
        return visitKind(type_, [&](auto tag) { return Leaf<typename decltype(tag)::type>::copy(source, count, customType_); });
    }
    const auto* pointers = static_cast<void* const*>(source);
    // For sizes {2, 3} level 0 is an array of 2 pointers, each to a leaf of 3 elements or null;
    // null rows stay null in the copy.
    void** copies = MemoryManagement::allocateArray<void*>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        copies[i] = pointers[i] != nullptr ? copyLevel(pointers[i], level + 1) : nullptr;
    }
    return copies;
}

void Object::freeLevel(void* payload, unsigned level)
{
    if (isLeaf(level)) {
        visitKind(type_, [&](auto tag) { Leaf<typename decltype(tag)::type>::free(payload, customType_); });
        return;
    }
    auto** pointers = static_cast<void**>(payload);
    for (int i = levelSize(level); i > 0; --i) {
        if (pointers[i - 1] != nullptr) {
            freeLevel(pointers[i - 1], level + 1);
        }
    }
    // The pointer array goes after its rows, because it holds the only way to reach them.
    MemoryManagement::deallocateArray(pointers);
}

const void* Object::getData() const
{
    if (data_ != nullptr) {
        return data_;
    }
    // A primitive scalar is read in place, so this pointer is good only as long as the object
    // itself and shows whatever value it holds then.
    return dimensions_ == 0 && TypeCode::isPrimitive(type_) ? &inline_ : nullptr;
}

bool Object::operator==(const Object& other) const
{
    // Values of unknown kinds equal nothing, not even themselves.
    if (!TypeCode::isKnown(type_) || !TypeCode::isKnown(other.type_)) {
        return false;
    }
    const void* left = getData();
    const void* right = other.getData();
    // Without a payload on either side the values are equal whatever their kinds; a missing
    // payload never equals a present one.
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    if (type_ != other.type_ || dimensions_ != other.dimensions_ || getCustomType() != other.getCustomType()) {
        return false;
    }
    // equalLevel walks both payloads with this object's sizes, so a difference let through here
    // could make it read past the end of the other's arrays.
    for (unsigned level = 0; level < std::max(dimensions_, 1u); ++level) {
        if (levelSize(level) != other.levelSize(level)) {
            return false;
        }
    }
    return equalLevel(left, right, 0);
}

bool Object::equalLevel(const void* left, const void* right, unsigned level) const
{
    const int count = levelSize(level);
    if (isLeaf(level)) {
        return visitKind(type_, [&](auto tag) { return Leaf<typename decltype(tag)::type>::equal(left, right, count, customType_); });
    }
    const auto* leftPointers = static_cast<void* const*>(left);
    const auto* rightPointers = static_cast<void* const*>(right);
    for (int i = 0; i < count; ++i) {
        // A null row matches only another null row, not an empty one.
        if (leftPointers[i] == nullptr || rightPointers[i] == nullptr) {
            if (leftPointers[i] != rightPointers[i]) {
                return false;
            }
        } else if (!equalLevel(leftPointers[i], rightPointers[i], level + 1)) {
            return false;
        }
    }
    return true;
}

// Appends to `out` without clearing it. The flag is passed down, so nested values can print their
// types too.
JString& Object::toString(JString& out, bool withTypes) const
{
    if (withTypes) {
        out += payloadTypeToString();
    }
    return valueToString(out, withTypes);
}

JString& Object::valueToString(JString& out, bool withTypes) const
{
    // Built in one growing buffer: a large array would otherwise grow the string once an element.
    std::u16string text;
    if (!TypeCode::isKnown(type_)) {
        CLOUD_LOG(commonLogger(), DebugLevel::Error, kUnsupported);
        text = kUnsupported;
    } else if (type_ == TypeCode::NIL) {
        text = u"NULL";
    } else if (dimensions_ == 0) {
        printElements(text, getData(), 1, withTypes);
    } else if (data_ == nullptr) {
        text = u"[]";
    } else {
        printLevel(text, data_, 0, withTypes);
    }
    return out.append(text.data(), static_cast<unsigned>(text.size()));
}

// Sizes {2, 3} give text such as [[1, 2, 3], [4, 5, 6]]; a null row prints like an empty one.
void Object::printLevel(std::u16string& text, const void* payload, unsigned level, bool withTypes) const
{
    text += u"[";
    if (isLeaf(level)) {
        printElements(text, payload, levelSize(level), withTypes);
    } else {
        const auto* pointers = static_cast<void* const*>(payload);
        for (int i = 0; i < levelSize(level); ++i) {
            if (i > 0) {
                text += u", ";
            }
            if (pointers[i] != nullptr) {
                printLevel(text, pointers[i], level + 1, withTypes);
            } else {
                text += u"[]";
            }
        }
    }
    text += u"]";
}

void Object::printElements(std::u16string& text, const void* leaf, int count, bool withTypes) const
{
    // A scalar can lack a payload, as when its custom type has no handler; it then prints nothing.
    if (leaf != nullptr) {
        visitKind(type_, [&](auto tag) { Leaf<typename decltype(tag)::type>::print(text, leaf, count, customType_, withTypes); });
    }
}

JString Object::payloadTypeToString() const
{
    switch (type_) {
    case TypeCode::DICTIONARY: {
        // The dictionary itself describes its type, so the first one speaks for the whole payload;
        // a default one stands in when there is none.
        const DictionaryBase* first = firstDictionary();
        return first != nullptr ? first->typeToString() : DictionaryBase().typeToString();
    }
    case TypeCode::CUSTOM: {
        const CustomTypeHandler* handler = CustomTypeBase::checkType(customType_);
        if (handler == nullptr) {
            return JString();
        }
        // Only an instance can tell its type, so one is made for the question. The text is taken
        // before the handler destroys it.
        CustomTypeBase* instance = handler->makeArray(1);
        JString text = instance->typeToString();
        handler->destroyArray(instance);
        return text;
    }
    default:
        if (!TypeCode::isKnown(type_)) {
            CLOUD_LOG(commonLogger(), DebugLevel::Error, kUnsupported);
            return kUnsupported;
        }
        return u"(" + JString(TypeCode::name(type_)) + u")";
    }
}

// Follows the first pointer of each level down to the leaf. A null or empty level on that path
// gives null, even if a later row holds dictionaries.
const DictionaryBase* Object::firstDictionary() const
{
    const void* payload = data_;
    for (unsigned level = 0; payload != nullptr && !isLeaf(level); ++level) {
        payload = levelSize(level) > 0 ? static_cast<void* const*>(payload)[0] : nullptr;
    }
    // The loop checked the levels above the leaf; the leaf's own count is still open, and an empty
    // leaf has no first element.
    const int last = std::max(dimensions_, 1u) - 1;
    return payload != nullptr && levelSize(static_cast<unsigned>(last)) > 0 ? static_cast<const DictionaryBase*>(payload) : nullptr;
}

}  // namespace Cloud::Common
