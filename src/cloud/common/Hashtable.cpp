/*
 * Keeps a map as two parallel vectors in which a key and its value share an index, so whatever
 * changes one vector must change the other alike. Single puts and lookups scan the keys linearly
 * through indexOf; putting a larger table goes through KeyedEntries instead.
 */
#include "cloud/common/Hashtable.h"

#include <limits>
#include <utility>

#include "cloud/common/KeyedEntries.h"

namespace Cloud::Common {

namespace {

constexpr unsigned kIncrement = 10;
constexpr unsigned kFewKeys = 16;

}  // namespace

Hashtable::Hashtable() : keys_(kInitialCapacity, kIncrement), values_(kInitialCapacity, kIncrement) {}

int Hashtable::indexOf(const Object& key) const
{
    return keys_.indexOf(key);
}

void Hashtable::put(const Object& key, const Object& value)
{
    if (key.getType() == TypeCode::NIL) {
        return;
    }
    const int at = indexOf(key);
    if (at < 0) {
        keys_.addElement(key);
        values_.addElement(value);
    } else {
        // The stored key is replaced along with the value, and the entry keeps its place in the
        // order.
        replaceAt(static_cast<unsigned>(at), key, value);
    }
}

// Skips both checks of put, so the caller must already have ruled out a null key and an equal one.
void Hashtable::putNew(Object&& key, Object&& value)
{
    keys_.addElement(std::move(key));
    values_.addElement(std::move(value));
}

void Hashtable::replaceAt(unsigned index, const Object& key, const Object& value)
{
    keys_.setElementAt(key, index);
    values_.setElementAt(value, index);
}

void Hashtable::ensureCapacity(unsigned entries)
{
    keys_.ensureCapacity(entries);
    values_.ensureCapacity(entries);
}

void Hashtable::put(unsigned char key, const unsigned char* bytes, int count)
{
    put(KeyObject<unsigned char>(key), ValueObject<const unsigned char*>(bytes, count));
}

void Hashtable::put(const Hashtable& other)
{
    // A few keys are searched faster one by one; many would make the search quadratic.
    if (getSize() < kFewKeys && other.getSize() < kFewKeys) {
        for (unsigned i = 0; i < other.getSize(); ++i) {
            put(other.keys_[i], other.values_[i]);
        }
        return;
    }
    // An upper bound that assumes no shared keys: 20 entries and 30 more reserve 50.
    ensureCapacity(getSize() + other.getSize());
    KeyedEntries keyed(*this);
    size_t unlimited = std::numeric_limits<size_t>::max();
    for (unsigned i = 0; i < other.getSize(); ++i) {
        // put drops null keys by itself, so this path has to filter them here.
        if (other.keys_[i].getType() != TypeCode::NIL) {
            keyed.put(Object(other.keys_[i]), Object(other.values_[i]), unlimited);
        }
    }
}

const Object* Hashtable::getValue(const Object& key) const
{
    const int at = indexOf(key);
    return at < 0 ? nullptr : &values_[static_cast<unsigned>(at)];
}

// Equal sizes and a match for each key here are enough because keys do not repeat: {1=a, 2=b}
// equals {2=b, 1=a}. Each step searches linearly, so the cost grows with the square of the size.
bool Hashtable::operator==(const Hashtable& other) const
{
    if (getSize() != other.getSize()) {
        return false;
    }
    for (unsigned i = 0; i < getSize(); ++i) {
        const Object* mine = getValue(keys_[i]);
        const Object* theirs = other.getValue(keys_[i]);
        if (mine == nullptr || theirs == nullptr || *mine != *theirs) {
            return false;
        }
    }
    return true;
}

JString& Hashtable::toString(JString& out, bool withTypes) const
{
    JString text(u"{");
    for (unsigned i = 0; i < getSize(); ++i) {
        if (i > 0) {
            text += u", ";
        }
        keys_[i].toString(text, withTypes);
        text += u"=";
        values_[i].toString(text, withTypes);
    }
    text += u"}";
    return out += text;
}

}  // namespace Cloud::Common
