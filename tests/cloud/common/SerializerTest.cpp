/*
 * Pins the byte format that Serializer writes and DeSerializerImplementation reads, with
 * hand-written bodies, damaged ones and random values. Most checks go through two helpers: written
 * turns a value into bytes or nothing, and read turns bytes into a value or nothing, where
 * leftover bytes count as failure. Numbers are big-endian, and a value starts with a kind byte
 * unless an enclosing array or dictionary header has already declared it. The writer has to refuse
 * what the reader could not return, and the reader has to bound depth, memory and key searches,
 * since counts come from the wire. The custom value test registers its handler first and
 * unregisters it at the end.
 */
#include "cloud/common/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/common/CustomTypeBase.h"
#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/Dictionary.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/LogCapture.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/common/ValueObject.h"

namespace Cloud::Common {

// Declared next to JString so that GoogleTest's lookup finds it when a check on strings fails.
void PrintTo(const JString& text, std::ostream* out);

namespace {

using Bytes = std::vector<uint8_t>;
using Helpers::DeSerializerImplementation;
using Helpers::SerializerImplementation;

Bytes hex(const char* text)
{
    Bytes bytes;
    std::istringstream in(text);
    // Tokens are split at blanks and read as hexadecimal, so "44 62" gives the bytes 68 and 98.
    // Reading stops at the end or at the first token that is no number, and an empty text gives no
    // bytes.
    for (unsigned byte = 0; in >> std::hex >> byte;) {
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return bytes;
}

std::optional<Bytes> written(const Object& value)
{
    Serializer serializer;
    // A refusal becomes an empty optional, which a comparison with expected bytes can tell from a
    // body of any length.
    if (!serializer.push(value)) {
        return std::nullopt;
    }
    // The bytes are copied out because the serializer that holds them ends with this function.
    return Bytes(serializer.getData(), serializer.getData() + serializer.getSize());
}

// The value the bytes hold, when they hold exactly one.
std::optional<Object> read(const Bytes& bytes)
{
    DeSerializerImplementation reader(bytes.data(), bytes.size());
    Object value;
    // Leftover bytes are a failure too. Without that check a body whose counts are too small would
    // pass as a shorter value. The result is used after the bytes are gone, so it has to own what
    // it holds.
    if (!reader.pop(value) || reader.remaining() != 0) {
        return std::nullopt;
    }
    return value;
}

Object text(const char16_t* value)
{
    return ValueObject<JString>(JString(value));
}

// An array with storage, also when empty, as the reader makes them.
Object array(const void* elements, uint8_t type, int count)
{
    // Gives an empty array an address that is not null. The count is 0 in that case, so the byte
    // behind it is not read as an element. An empty vector's data() may be null and takes the same
    // way.
    static const char noElements = 0;
    return Object(elements != nullptr ? elements : &noElements, type, 0, count, true);
}

// A 2 x 2 array of `type` from four elements of `width` bytes at `elements`.
Object twoByTwo(const void* elements, uint8_t type, size_t width)
{
    // The second row starts two elements in: with ints of width 4 that is byte 8. A width that
    // does not match the type would make the second row start in the wrong place.
    const void* rows[] = {elements, static_cast<const char*>(elements) + 2 * width};
    const int sizes[] = {2, 2};
    Object value;
    value.setData(rows, type, 0, 2, sizes, true);
    return value;
}

Object ofHashtable(const Hashtable& table)
{
    return ValueObject<Hashtable>(table);
}

template <typename K, typename V>
Object ofDictionary(const Dictionary<K, V>& dictionary)
{
    return ValueObject<Dictionary<K, V>>(dictionary);
}

// Takes dictionaries whose kinds are known only at run time. A Dictionary<K, V> matches the
// template above exactly, so overload resolution does not bring it here.
Object ofDictionary(const DictionaryBase& dictionary)
{
    return Object(&dictionary, TypeCode::DICTIONARY, 0, true);
}

// Every worked form: the bytes a value is written as, and read back as the same value.
TEST(SerializerTest, ValuesTakeTheirDocumentedBytesAndReadBackEqual)
{
    Hashtable table;
    // Entries go out in the order they were put. The expected body reads: 68, count 00 02, then
    // key 73 00 01 61 ("a") with value 69 00 00 00 01, then key 62 02 with value 73 00 02 68 69
    // ("hi").
    table.put(text(u"a"), ValueObject<int>(1));
    table.put(ValueObject<unsigned char>(2), text(u"hi"));
    Dictionary<unsigned char, Object> parameters;
    // The header declares byte keys (62) and leaves the value kind open (00). So key 5 is written
    // as a bare 05, while the value 7 still carries its own 69.
    parameters.put(5, ValueObject<int>(7));
    const int one = 1;
    // Elements of an object array each bring a kind byte, and a null element is the single byte
    // 2A.
    const Object mixed[] = {ValueObject<int>(one), text(u"a"), Object()};
    const JString strings[] = {u"a", u"hi"};
    // A flat byte array has its own form, 78 with a four-byte count. As rows of a two-dimensional
    // array, bytes take the general form instead: a two-byte count and the element kind 62.
    const uint8_t smallBytes[] = {1, 2};
    // The inner kind 79 is written once after the outer count. Each row then repeats its own count
    // and element kind, 00 02 69, before its two ints.
    const int grid[] = {1, 2, 3, 4};
    const uint8_t byteGrid[] = {1, 2, 3, 4};
    const bool truth = true;
    const double half = 0.5;
    const int64_t minusOne = -1;

    // Each row pairs a value with its body, which the loop checks in both directions. String
    // lengths count UTF-8 bytes and not characters: the two characters of the last case take 2 + 3
    // bytes, hence 00 05.
    const struct {
        const char* name;
        Object value;
        const char* bytes;
    } cases[] = {
        {"hashtable", ofHashtable(table), "68 00 02 73 00 01 61 69 00 00 00 01 62 02 73 00 02 68 69"},
        {"dictionary of byte keys", ofDictionary(parameters), "44 62 00 00 01 05 69 00 00 00 07"},
        {"object array", array(mixed, TypeCode::OBJECT, 3), "7A 00 03 69 00 00 00 01 73 00 01 61 2A"},
        {"string array", array(strings, TypeCode::STRING, 2), "79 00 02 73 00 01 61 00 02 68 69"},
        {"byte array", array(smallBytes, TypeCode::BYTE, 2), "78 00 00 00 02 01 02"},
        {"two-dimensional ints", twoByTwo(grid, TypeCode::INTEGER, 4),
         "79 00 02 79 00 02 69 00 00 00 01 00 00 00 02 00 02 69 00 00 00 03 00 00 00 04"},
        {"two-dimensional bytes", twoByTwo(byteGrid, TypeCode::BYTE, 1), "79 00 02 79 00 02 62 01 02 00 02 62 03 04"},
        {"empty string", text(u""), "73 00 00"},
        {"empty hashtable", ofHashtable(Hashtable()), "68 00 00"},
        {"empty int array", array(nullptr, TypeCode::INTEGER, 0), "79 00 00 69"},
        {"empty object array", array(nullptr, TypeCode::OBJECT, 0), "7A 00 00"},
        {"null", Object(), "2A"},
        {"bool", ValueObject<bool>(truth), "6F 01"},
        {"double", Object(&half, TypeCode::DOUBLE, 0, true), "64 3F E0 00 00 00 00 00 00"},
        {"long", Object(&minusOne, TypeCode::LONG, 0, true), "6C FF FF FF FF FF FF FF FF"},
        {"non-ASCII text", text(u"\u00e9\u6771"), "73 00 05 C3 A9 E6 9D B1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.value), hex(c.bytes));
        const std::optional<Object> back = read(hex(c.bytes));
        // A fatal check, because the next line dereferences the result. It leaves the whole test,
        // so the cases after a failing one do not run.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.value);
        // Compared on its own, so that a wrong number of dimensions shows up by itself when a case
        // fails.
        EXPECT_EQ(back->getDimensions(), c.value.getDimensions());
        SerializerImplementation writer;
        // The computed size has to agree with the bytes really written, kind byte included: 1 for
        // null, 2 for a bool.
        EXPECT_EQ(writer.sizeOf(c.value, true), hex(c.bytes).size());
    }
}

TEST(SerializerTest, DictionaryHeadersDeclareKeyAndValueKinds)
{
    Dictionary<JString, int> stringToInt;
    stringToInt.put(JString(u"a"), 1);
    const uint8_t keys[] = {TypeCode::INTEGER};
    const uint8_t values[] = {TypeCode::STRING};
    const unsigned dimensions[] = {2};
    // A dictionary declared at run time: int keys, and strings in two array dimensions as values.
    // Its header spells the value kind as 79 79 73, one 79 for each dimension, followed by the
    // count 00 00.
    const DictionaryBase intToStringGrid{DictionaryBase::TypeInfo(keys, values, dimensions, 1)};

    // Both kinds are left open, so the header is two zero bytes, followed by a count of 0.
    EXPECT_EQ(written(ofDictionary(Dictionary<Object, Object>())), hex("44 00 00 00 00"));
    EXPECT_EQ(written(ofDictionary(Dictionary<unsigned char, Object>())), hex("44 62 00 00 00"));
    // With both kinds declared, the entry has no kind bytes at all: 00 01 61 is the key "a" and 00
    // 00 00 01 the value 1.
    EXPECT_EQ(written(ofDictionary(stringToInt)), hex("44 73 69 00 01 00 01 61 00 00 00 01"));
    EXPECT_EQ(written(ofDictionary(intToStringGrid)), hex("44 69 79 79 73 00 00"));

    // The reader keeps the declared kinds, so the value prints the same type text.
    const std::optional<Object> back = read(hex("44 73 69 00 01 00 01 61 00 00 00 01"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, ofDictionary(stringToInt));
    EXPECT_EQ(back->payloadTypeToString(), JString(u"(Dictionary<JString, int>)"));
}

TEST(SerializerTest, NestedDictionariesCarryTheirHeaderAgainBeforeTheirEntries)
{
    // The keys 1 and 9 and the value 2 differ, so a reader that mixes up the two levels cannot
    // return an equal dictionary.
    Dictionary<unsigned char, int> inner;
    inner.put(1, 2);
    Dictionary<unsigned char, Dictionary<unsigned char, int>> outer;
    outer.put(9, inner);
    // 'D', outer header b D, inner header b i, count 1, key 9, then the inner value with its
    // header b i again, count 1, key 1, int 2.
    const Bytes expected = hex("44 62 44 62 69 00 01 09 62 69 00 01 01 00 00 00 02");
    EXPECT_EQ(written(ofDictionary(outer)), expected);
    const std::optional<Object> back = read(expected);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, ofDictionary(outer));
    EXPECT_EQ(back->payloadTypeToString(), JString(u"(Dictionary<uchar, Dictionary<uchar, int>>)"));
}

TEST(SerializerTest, ReadingFollowsTheWireNotTheWriter)
{
    // A key that comes twice keeps the later value, in the place of the first.
    const std::optional<Object> table = read(hex("68 00 02 62 01 69 00 00 00 01 62 01 69 00 00 00 02"));
    ASSERT_TRUE(table.has_value());
    const auto* entries = static_cast<const Hashtable*>(table->getData());
    // The body announces two entries, but both have the byte key 1, so the table ends with one.
    ASSERT_EQ(entries->getSize(), 1u);
    EXPECT_EQ(*entries->getValue(ValueObject<unsigned char>(1)), ValueObject<int>(2));

    // Any non-zero byte is a true bool; an array of bools too.
    EXPECT_EQ(read(hex("6F 7F")), ValueObject<bool>(true));
    const bool flags[] = {true, false};
    // The wire bytes 05 and 00 become true and false, and compare equal to an array made from real
    // bools.
    EXPECT_EQ(read(hex("79 00 02 6F 05 00")), array(flags, TypeCode::BOOLEAN, 2));

    // A null element of an object array stays a null element.
    const std::optional<Object> objects = read(hex("7A 00 02 2A 62 03"));
    ASSERT_TRUE(objects.has_value());
    ASSERT_EQ(objects->getElementCount(), 2);
    EXPECT_EQ(static_cast<const Object*>(objects->getData())[0], Object());

    // A body prints as its values up to the first that does not read; printing moves nothing.
    const Bytes body = hex("62 01 73 00 01 61 51");
    DeSerializerImplementation reader(body.data(), body.size());
    EXPECT_EQ(reader.toString(true), JString(u"(uchar)1, (JString)\"a\""));
    // All seven bytes are still there after printing, including the trailing 51 at which the text
    // stopped.
    EXPECT_EQ(reader.remaining(), body.size());
    SerializerImplementation writer;
    // The second argument asks for the kind byte. The writer's text is then its raw bytes in
    // decimal: 62 hexadecimal is 98, followed by the value 1.
    writer.push(ValueObject<unsigned char>(1), true);
    EXPECT_EQ(writer.toString(), JString(u"[98, 1]"));

    // An array of dictionaries has one header before the first body.
    const std::optional<Object> dictionaries = read(hex("79 00 02 44 62 69 00 01 01 00 00 00 01 00 00"));
    ASSERT_TRUE(dictionaries.has_value());
    EXPECT_EQ(dictionaries->getType(), TypeCode::DICTIONARY);
    EXPECT_EQ(dictionaries->getElementCount(), 2);
    // The first dictionary has one entry and the second none, so the second is just its count 00
    // 00. Writing the array again must not add a second header.
    EXPECT_EQ(written(*dictionaries), hex("79 00 02 44 62 69 00 01 01 00 00 00 01 00 00"));
}

// Bytes from the network that must fail to read, and leave the output as it was.
TEST(SerializerTest, MalformedBodiesFailWithoutReadingPastTheirEnd)
{
    // Most of these bodies announce more than follows: three ints are declared where four bytes
    // remain, or a length with the top bit set reads as negative. Others cannot be expressed as
    // one value, such as rows of length 1 and 2, or an empty array of arrays, where no inner array
    // follows to tell its element kind.
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"unknown kind", "51"},
        {"negative string length", "73 FF FF"},
        {"string longer than the body", "73 00 05 61"},
        {"byte array longer than the body", "78 7F FF FF FF 00"},
        {"negative hashtable count", "68 80 00"},
        {"hashtable count beyond the body", "68 7F FF 62 01 62 02"},
        {"int array longer than the body", "79 00 03 69 00 00 00 01"},
        {"unknown element kind", "79 00 01 51 00"},
        {"typed array of objects", "79 00 01 7A 00 00"},
        {"empty array of arrays", "79 00 00 79"},
        {"jagged array", "79 00 02 79 00 01 62 01 00 02 62 01 02"},
        {"arrays of different kinds", "79 00 02 79 00 01 62 01 00 01 6F 01"},
        // Where the unknown element ends is unknown, so nothing after it can be read.
        {"unknown object array element", "7A 00 02 62 01 52 00"},
        {"dictionary header cut short", "44 62"},
        {"dictionary key of unknown kind", "44 51 62 00 01 00 01"},
        {"dictionary declaring null values", "44 62 2A 00 01 01"},
        {"empty body", ""},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader works on a pointer into this vector, so the bytes need a name that lives as
        // long as the reader.
        const Bytes bytes = hex(c.bytes);
        DeSerializerImplementation reader(bytes.data(), bytes.size());
        // The output starts as 42, so that a reader which writes a partial result before it fails
        // is noticed.
        Object value = ValueObject<int>(42);
        EXPECT_FALSE(reader.pop(value));
        EXPECT_EQ(value, ValueObject<int>(42));
    }
    // Kind 82 is the 52 hexadecimal inside the object array case. The message names the kind at
    // which reading stopped.
    EXPECT_TRUE(log.contains("Internal deserialization error! wrong type handle 82"));
}

TEST(SerializerTest, EveryCutOfAValidBodyFails)
{
    Hashtable table;
    table.put(text(u"name"), text(u"room"));
    const int numbers[] = {1, 2, 3, 4};
    table.put(ValueObject<unsigned char>(1), twoByTwo(numbers, TypeCode::INTEGER, 4));
    Dictionary<unsigned char, Object> inner;
    inner.put(3, ofHashtable(table));
    // The containers are nested in one another so that cuts fall inside counts, keys, headers and
    // rows. The trailing null is a single byte: without it the rest is well formed, and only the
    // count of 3 tells that an element is missing.
    const Object mixed[] = {ofDictionary(inner), text(u"x"), Object()};
    const Bytes whole = *written(array(mixed, TypeCode::OBJECT, 3));
    // Runs from the empty body up to one byte short of the whole.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_FALSE(read(part).has_value()) << "cut at " << cut;
    }
    // The uncut body reads, so the failures above come from the cuts and not from the value
    // itself.
    EXPECT_EQ(read(whole), array(mixed, TypeCode::OBJECT, 3));
}

TEST(SerializerTest, NestingMemoryAndKeySearchesAreBounded)
{
    // Object arrays inside each other: one level more than allowed fails, the limit itself reads.
    const auto nested = [](unsigned depth) {
        Bytes bytes;
        for (unsigned i = 0; i < depth; ++i) {
            // Each level is three bytes, an object array with one element, and the innermost
            // element is a null. Depth 2 gives 7A 00 01 7A 00 01 2A.
            bytes.insert(bytes.end(), {0x7A, 0x00, 0x01});
        }
        bytes.push_back(0x2A);
        return bytes;
    };
    EXPECT_TRUE(read(nested(DeSerializerImplementation::kMaxDepth)).has_value());
    // Together with the line above this pins the limit from both sides, so moving it by one in the
    // reader fails one of the two.
    EXPECT_FALSE(read(nested(DeSerializerImplementation::kMaxDepth + 1)).has_value());

    // Empty hashtables are two bytes each on the wire but take room for their entries here: a
    // body of many of them fails before it takes more than the reader's cap.
    const int count = 30000;
    Bytes tables = {'y', static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count & 0xFF), 'h'};
    // The zeros are 30000 table counts of 0, two bytes each. The body is well formed and 60004
    // bytes long, so it has to fail because of the memory its tables would take.
    tables.resize(tables.size() + 2 * count, 0);
    EXPECT_FALSE(read(tables).has_value());

    // Many short keys read, the repeated one keeping its place; many keys that can only be told
    // apart by comparing them all (arrays of one size) fail instead of taking seconds.
    const auto table = [](int entries, auto key) {
        // Builds a hashtable body: the count, then for each entry whatever key appends, kind byte
        // included, and a byte value with the low eight bits of i.
        Bytes bytes = {'h', static_cast<uint8_t>(entries >> 8), static_cast<uint8_t>(entries & 0xFF)};
        for (int i = 0; i < entries; ++i) {
            key(bytes, i);
            bytes.insert(bytes.end(), {'b', static_cast<uint8_t>(i)});
        }
        return bytes;
    };
    const std::optional<Object> numbers = read(table(5000, [](Bytes& bytes, int i) {
        // The last of the 5000 entries repeats key 0, which leaves 4999 different keys.
        const int key = i == 4999 ? 0 : i;
        bytes.insert(bytes.end(), {'k', static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key & 0xFF)});
    }));
    ASSERT_TRUE(numbers.has_value());
    const auto* entries = static_cast<const Hashtable*>(numbers->getData());
    EXPECT_EQ(entries->getSize(), 4999u);
    // Entry 0 keeps its place but takes the last value: the low eight bits of 4999 are 135.
    EXPECT_EQ(entries->getValueAt(0), ValueObject<unsigned char>(static_cast<unsigned char>(4999)));
    EXPECT_FALSE(read(table(2000, [](Bytes& bytes, int i) {
        // Keys are byte arrays of two elements with the number split over them: entry 300 has the
        // bytes 1 and 44. No two are equal, so a search finds no early match.
        bytes.insert(bytes.end(), {'y', 0, 2, 'b', static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i & 0xFF)});
    })).has_value());
}

TEST(SerializerTest, ValuesTheReaderCouldNotGiveBackAreRefused)
{
    Dictionary<unsigned char, int> typed;
    // Putting through getHashtable goes around the typed put. The header has declared int values
    // without kind bytes, so a null or, below, a bool has no form on the wire.
    typed.getHashtable().put(ValueObject<unsigned char>(1), Object());
    Dictionary<unsigned char, int> wrongKind;
    wrongKind.getHashtable().put(ValueObject<unsigned char>(1), ValueObject<bool>(true));
    // One character more than a signed 16-bit length can say. With the first one dropped, 32767
    // remain and the text is accepted.
    const std::u16string longText(32768, u'a');
    const Object row[] = {Object(), Object()};
    const void* rows[] = {row, row};
    const int sizes[] = {2, 2};
    Object objectGrid;
    // Both row pointers name the same row, which works because setData copies. The grid has no
    // wire form: a typed array of object arrays is among the bodies the reader rejects above.
    objectGrid.setData(rows, TypeCode::OBJECT, 0, 2, sizes, true);

    EXPECT_FALSE(written(ofDictionary(typed)).has_value());
    EXPECT_FALSE(written(ofDictionary(wrongKind)).has_value());
    EXPECT_FALSE(written(text(longText.c_str())).has_value());
    EXPECT_TRUE(written(text(longText.substr(1).c_str())).has_value());
    EXPECT_FALSE(written(objectGrid).has_value());
}

// A custom kind for the tests: two bytes.
class Pair : public CustomTypeBase {
public:
    bool compare(const CustomTypeBase& other) const override
    {
        // Valid only for another Pair, as the cast is unchecked.
        const auto& pair = static_cast<const Pair&>(other);
        return first == pair.first && second == pair.second;
    }
    short serialize(uint8_t* buffer) const override
    {
        // A null buffer asks for the size alone, so the length is returned without writing. Both
        // calls have to give the same number.
        if (buffer != nullptr) {
            buffer[0] = first;
            buffer[1] = second;
        }
        return 2;
    }
    bool deserialize(const uint8_t* data, short length) override
    {
        // The length comes from the wire, so it is checked before the two bytes are read.
        // Returning false makes the whole read fail.
        if (length != 2) {
            return false;
        }
        first = data[0];
        second = data[1];
        return true;
    }
    JString& toString(JString& out, bool = false) const override { return out += u"pair"; }
    using ToString::toString;

    // Both bytes start at 0, so an element the test leaves alone has known contents.
    uint8_t first = 0;
    uint8_t second = 0;
};

TEST(SerializerTest, CustomValuesGoThroughTheirHandlerOrAreSkipped)
{
    constexpr uint8_t kCode = 7;
    {
        LogCapture log;
        // Not registered: a value holds no instance and goes out as its kind with an empty
        // payload, and one from the wire is read past as null.
        Pair pairs[2];
        EXPECT_EQ(written(Object(pairs, TypeCode::CUSTOM, kCode, true)), hex("63 07 00 00"));
        // Kind and custom code are written once for the array, and each element then adds its own
        // length, here 00 00.
        EXPECT_EQ(written(Object(pairs, TypeCode::CUSTOM, kCode, 2, true)), hex("79 00 02 63 07 00 00 00 00"));
        const void* rows[] = {pairs, pairs};
        const int sizes[] = {2, 1};
        Object grid;
        grid.setData(rows, TypeCode::CUSTOM, kCode, 2, sizes, true);
        // Rows of 2 by 1: each row repeats its count 00 01, the kind 63 and the code 07 before the
        // empty element.
        EXPECT_EQ(written(grid), hex("79 00 02 79 00 01 63 07 00 00 00 01 63 07 00 00"));
        // The length 00 02 lets the reader step over the payload of an unknown custom kind. Since
        // read demands that nothing is left, this also checks that it steps exactly two bytes.
        EXPECT_EQ(read(hex("63 07 00 02 01 02")), Object());
        // With no handler the whole array becomes one null, not an array of nulls.
        EXPECT_EQ(read(hex("79 00 02 63 07 00 01 05 00 00")), Object());
        EXPECT_TRUE(log.contains("Custom type 7 is not registered!!!"));
    }

    const CustomTypeHandlerFor<Pair> handler;
    CustomTypeHandler::registerType(kCode, &handler);
    // The instances come from the handler because the value adopts them below. The test does not
    // free them.
    Pair* pairs = static_cast<Pair*>(handler.makeArray(2));
    pairs[0].first = 1;
    pairs[1].second = 9;
    Object value;
    const int sizes[] = {2};
    value.setData(pairs, TypeCode::CUSTOM, kCode, 1, sizes, false);
    // The k-th instance is the k-th element.
    const Bytes expected = hex("79 00 02 63 07 00 02 01 00 00 02 00 09");
    EXPECT_EQ(written(value), expected);
    EXPECT_EQ(read(expected), value);
    Pair single;
    single.first = 1;
    single.second = 2;
    EXPECT_EQ(written(Object(&single, TypeCode::CUSTOM, kCode, true)), hex("63 07 00 02 01 02"));
    EXPECT_EQ(read(hex("63 07 00 02 01 02")), Object(&single, TypeCode::CUSTOM, kCode, true));
    // A registered kind that rejects its payload fails the read, unlike an unregistered one, which
    // reads as null.
    EXPECT_FALSE(read(hex("63 07 00 01 01")).has_value());
    // The adopted instances have to go while their handler is still registered, so the value is
    // emptied before the next line.
    value = Object();
    CustomTypeHandler::unregisterType(kCode);
}

// Random values of every kind read back equal to what was written.
TEST(SerializerTest, TakenBytesLeaveTheWriterEmptyAndReadyForMore)
{
    SerializerImplementation out;
    EXPECT_EQ(out.takeData(), nullptr);
    const std::vector<uint8_t> large(3000, 7);
    out.pushByte(1);
    // Follows the single byte without a length in front, so the block starts at offset 1 of the
    // taken data.
    out.pushBytes(large.data(), large.size());
    uint8_t* taken = out.takeData();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken[0], 1);
    EXPECT_EQ(std::memcmp(taken + 1, large.data(), large.size()), 0);
    EXPECT_EQ(out.getSize(), 0u);
    EXPECT_EQ(out.getData(), nullptr);
    // Writing goes on in new storage after the take, beginning at offset 0. The value 0x0102 goes
    // out high byte first.
    out.pushShort(0x0102);
    EXPECT_EQ(Bytes(out.getData(), out.getData() + out.getSize()), (Bytes{1, 2}));
    // takeData hands over ownership, so the caller releases the bytes, with the function of the
    // same memory manager.
    MemoryManagement::free(taken);
}

TEST(SerializerTest, RandomValuesSurviveARoundTrip)
{
    // A fixed seed lets the same build meet the same values again, so a failure can be repeated.
    std::mt19937 random(51);
    // A lambda cannot call itself by name, so it receives itself as self.
    const auto make = [&](auto& self, unsigned depth) -> Object {
        // Kinds 6 to 8 are the containers. Beyond depth 3 only the kinds 0 to 5 are drawn, which
        // ends the recursion at depth 4.
        const int kind = static_cast<int>(random() % (depth > 3 ? 6 : 9));
        switch (kind) {
        case 0: return Object();
        case 1: return ValueObject<int>(static_cast<int>(random()));
        case 2: {
            // The shift moves set bits above the lower 32, so a reader that handled just four
            // bytes would return something else.
            const int64_t value = static_cast<int64_t>(random()) << 20;
            return Object(&value, TypeCode::LONG, 0, true);
        }
        case 3: {
            // Dividing a whole number by 7 never gives NaN, which would be unequal to itself and
            // fail the comparison after a correct round trip.
            const float value = static_cast<float>(random()) / 7.0f;
            return Object(&value, TypeCode::FLOAT, 0, true);
        }
        case 4: return text(std::u16string(random() % 5, static_cast<char16_t>(u'a' + random() % 26)).c_str());
        case 5: {
            std::vector<uint8_t> bytes(random() % 40);
            for (uint8_t& byte : bytes) {
                byte = static_cast<uint8_t>(random());
            }
            return array(bytes.data(), TypeCode::BYTE, static_cast<int>(bytes.size()));
        }
        case 6: {
            Hashtable table;
            for (unsigned i = random() % 4; i > 0; --i) {
                // Keys are drawn from 0 to 7, so one can come twice and replace an earlier entry.
                // The table may then hold fewer entries than the loop has turns.
                table.put(ValueObject<int>(static_cast<int>(random() % 8)), self(self, depth + 1));
            }
            return ofHashtable(table);
        }
        case 7: {
            Dictionary<unsigned char, Object> dictionary;
            for (unsigned i = random() % 4; i > 0; --i) {
                dictionary.put(static_cast<unsigned char>(random()), self(self, depth + 1));
            }
            return ofDictionary(dictionary);
        }
        default: {
            std::vector<Object> elements(random() % 4);
            for (Object& element : elements) {
                element = self(self, depth + 1);
            }
            return array(elements.data(), TypeCode::OBJECT, static_cast<int>(elements.size()));
        }
        }
    };
    for (int i = 0; i < 300; ++i) {
        const Object value = make(make, 0);
        const std::optional<Bytes> bytes = written(value);
        ASSERT_TRUE(bytes.has_value());
        // The value's text is added to the message because the random input appears nowhere in the
        // source.
        EXPECT_EQ(read(*bytes), value) << UTF8String(value.toString(true)).cstr();
    }
}

}  // namespace

}  // namespace Cloud::Common
