/*
 * Checks the containers through their public calls: the Hashtable, the JVector, and the Dictionary
 * classes, which reach their entries through a Hashtable and add declared key and value kinds.
 * Keys and values pass through Object and its typed ValueObject and KeyObject forms, so the kind
 * of a key counts as much as its value. Expectations on order read getKeys and getValueAt by the
 * same index, where an entry keeps the place of its first put. The tests share no objects, but the
 * one on bad indexes listens to the common logger while it runs.
 */
#include "cloud/common/Dictionary.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/JVector.h"

#include <gtest/gtest.h>

#include "cloud/common/LogCapture.h"

namespace Cloud::Common {

// Only declared here; JStringTest.cpp defines it, so both files must be linked into one test
// program. It has to stand in the namespace of JString, outside the unnamed one, for gtest to find
// it by argument-dependent lookup.
void PrintTo(const JString& text, std::ostream* out);

namespace {

using Byte = unsigned char;

TEST(HashtableTest, AnEqualKeyReplacesItsEntryInPlace)
{
    Hashtable table;
    table.put(Byte{1}, JString(u"first"));
    table.put(Byte{2}, JString(u"second"));
    table.put(Byte{1}, JString(u"third"));
    ASSERT_EQ(table.getSize(), 2u);
    EXPECT_EQ(table.getKeys()[0], KeyObject<Byte>(1));
    EXPECT_EQ(table.getValueAt(0), ValueObject<JString>(JString(u"third")));
    EXPECT_EQ(table.getKeys()[1], KeyObject<Byte>(2));

    table.put(1, 10);  // an int key is another key than the byte 1
    EXPECT_EQ(table.getSize(), 3u);
    EXPECT_EQ(*table.getValue(1), ValueObject<int>(10));
    EXPECT_EQ(table.getValue(Byte{3}), nullptr);
    EXPECT_TRUE(table.contains(Byte{2}));

    table.put(Object(), ValueObject<int>(4));  // a null key is ignored
    EXPECT_EQ(table.getSize(), 3u);
}

TEST(HashtableTest, PuttingAWholeTableEqualsPuttingItsEntriesOneByOne)
{
    // Keys of several kinds whose values are equal (1, byte 1, "1", 0.0 and -0.0), so a look-up
    // by digest must still tell them apart, or find them alike, as equality does.
    auto keyOf = [](int i) -> Object {
        // The remainder picks the kind and the quotient the value: i = 5, 6 and 7 give int 1, byte
        // 1 and the text "1". The largest i is 599 + 300 = 899, whose quotient 179 still fits a
        // byte, so byte keys do not wrap.
        switch (i % 5) {
        case 0: return KeyObject<int>(i / 5);
        case 1: return KeyObject<Byte>(static_cast<Byte>(i / 5));
        case 2: return KeyObject<JString>(JString(u"") += i / 5);
        case 3: {
            // i = 3 gives 0.0 and i = 8 gives -0.0. The two compare equal though their bits
            // differ, so a digest taken from the raw bits would part keys that equality joins.
            const double zero = i / 5 % 2 == 0 ? 0.0 : -0.0;
            return Object(&zero, TypeCode::DOUBLE, 0, true);
        }
        default: return ValueObject<int*>(nullptr, 0);
        }
    };
    for (const int size : {6, 40, 600}) {
        SCOPED_TRACE(size);
        Hashtable table;
        Hashtable other;
        for (int i = 0; i < size; ++i) {
            table.put(keyOf(i), ValueObject<int>(i));
            // Shifting by half the size makes the tables overlap. For size 6 the keys of i = 3 to
            // 5 are in both and must be replaced in place, while byte 1 and "1" from i = 6 and 7
            // are new and go to the end. The negated values show which table an entry came from.
            other.put(keyOf(i + size / 2), ValueObject<int>(-i));
        }
        // The copy must be taken before the whole-table put below, so that both ways start from
        // the same entries.
        Hashtable oneByOne = table;
        for (unsigned i = 0; i < other.getSize(); ++i) {
            oneByOne.put(other.getKeys()[i], other.getValueAt(i));
        }
        table.put(other);
        ASSERT_EQ(table.getSize(), oneByOne.getSize());
        for (unsigned i = 0; i < table.getSize(); ++i) {
            EXPECT_EQ(table.getKeys()[i], oneByOne.getKeys()[i]) << i;
            EXPECT_EQ(table.getValueAt(i), oneByOne.getValueAt(i)) << i;
        }
    }
}

TEST(HashtableTest, DoublesWhenFull)
{
    Hashtable table;
    for (int key = 0; key < 40; ++key) {
        table.put(key, key);
    }
    // The fortieth entry fills the initial capacity without growing it; only the next new key
    // doubles it.
    EXPECT_EQ(table.getKeys().getCapacity(), 40u);
    table.put(40, 40);
    EXPECT_EQ(table.getKeys().getCapacity(), 80u);
    EXPECT_EQ(table.getSize(), 41u);
}

TEST(HashtableTest, EqualityIgnoresTheOrderOfEntries)
{
    Hashtable left, right, other;
    left.put(Byte{1}, 5);
    left.put(JString(u"k"), true);
    right.put(JString(u"k"), true);
    right.put(Byte{1}, 5);
    other.put(Byte{1}, 5);
    other.put(JString(u"k"), false);
    EXPECT_EQ(left, right);
    EXPECT_NE(left, other);
    EXPECT_EQ(Hashtable(), Hashtable());

    Hashtable merged;
    merged.put(Byte{1}, 6);
    // The value 6 under byte 1 gives way to 5 and "k" is appended, so merged holds the entries of
    // right in the opposite order and still equals it.
    merged.put(right);
    EXPECT_EQ(merged, right);
}

TEST(HashtableTest, ByteKeysHoldCopiesOfByteArrays)
{
    const Byte message[] = {9, 8, 7};
    Hashtable content;
    // This form of put files the literal 0 under a byte key, so the look-up must pass Byte{0};
    // with a plain int it would ask for another key.
    content.put(0, message, 3);
    const ValueObject<const Byte*> bytes(*content.getValue(Byte{0}));
    ASSERT_NE(bytes.getDataAddress(), nullptr);
    // A different address shows that the table holds its own bytes, so the caller's array need not
    // outlive the put.
    EXPECT_NE(bytes.getDataAddress(), message);
    EXPECT_EQ(bytes.getSizes()[0], 3);
    EXPECT_EQ(bytes.getDataAddress()[2], 7);
    EXPECT_EQ(content.toString(true), JString(u"{(uchar)0=(uchar)[9, 8, 7]}"));
}

TEST(HashtableTest, PrintsEntriesWithOrWithoutTypes)
{
    Hashtable table;
    table.put(Byte{1}, 5);
    EXPECT_EQ(table.toString(true), JString(u"{(uchar)1=(int)5}"));
    EXPECT_EQ(table.toString(), JString(u"{1=5}"));
}

TEST(JVectorTest, PrintsElementsWithoutTypes)
{
    const Byte bytes[] = {1, 2, 3};
    EXPECT_EQ(JVector<Byte>(bytes, 3).toString(), JString(u"[1, 2, 3]"));
    EXPECT_EQ(JVector<Byte>().toString(), JString(u"[]"));
    JVector<JString> names;
    names.addElement(u"a");
    names.addElement(u"b");
    EXPECT_EQ(names.toString(true), JString(u"[\"a\", \"b\"]"));
    JVector<Object> values;
    values.addElement(ValueObject<int>(4));
    // Even with types asked for, an element prints without its "(int)", unlike a value in a
    // Hashtable.
    EXPECT_EQ(values.toString(true), JString(u"[4]"));
    JVector<unsigned> numbers;
    // The number lies above the int maximum 2147483647, so formatting it as signed would print a
    // negative value.
    numbers.addElement(4000000000u);
    EXPECT_EQ(numbers.toString(), JString(u"[4000000000]"));
}

TEST(JVectorTest, CopyAssignmentKeepsAnEmptyBlockThatIsLargeEnough)
{
    JVector<int> source(40);
    for (int i = 0; i < 3; ++i) {
        source.addElement(i);
    }
    // The three targets separate the conditions for keeping a block: the first is empty and large
    // enough, the second is large enough but holds an element, the third is empty but too small.
    // Only the first keeps its capacity; the others take the 40 of the source.
    JVector<int> emptyLarger(60), holding(60), smaller(20);
    holding.addElement(9);
    emptyLarger = source;
    holding = source;
    smaller = source;
    EXPECT_EQ(emptyLarger.getCapacity(), 60u);
    EXPECT_EQ(holding.getCapacity(), 40u);
    EXPECT_EQ(smaller.getCapacity(), 40u);
    for (const JVector<int>* copy : {&emptyLarger, &holding, &smaller}) {
        EXPECT_EQ(copy->getSize(), 3u);
        EXPECT_EQ((*copy)[2], 2);
    }
}

TEST(JVectorTest, GrowsByAtLeastItsIncrementAndSearchesByEquality)
{
    // Growth takes the larger of doubling and adding the increment: from 1 that is 3 rather than
    // 2, from 3 it is 6 rather than 5. So "b" and "d" cause the growths and "c" fits.
    JVector<JString> names(1, 2);
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) {
        names.addElement(name);
    }
    // 1, then 1 + the increment, then doubled.
    EXPECT_EQ(names.getCapacity(), 6u);
    EXPECT_EQ(names.indexOf(u"c"), 2);
    EXPECT_FALSE(names.contains(u"e"));
    names.setElementAt(u"z", 0);
    EXPECT_EQ(names[0], JString(u"z"));
    names.removeAllElements();
    EXPECT_EQ(names.getSize(), 0u);
    EXPECT_EQ(names.getCapacity(), 6u);

    // Neither doubling nor the increment can raise a capacity of zero here, so growth needs a
    // minimum step of its own for the first element to find room.
    JVector<int> never(0u, 0u);
    never.addElement(1);
    never.addElement(2);
    EXPECT_EQ(never.getSize(), 2u);

    // One of its own elements, added while full, survives the growth that moves them.
    JVector<JString> full(1, 1);
    full.addElement(u"first");
    full.addElement(full[0]);
    EXPECT_EQ(full[1], JString(u"first"));
}

// A vector built one element at a time moves its elements a bounded number of times each, however
// small its increment: a fixed step made a table of n keys cost n * n / step moves.
TEST(JVectorTest, BuildingElementByElementGrowsOnlyLogarithmicallyOften)
{
    constexpr unsigned kCount = 100000;
    JVector<unsigned> numbers;
    unsigned growths = 0;
    for (unsigned i = 0; i < kCount; ++i) {
        const unsigned capacity = numbers.getCapacity();
        numbers.addElement(i);
        growths += numbers.getCapacity() != capacity ? 1 : 0;
    }
    // Twelve doublings multiply a capacity by 4096, so a start of 40 ends at 163840. The last
    // growth happens below kCount elements, which keeps the doubled capacity under 2 * kCount.
    EXPECT_LE(growths, 12u);
    EXPECT_LT(numbers.getCapacity(), 2 * kCount);
    ASSERT_EQ(numbers.getSize(), kCount);
    EXPECT_EQ(numbers[0], 0u);
    EXPECT_EQ(numbers[kCount - 1], kCount - 1);
}

TEST(JVectorTest, AnIndexOutsideIsReportedAndTouchesNothing)
{
    // The capture must exist before the first bad index, since it records only what is logged
    // while it is attached.
    LogCapture log;
    JVector<JString> names;
    names.addElement(u"only");
    EXPECT_EQ(names.getElementAt(1), JString());
    names.setElementAt(u"lost", 5);
    names[3] = u"scratch";
    EXPECT_EQ(names[4], JString());
    EXPECT_EQ(names.getSize(), 1u);
    EXPECT_EQ(names[0], JString(u"only"));
    // The four bad accesses, two through methods and two through the operator, log one line each;
    // the valid names[0] adds none. The assertion also guards the use of levels[0].
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.levels[0], DebugLevel::Error);
    EXPECT_TRUE(log.contains("JVector: Index Out Of Bounds"));
    EXPECT_TRUE(log.contains("JVector.h"));
    EXPECT_TRUE(log.contains("Cloud::Common::JVector<T>::verifyIndex()"));
}

using Parameters = Dictionary<Byte, Object>;

TEST(DictionaryTest, TypeTextsNameTheKindsOfEveryLevel)
{
    EXPECT_EQ(Parameters().typeToString(), JString(u"(Dictionary<uchar, Object>)"));
    EXPECT_EQ((Dictionary<Object, Object>().typeToString()), JString(u"(Dictionary<Object, Object>)"));
    EXPECT_EQ(DictionaryBase().typeToString(), JString(u"(Dictionary<Object, Object>)"));

    const Byte keys[] = {'b'};
    const Byte values[] = {'i'};
    const unsigned dimensions[] = {1};
    EXPECT_EQ(DictionaryBase(DictionaryBase::TypeInfo(keys, values, dimensions, 1)).typeToString(),
              JString(u"(Dictionary<uchar, int*>)"));

    const Byte nestedKeys[] = {'s', 'b', 'i', 'k'};
    const Byte nestedValues[] = {'D', 'D', 'z', 'D'};
    const unsigned nestedDimensions[] = {0, 1, 0, 0};
    const DictionaryBase::TypeInfo nested(nestedKeys, nestedValues, nestedDimensions, 4);
    // A level continues only while its value is 'D', so the 'z' of the third pair ends the nesting
    // and the fourth pair is not counted. The dimension 1 of the second pair puts the star on the
    // dictionary nested in it.
    EXPECT_EQ(nested.getLevels(), 3u);
    EXPECT_EQ(DictionaryBase(nested).typeToString(), JString(u"(Dictionary<JString, Dictionary<uchar, Dictionary*<int, Object>>>)"));
    // With one pair the value is a dictionary whose own kinds are not given, so its text stops at
    // the bare word.
    const DictionaryBase::TypeInfo cut(nestedKeys, nestedValues, nestedDimensions, 1);
    EXPECT_EQ(DictionaryBase(cut).typeToString(), JString(u"(Dictionary<JString, Dictionary>)"));
}

TEST(DictionaryTest, ParametersPrintTheirValuesTypes)
{
    Parameters parameters;
    parameters.put(1, ValueObject<int>(5));
    parameters.put(2, ValueObject<JString>(JString(u"x")));
    EXPECT_EQ(parameters.toString(true), JString(u"{1=(int)5, 2=(JString)\"x\"}"));
    EXPECT_EQ(parameters.toString(), JString(u"{1=5, 2=\"x\"}"));
    EXPECT_EQ(*parameters.getValue(1), ValueObject<int>(5));
    EXPECT_EQ(parameters.getValue(3), nullptr);

    const Byte keys[] = {'z'};
    const Byte values[] = {'z'};
    const unsigned dimensions[] = {0};
    // The kinds are set at run time here. With 'z' for the value, the text leaves out "(int)" even
    // when types are asked for, while Parameters above prints it.
    DictionaryBase received(DictionaryBase::TypeInfo(keys, values, dimensions, 1));
    received.getHashtable().put(Byte{1}, 5);
    EXPECT_EQ(received.toString(true), JString(u"{1=5}"));
}

TEST(DictionaryTest, DictionariesTravelInsideObjects)
{
    Parameters parameters;
    parameters.put(7, ValueObject<int>(1));
    const ValueObject<Parameters> value(parameters);
    // Copying into a plain Object drops the static type ValueObject<Parameters>, so equality and
    // the printed type must come from what the Object itself holds.
    const Object copy = value;
    EXPECT_EQ(copy, value);
    EXPECT_EQ(copy.toString(true), JString(u"(Dictionary<uchar, Object>){7=(int)1}"));
    EXPECT_EQ(value.getDataCopy(), parameters);

    // A copy keeps the class, and the declared kinds of a dictionary read from the wire.
    const Byte keys[] = {'b'};
    const Byte values[] = {'i'};
    const unsigned dimensions[] = {0};
    DictionaryBase received(DictionaryBase::TypeInfo(keys, values, dimensions, 1));
    received.getHashtable().put(Byte{1}, 5);
    const Object holder(&received, TypeCode::DICTIONARY, 0, true);
    EXPECT_EQ(Object(holder).payloadTypeToString(), JString(u"(Dictionary<uchar, int>)"));
    Parameters other;
    other.put(1, ValueObject<int>(5));
    // The declared value kinds differ, int against Object, but both hold 5 under byte 1: equality
    // goes by the entries.
    EXPECT_EQ(holder, Object(ValueObject<Parameters>(other)));
}

}  // namespace
}  // namespace Cloud::Common
