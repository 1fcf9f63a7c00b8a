/*
 * Checks the tagged value type Object and its typed wrappers: equality, copying, moving, taking
 * over storage, and printing. A payload goes in through a constructor or through setData, whose
 * last argument chooses between copying (true) and adopting the pointer (false), and comes out
 * through getData, getDataAddress or getDataCopy. Input that is refused or of the wrong kind shows
 * as the kind NIL or as an unchanged value. Custom payloads depend on a handler registry reached
 * through static calls, so the last test, which registers a handler there, has to take it out
 * again.
 */
#include "cloud/common/CustomTypeBase.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/Object.h"
#include "cloud/common/ValueObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "cloud/common/LogCapture.h"

namespace Cloud::Common {

// GoogleTest finds this printer by argument-dependent lookup, so it is declared in JString's own
// namespace. Inside the unnamed namespace below it would be a different function without a
// definition.
void PrintTo(const JString& text, std::ostream* out);

namespace {

// The vector ends with this call, so the result has to hold its own elements. An empty list passes
// a count of 0 together with a pointer that may be null.
Object intArray(std::vector<int> values)
{
    return ValueObject<const int*>(values.data(), static_cast<int>(values.size()));
}

// A 2 x 3 int array: 1 2 3 / 4 5 6.
Object twoByThree()
{
    const int rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    const void* pointers[] = {rows[0], rows[1]};
    const int sizes[] = {2, 3};
    Object value;
    // Sizes run from the outermost dimension inwards, and the data is a table of row pointers. The
    // arrays passed here are locals, so the value outlives them only because the final true asks
    // for a copy.
    value.setData(pointers, TypeCode::INTEGER, 0, 2, sizes, true);
    return value;
}

TEST(ObjectTest, KindsAreStrictInEquality)
{
    const int zero = 0;
    const short one16 = 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Object nanValue(&nan, TypeCode::FLOAT, 0, true);
    EXPECT_EQ(Object(), Object());
    EXPECT_NE(Object(), ValueObject<int>(zero));
    EXPECT_EQ(intArray({}), intArray({}));
    // Equal numbers do not make equal values: int 1 differs from short 1, and in the next check
    // from a one-element array that holds 1.
    EXPECT_NE(ValueObject<int>(1), Object(&one16, TypeCode::SHORT, 0, true));
    EXPECT_NE(ValueObject<int>(1), intArray({1}));
    EXPECT_EQ(intArray({1, 2}), intArray({1, 2}));
    EXPECT_NE(intArray({1, 2}), intArray({1, 3}));
    // The same object stands on both sides. NaN differs from itself, so the comparison has to look
    // at the payload and may not take a shortcut for identical objects.
    EXPECT_NE(nanValue, nanValue);
    EXPECT_EQ(ValueObject<JString>(JString(u"a")), ValueObject<JString>(JString(u"a")));
}

TEST(ObjectTest, CopiesAreDeepAndIndependent)
{
    const Object source = twoByThree();
    Object copy = source;
    ASSERT_EQ(copy.getDimensions(), 2u);
    EXPECT_EQ(copy.getSizes()[0], 2);
    EXPECT_EQ(copy.getSizes()[1], 3);
    EXPECT_EQ(copy, source);
    // Element [1][2] is the 6 at the end of the second row. Had the copy duplicated just the table
    // of row pointers, this write would reach the source as well.
    static_cast<int**>(copy.getData())[1][2] = 60;
    EXPECT_EQ(static_cast<int* const*>(source.getData())[1][2], 6);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy.toString(), JString(u"[[1, 2, 3], [4, 5, 60]]"));
}

TEST(ObjectTest, AValueCanTakeACopyOfAPartOfItself)
{
    Hashtable inner;
    inner.put(1, JString(u"x"));
    const Object nested = ValueObject<Hashtable>(inner);
    Object outer(&nested, TypeCode::OBJECT, 0, true);
    // The right-hand side lives inside the payload that this assignment replaces. It has to be
    // copied before the old payload is released, or the copy would read freed memory.
    outer = *static_cast<const Object*>(outer.getData());
    EXPECT_EQ(outer, nested);
}

TEST(ObjectTest, TypedWrappersTakeOnlyTheirKind)
{
    const short fortyTwo = 42;
    const Object shortValue(&fortyTwo, TypeCode::SHORT, 0, true);
    // No numeric conversion takes place: a short offered to an int wrapper leaves it NIL, although
    // 42 would fit.
    EXPECT_EQ(ValueObject<int>(shortValue).getType(), TypeCode::NIL);
    EXPECT_EQ(ValueObject<int>(Object(ValueObject<int>(7))).getDataCopy(), 7);
    EXPECT_EQ(ValueObject<int>(shortValue).getDataAddress(), nullptr);

    ValueObject<int> number(5);
    // Assigning a value of another kind is ignored, so the wrapper keeps both its type and its 5.
    number = Object(ValueObject<JString>(JString(u"text")));
    EXPECT_EQ(number.getDataCopy(), 5);
    number = ValueObject<int>(6);
    EXPECT_EQ(number.getDataCopy(), 6);

    const unsigned char bytes[] = {1, 2, 3};
    const ValueObject<const unsigned char*> array(bytes, 3);
    ASSERT_NE(array.getDataAddress(), nullptr);
    EXPECT_EQ(array.getDataAddress()[2], 3);
    EXPECT_EQ(array.getDataCopy().getSize(), 3u);
    EXPECT_EQ(ValueObject<Hashtable>(Object(ValueObject<int>(1))).getDataCopy().getSize(), 0u);

    // A value handed over whole is taken without a copy when it has the kind, else left alone.
    Object held(ValueObject<const unsigned char*>(bytes, 3));
    // The address is noted before the moves, because finding it unchanged afterwards shows that
    // the payload was handed over and not copied.
    const void* payload = held.getData();
    EXPECT_EQ(ValueObject<int>(std::move(held)).getType(), TypeCode::NIL);
    // Reading held after std::move is deliberate: a wrapper of the wrong kind has to leave its
    // source as it was.
    ASSERT_EQ(held.getData(), payload);
    const ValueObject<const unsigned char*> taken(std::move(held));
    EXPECT_EQ(taken.getDataAddress(), payload);
    EXPECT_EQ(held.getType(), TypeCode::NIL);
}

TEST(ObjectTest, ArrayWrappersRefuseMoreElementsThanA16BitCount)
{
    LogCapture log;
    const std::vector<int> many(40000, 1);
    EXPECT_EQ(ValueObject<const int*>(many.data(), 40000).getType(), TypeCode::NIL);
    EXPECT_EQ(ValueObject<const int*>(many.data(), -1).getType(), TypeCode::NIL);
    EXPECT_EQ(ValueObject<const int*>(many.data(), 32767).getElementCount(), 32767);
    EXPECT_TRUE(log.contains("array of 40000 elements refused"));
}

TEST(ObjectTest, ALongByteArrayKeepsItsFullCount)
{
    const std::vector<unsigned char> bytes(40000, 7);
    // This constructor takes the count in full, unlike the typed wrappers above. Squeezed into a
    // signed 16-bit number, 40000 would turn into -25536.
    const Object array(bytes.data(), TypeCode::BYTE, 0, 40000, true);
    const Object copy = array;
    EXPECT_EQ(copy.getElementCount(), 40000);
    EXPECT_EQ(copy, array);
    EXPECT_EQ(static_cast<const unsigned char*>(copy.getData())[39999], 7);
    const JString text = copy.toString();
    // An element prints as 7 and the brackets and separators hold no such digit, so counting the
    // digit counts the printed elements.
    int sevens = 0;
    for (unsigned i = 0; i < text.length(); ++i) {
        sevens += text.cstr()[i] == u'7';
    }
    EXPECT_EQ(sevens, 40000);
}

TEST(ObjectTest, SetDataRefusesValuesItCannotHold)
{
    const int value = 3;
    const int sizes[] = {2};
    const int negative[] = {-1};
    const int empty[] = {0};
    Object object;
    object.setData(nullptr, TypeCode::INTEGER, 0, 1, sizes, true);  // elements promised, none given
    EXPECT_EQ(object.getType(), TypeCode::NIL);
    // With no sizes the length is unknown, and below a size of -1 is refused too. The accepted
    // case comes last, because it gives the object a kind.
    object.setData(&value, TypeCode::INTEGER, 0, 1, nullptr, true);
    EXPECT_EQ(object.getType(), TypeCode::NIL);
    object.setData(&value, TypeCode::INTEGER, 0, 1, negative, true);
    EXPECT_EQ(object.getType(), TypeCode::NIL);
    object.setData(nullptr, TypeCode::INTEGER, 0, 1, empty, true);  // an array without storage
    EXPECT_EQ(object.getType(), TypeCode::INTEGER);
    EXPECT_EQ(object.getData(), nullptr);
    EXPECT_EQ(object.toString(true), JString(u"(int)[]"));
}

TEST(ObjectTest, AdoptedPayloadsAreFreedByTheirObject)
{
    // The array comes from MemoryManagement because the object releases it later. After setData
    // with false the test must not free it.
    JString* names = MemoryManagement::allocateArray<JString>(2);
    names[0] = u"a";
    names[1] = u"b";
    const int sizes[] = {2};
    Object array;
    array.setData(names, TypeCode::STRING, 0, 1, sizes, false);
    EXPECT_EQ(array.getData(), names);
    EXPECT_EQ(array.toString(), JString(u"[\"a\", \"b\"]"));
}

TEST(ObjectTest, PrintsValuesWithAndWithoutTypes)
{
    const unsigned char byte = 200;
    const long long minusOne = -1;
    const bool yes = true;
    const double half = 0.5;
    Hashtable table;
    table.put(static_cast<unsigned char>(1), 5);
    const Object values[] = {ValueObject<unsigned char>(byte), Object(&minusOne, TypeCode::LONG, 0, true), ValueObject<bool>(yes),
                             Object(), intArray({1, 2, 3}), ValueObject<JString>(JString(u"ab")), Object(&half, TypeCode::DOUBLE, 0, true),
                             ValueObject<Hashtable>(table)};
    // Entry i here and in plain belongs to values[i], so a new case needs an entry in each of the
    // three arrays at the same place.
    const char16_t* withTypes[] = {u"(uchar)200", u"(longlong)-1", u"(bool)true", u"(NULL)NULL", u"(int)[1, 2, 3]",
                                   u"(JString)\"ab\"", u"(double)0.500000", u"(Hashtable){(uchar)1=(int)5}"};
    const char16_t* plain[] = {u"200", u"-1", u"true", u"NULL", u"[1, 2, 3]", u"\"ab\"", u"0.500000", u"{1=5}"};
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(values[i].toString(true), JString(withTypes[i])) << i;
        EXPECT_EQ(values[i].toString(false), JString(plain[i])) << i;
    }
    const Object nested[] = {ValueObject<int>(1), ValueObject<JString>(JString(u"x"))};
    // An int array names its kind once in front, while an Object array names one at each element,
    // since its elements may differ.
    EXPECT_EQ(Object(nested, TypeCode::OBJECT, 0, 2, true).toString(true), JString(u"(Object)[(int)1, (JString)\"x\"]"));
}

TEST(ObjectTest, KindsOutsideTheTableAreReported)
{
    LogCapture log;
    const int value = 1;
    const Object odd(&value, 'Q', 0, true);
    EXPECT_EQ(odd.getType(), 'Q');
    EXPECT_EQ(odd.toString(), JString(u"Error: unsupported type"));
    // A payload of an unknown kind cannot be compared, so such a value equals nothing, itself
    // included.
    EXPECT_NE(odd, odd);
    EXPECT_TRUE(log.contains("ERROR"));
    EXPECT_TRUE(log.contains("Error: unsupported type"));
}

TEST(ObjectTest, TypeTextsNameTheWrapperClasses)
{
    EXPECT_EQ(ValueObject<int>(1).typeToString(), JString(u"(ValueObject<int>)"));
    // The type text has no blanks, and a pointer argument shows as an array: const JString*
    // becomes JStringconst[].
    EXPECT_EQ(ValueObject<const JString*>(nullptr, 0).typeToString(), JString(u"(ValueObject<JStringconst[]>)"));
    EXPECT_EQ(ValueObject<JString*>(nullptr, 0).typeToString(), JString(u"(ValueObject<JString[]>)"));
    EXPECT_EQ(KeyObject<unsigned char>(1).typeToString(), JString(u"(KeyObject<unsignedchar>)"));
    EXPECT_EQ(Object().typeToString(), JString(u"(Object)"));
    EXPECT_EQ(Hashtable().typeToString(), JString(u"(Hashtable)"));
    EXPECT_EQ(JVector<unsigned char>().typeToString(), JString(u"(JVector<unsignedchar>)"));
}

// A point with two coordinates, as an application might define one.
class Point : public CustomTypeBase {
public:
    int x = 0, y = 0;
    bool compare(const CustomTypeBase& other) const override
    {
        // The cast is unchecked, so the caller must pass another Point.
        const auto& point = static_cast<const Point&>(other);
        return x == point.x && y == point.y;
    }
    short serialize(uint8_t*) const override { return 0; }
    bool deserialize(const uint8_t*, short) override { return false; }
    // The flag for type names has no effect here. Overriding one toString hides the inherited
    // overloads, which the using declaration brings back.
    JString& toString(JString& out, bool) const override { return out += JString(u"(") + x + u"|" + y + u")"; }
    using ToString::toString;
};

TEST(ObjectTest, CustomValuesGoThroughTheirHandler)
{
    constexpr uint8_t kCode = 7;
    Point point;
    point.x = 3;
    point.y = 4;
    {
        LogCapture log;
        // Without a handler the object cannot copy the point, so it holds no instance and prints
        // as an empty string.
        const Object unknown(&point, TypeCode::CUSTOM, kCode, true);
        EXPECT_EQ(unknown.getData(), nullptr);
        EXPECT_EQ(unknown.toString(), JString());
        EXPECT_TRUE(log.contains("Custom type 7 is not registered!!!"));
    }
    const CustomTypeHandlerFor<Point> handler;
    CustomTypeHandler::registerType(kCode, &handler);
    {
        // The inner block ends both values while their handler is still registered.
        const Object value(&point, TypeCode::CUSTOM, kCode, true);
        const Object copy = value;
        EXPECT_EQ(copy.getCustomType(), kCode);
        EXPECT_EQ(copy, value);
        EXPECT_EQ(copy.toString(true), JString(u"(Point)(3|4)"));
        // The earlier value keeps y at 4 because it holds its own copy, so a new value with y at 5
        // must differ from it.
        point.y = 5;
        EXPECT_NE(Object(&point, TypeCode::CUSTOM, kCode, true), value);
    }
    // The registry keeps the handler's address, so the entry has to go before the local handler
    // does.
    CustomTypeHandler::unregisterType(kCode);
}

}  // namespace
}  // namespace Cloud::Common
