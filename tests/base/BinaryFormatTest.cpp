/*
 * Pins down the byte format shared by BinaryWriter and BinaryReader, from both sides. Numbers are
 * little-endian; strings and byte arrays start with a 32-bit count, which for strings counts
 * UTF-16 units. Further tests cover input that ends too early, copied, moved and borrowed buffers,
 * and saving to a file. Tests that read past the end capture standard error, both to check the
 * warning and to keep it out of the run's output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "StderrCapture.h"
#include "base/BinaryReader.h"
#include "base/BinaryWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One write call and the exact bytes it must produce; the name tells which row failed.
struct WriteCase {
    const char* name;
    std::function<void(RTS::BinaryWriter&)> write;
    Bytes expected;
};

// In 32 bits -2 is 0xFFFFFFFE, so FE comes first; 1.0f is 0x3F800000, so its 3F comes last. The
// count of \"AB\" is 2 although four bytes follow, because it counts units.
TEST(BinaryWriter, WritesLittleEndianValues)
{
    const WriteCase cases[] = {
        {"int32 -2", [](auto& w) { w.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int32 0x01020304", [](auto& w) { w.WriteInt32(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"int16 -2", [](auto& w) { w.WriteInt16(-2); }, {0xFE, 0xFF}},
        {"uint8 200", [](auto& w) { w.WriteUInt8(200); }, {0xC8}},
        {"float 1.0", [](auto& w) { w.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"string AB", [](auto& w) { w.WriteString(u"AB"); }, {0x02, 0, 0, 0, 0x41, 0x00, 0x42, 0x00}},
        {"empty string", [](auto& w) { w.WriteString(u""); }, {0, 0, 0, 0}},
        {"string U+3042", [](auto& w) { w.WriteString(u"\u3042"); }, {1, 0, 0, 0, 0x42, 0x30}},
        {"bytes", [](auto& w) { w.WriteBytes({7, 8}); }, {2, 0, 0, 0, 7, 8}},
    };
    for (const auto& c : cases) {
        RTS::BinaryWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.Data(), c.expected) << c.name;
    }
}

TEST(BinaryWriter, WritesAfterTheBytesWereTakenFollowThem)
{
    RTS::BinaryWriter writer;
    writer.WriteInt16(-2);
    // Taking the data halfway must neither end the writing nor reset it.
    EXPECT_EQ(writer.Data(), (Bytes{0xFE, 0xFF}));
    writer.WriteString(u"A");
    // Long enough to make the buffer grow. The cast wraps, so 256 is written as 0 and 299 as 43,
    // and the whole comes to 2 + 4 + 2 + 300 = 308 bytes.
    for (int i = 0; i < 300; ++i) writer.WriteUInt8(static_cast<uint8_t>(i));
    Bytes expected{0xFE, 0xFF, 1, 0, 0, 0, 0x41, 0};
    for (int i = 0; i < 300; ++i) expected.push_back(static_cast<uint8_t>(i));
    EXPECT_EQ(writer.Data(), expected);
    EXPECT_TRUE(std::ranges::equal(writer.Bytes(), expected));
}

// Copies write on their own; a moved writer takes the bytes, and the one it left starts empty
// without writing into them.
TEST(BinaryWriter, CopiedAndMovedWritersKeepTheirOwnBytes)
{
    RTS::BinaryWriter writer;
    writer.WriteInt16(-2);
    RTS::BinaryWriter copy(writer);
    copy.WriteUInt8(7);
    RTS::BinaryWriter moved(std::move(writer));
    // Writes to the moved-from writer on purpose: the 9 must land in a buffer of its own and not
    // among the bytes that moved took over.
    writer.WriteUInt8(9);
    moved.WriteUInt8(8);
    EXPECT_EQ(copy.Data(), (Bytes{0xFE, 0xFF, 7}));
    EXPECT_EQ(moved.Data(), (Bytes{0xFE, 0xFF, 8}));
    EXPECT_EQ(writer.Data(), Bytes{9});
    copy = moved;
    // Replacing the source after the assignment shows that copy does not share its buffer.
    moved = RTS::BinaryWriter();
    EXPECT_EQ(copy.Data(), (Bytes{0xFE, 0xFF, 8}));
    EXPECT_TRUE(moved.Data().empty());
}

TEST(BinaryReader, RoundTripsEveryKind)
{
    RTS::BinaryWriter writer;
    writer.WriteInt32(std::numeric_limits<int32_t>::min());
    writer.WriteUInt32(0xFFFFFFFEu);
    writer.WriteInt16(-300);
    // The same 16 bits are -16 as written and 0xFFF0 as read, and 0x80 below comes back as -128:
    // the format stores bits, and the reader chooses the sign.
    writer.WriteInt16(static_cast<int16_t>(0xFFF0));
    writer.WriteUInt8(0x80);
    writer.WriteUInt8(0xFF);
    writer.WriteFloat(-3.5f);
    // Ends in a surrogate pair, so the string has nine units for eight characters; the pair must
    // come through as two plain units.
    writer.WriteString(u"名無しの防衛者\xD83D\xDE00");
    writer.WriteBytes({1, 2, 3});

    RTS::BinaryReader reader(writer.Data());
    EXPECT_EQ(reader.ReadInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(reader.ReadUInt32(), 0xFFFFFFFEu);
    EXPECT_EQ(reader.ReadInt16(), -300);
    EXPECT_EQ(reader.ReadUInt16(), 0xFFF0);
    EXPECT_EQ(reader.ReadInt8(), -128);
    EXPECT_EQ(reader.ReadUInt8(), 0xFF);
    EXPECT_EQ(reader.ReadFloat(), -3.5f);
    EXPECT_EQ(reader.ReadString(), u"名無しの防衛者\xD83D\xDE00");
    EXPECT_EQ(reader.ReadBytes(), (Bytes{1, 2, 3}));
    // Nothing is left over, so each read consumed exactly what its write produced.
    EXPECT_TRUE(reader.IsEmpty());
}

// Short strings are copied in pieces whose size depends on the length: every length up to past the
// largest piece keeps each unit in its place, as written and as read.
TEST(BinaryReader, StringsOfEveryShortLengthRoundTrip)
{
    std::u16string all;
    // Each unit differs from the others, running from 0x3041 in steps of 7, so a unit copied to
    // the wrong place shows up in the comparison.
    for (char16_t unit = 0; unit < 40; ++unit) all.push_back(static_cast<char16_t>(0x3041 + 7 * unit));
    RTS::BinaryWriter writer;
    for (size_t length = 0; length <= all.size(); ++length) writer.WriteString(all.substr(0, length));
    auto reader = RTS::BinaryReader::Over(writer.Bytes());
    // Starts with old text so that the first string, of length 0, has something to clear.
    std::u16string text = u"left over from before";
    for (size_t length = 0; length <= all.size(); ++length) {
        reader.ReadString(text);
        EXPECT_EQ(text, all.substr(0, length)) << length;
    }
    EXPECT_TRUE(reader.IsEmpty());
}

TEST(BinaryReader, ShortDataYieldsZeroAndConsumesWhatIsLeft)
{
    StderrCapture warnings;
    RTS::BinaryReader reader(Bytes{0x01, 0x02, 0x03});
    // Three bytes are not enough for four: the result is 0 and not the partial 0x030201, and the
    // three bytes are gone, so the reads that follow find nothing either.
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_TRUE(reader.IsEmpty());
    EXPECT_EQ(reader.ReadUInt8(), 0);
    EXPECT_EQ(reader.ReadFloat(), 0.0f);
    EXPECT_EQ(reader.ReadString(), u"");
    EXPECT_TRUE(reader.ReadBytes().empty());
    EXPECT_TRUE(warnings.Told("read past the end")) << warnings.Said();
}

// Reads past the end report once however many follow, and leave nothing to read: a byte appended
// afterwards, to the reader or to a copy of it, is the next one read.
TEST(BinaryReader, ReadsPastTheEndReportOnceAndAppendedBytesFollow)
{
    const Bytes bytes{1, 2, 3};
    auto borrowed = RTS::BinaryReader::Over(bytes);
    RTS::BinaryReader owning(bytes);
    for (RTS::BinaryReader* reader : {&borrowed, &owning}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(reader->ReadInt32(), 0);
        EXPECT_EQ(reader->ReadInt16(), 0);
        EXPECT_EQ(reader->ReadUInt8(), 0);
        const std::string reported = ::testing::internal::GetCapturedStderr();
        // Three reads failed, and one line break means one report.
        EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
        EXPECT_EQ(reader->Remaining(), 0u);

        // Copied after the failed reads, so the copy too must start at its own appended bytes.
        // 0x10 then 0x20 read as 0x2010, while the reader itself sees only its 0x7F.
        RTS::BinaryReader copy(*reader);
        reader->Append(0x7F);
        copy.Append(0x10);
        copy.Append(0x20);
        EXPECT_EQ(reader->ReadUInt8(), 0x7F);
        EXPECT_EQ(copy.ReadUInt16(), 0x2010);
        EXPECT_TRUE(reader->IsEmpty());
        EXPECT_TRUE(copy.IsEmpty());
    }
}

TEST(BinaryReader, StringCutShortKeepsTheWholeUnitsLeft)
{
    StderrCapture warnings;
    // Count 3, then five bytes: two whole units and a lone byte that is dropped.
    RTS::BinaryReader reader(Bytes{3, 0, 0, 0, 0x41, 0, 0x42, 0, 0x43});
    EXPECT_EQ(reader.ReadString(), u"AB");
    EXPECT_TRUE(reader.IsEmpty());

    // A count of -1 gives an empty string and consumes just the four count bytes, which leaves the
    // two after it.
    RTS::BinaryReader negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0});
    EXPECT_EQ(negative.ReadString(), u"");
    EXPECT_EQ(negative.Remaining(), 2u);
    EXPECT_TRUE(warnings.Told("read past the end")) << warnings.Said();
}

TEST(BinaryReader, ByteArrayCounts)
{
    StderrCapture warnings;
    RTS::BinaryReader negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 9});
    EXPECT_TRUE(negative.ReadBytes().empty());
    EXPECT_EQ(negative.ReadUInt8(), 9) << "a count of -1 consumes only the count";

    // A count of 4 over two bytes still gives four, filled up with zeros. The huge count below
    // gives only the two bytes present, so the filling does not extend to such counts.
    RTS::BinaryReader shortArray(Bytes{4, 0, 0, 0, 5, 6});
    EXPECT_EQ(shortArray.ReadBytes(), (Bytes{5, 6, 0, 0})) << "missing bytes read as 0";

    // A hostile count over a few bytes must neither reserve 2 GiB nor loop over it.
    RTS::BinaryReader hostile(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    EXPECT_EQ(hostile.ReadBytes(), (Bytes{1, 2}));
    RTS::BinaryReader hostileString(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0});
    EXPECT_EQ(hostileString.ReadString(), u"A");
    EXPECT_TRUE(warnings.Told("read past the end")) << warnings.Said();
}

TEST(BinaryReader, AppendedBytesAreReadInOrder)
{
    RTS::BinaryReader reader;
    for (uint8_t b : {0x34, 0x12}) {
        reader.Append(b);
    }
    EXPECT_EQ(reader.ReadUInt16(), 0x1234);
}

// A reader over borrowed bytes reads them as a reader of its own copy does; it copies them only
// to grow, and copies of a reader go on from where it stood, each on its own.
TEST(BinaryReader, BorrowedCopiedAndMovedReadersReadTheSame)
{
    StderrCapture warnings;
    const Bytes bytes{1, 0, 0, 0, 2, 0, 0, 0, 3};
    auto borrowed = RTS::BinaryReader::Over(bytes);
    RTS::BinaryReader owning(bytes);
    EXPECT_EQ(borrowed.ReadInt32(), 1);
    EXPECT_EQ(owning.ReadInt32(), 1);
    for (RTS::BinaryReader* reader : {&borrowed, &owning}) {
        // The copy is made before the move, as the reader is not used again afterwards. Both stand
        // after the first number and must go on with the 2.
        RTS::BinaryReader copy(*reader);
        RTS::BinaryReader moved(std::move(*reader));
        EXPECT_EQ(copy.ReadInt32(), 2);
        EXPECT_EQ(moved.ReadInt32(), 2);
        copy.Append(4);
        // The remaining 3 and the appended 4 make 0x0403. The moved reader has only the 3, too
        // little for 16 bits, so it reads 0 and ends up empty.
        EXPECT_EQ(copy.ReadUInt16(), 0x0403);
        EXPECT_EQ(moved.ReadUInt16(), 0) << "the copy's appended byte is its own";
        EXPECT_TRUE(moved.IsEmpty());
    }
    // Appending to a copy of a borrowing reader must not write into the bytes it borrowed.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3}));
    EXPECT_TRUE(warnings.Told("read past the end")) << warnings.Said();
}

TEST(BinaryReader, StringsReadIntoAKeptStringReplaceIt)
{
    StderrCapture warnings;
    // Three strings in a row: \"AB\", an empty one, and one that claims three units but has a
    // single one. Each is shorter than the text before it, so leftovers would show.
    const Bytes bytes{2, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x43, 0};
    auto reader = RTS::BinaryReader::Over(bytes);
    std::u16string text = u"an older and longer text";
    reader.ReadString(text);
    EXPECT_EQ(text, u"AB");
    reader.ReadString(text);
    EXPECT_EQ(text, u"");
    reader.ReadString(text);
    EXPECT_EQ(text, u"C") << "cut short, the whole units left";
    EXPECT_TRUE(reader.IsEmpty());
    EXPECT_TRUE(warnings.Told("read past the end")) << warnings.Said();
}

// Gives each test a folder under the system's temporary directory. TearDown removes it with its
// contents, even when an assertion ended the test early.
class SaveToFileTest : public ::testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("binary_writer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(SaveToFileTest, WritesEveryByteAndReplacesTheOldFile)
{
    const auto path = (folder / "out.dat").string();
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the save. It is longer than the four new bytes, so writing over it without cutting it
    // off would leave a tail.
    std::ofstream(path) << "an older and longer content";
    RTS::BinaryWriter writer;
    writer.WriteInt32(-2);
    // Stops the test here on failure, since the rest would only compare the old file.
    ASSERT_TRUE(writer.SaveToFile(path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // No temporary file may remain beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(SaveToFileTest, MissingFolderFailsAndKeepsTheBuffer)
{
    RTS::BinaryWriter writer;
    writer.WriteUInt8(1);
    EXPECT_FALSE(writer.SaveToFile((folder / "no" / "such" / "out.dat").string()));
    // The failed save leaves the byte in the writer, so the caller can try again with another
    // path.
    EXPECT_EQ(writer.Data(), Bytes{1});
}

}  // namespace
