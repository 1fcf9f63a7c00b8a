/*
 * Pins the bytes of the native transport's records and the way a stream is cut into frames. A
 * payload is a record count followed by the records, each a type and its fields, with integers as
 * four bytes, lowest first; a frame puts the payload's length before it. Lists are written,
 * compared with literal bytes and read back, and malformed ones go to both readers,
 * ReadNativeCommands and ReadSentRecords. The relay's path, which frames messages without making
 * records, is held to the same bytes as the record path. FrameAssembler takes the stream apart
 * again at the receiving end.
 */
#include <gtest/gtest.h>

#include <array>

#include "Settings.h"
#include "session/network/NativeNetworkCommand.h"

namespace Network {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(NativeNetworkCommand, MessageRecordAndItsFrameHaveTheirGoldenBytes)
{
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes{'a', 'b', 'c'})};
    const Bytes payload = WriteNativeCommands(list);
    // Count 1, type 0, length 3, then the three letters: 4 + 4 + 4 + 3 = 15 bytes.
    EXPECT_EQ(payload, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63}));
    // 0x0F is that payload of 15 bytes; the length does not count its own four.
    Bytes frame{0x0F, 0, 0, 0};
    frame.insert(frame.end(), payload.begin(), payload.end());
    EXPECT_EQ(MakeFrame(payload), frame);
}

TEST(NativeNetworkCommand, RelayedMessageNamesItsSenderBeforeTheBytes)
{
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_RelayedBuffer>(2, Bytes{'a', 'b', 'c'})};
    const Bytes bytes = WriteNativeCommands(list);
    // After the count, the first 2 is the record type and the second is the sender; the message
    // length 3 follows.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63}));
    const auto read = ReadNativeCommands(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    // static_cast does not check the class, so this relies on the reader making a RelayedBuffer
    // for type 2.
    const auto& relayed = static_cast<const NativeNetworkCommand_RelayedBuffer&>(*read->front());
    EXPECT_EQ(relayed.senderId, 2);
    EXPECT_EQ(relayed.bytes, (Bytes{'a', 'b', 'c'}));
}

TEST(NativeNetworkCommand, DepartureNamesTheReceiverAndWhoLeft)
{
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_RemoveClient>(1, 3)};
    const Bytes bytes = WriteNativeCommands(list);
    // Count 1, type 3, receiver 1, then the member who left, 3. The two ids differ, so swapped
    // fields would show.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));
    const auto read = ReadNativeCommands(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const auto& left = static_cast<const NativeNetworkCommand_RemoveClient&>(*read->front());
    EXPECT_EQ(left.ownId, 1);
    EXPECT_EQ(left.leftId, 3);
}

TEST(NativeNetworkCommand, ReleaseNamesTheMemberToLetGo)
{
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_ReleaseClient>(3)};
    const Bytes bytes = WriteNativeCommands(list);
    // Type 4 carries a single id and no length, as its size is fixed.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0}));
    const auto read = ReadNativeCommands(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(static_cast<const NativeNetworkCommand_ReleaseClient&>(*read->front()).memberId, 3);
}

TEST(NativeNetworkCommand, JoinRecordRoundTrips)
{
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_AddClient>(2, 3, std::vector<int32_t>{1, 2, 3})};
    const Bytes bytes = WriteNativeCommands(list);
    EXPECT_EQ(bytes.size(), 4u * 5 + 12);  // count, type, own id, joined id, member count, 3 ids
    const auto read = ReadNativeCommands(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const auto& joined = static_cast<const NativeNetworkCommand_AddClient&>(*read->front());
    EXPECT_EQ(joined.ownId, 2);
    EXPECT_EQ(joined.joinedId, 3);
    EXPECT_EQ(joined.memberIds, (std::vector<int32_t>{1, 2, 3}));
}

TEST(NativeNetworkCommand, UnknownTypeCountsButMakesNothing)
{
    // Count 2, then type 7 with nothing behind it, then type 0 with length 1 and 'x'. The unknown
    // record uses up one of the two counted and just its four type bytes, so the message after it
    // is still found.
    const Bytes bytes{2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'x'};
    const auto read = ReadNativeCommands(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(static_cast<const NativeNetworkCommand_SendBuffer&>(*read->front()).bytes, Bytes{'x'});
}

TEST(NativeNetworkCommand, ListClaimingMoreThanItHoldsIsRejectedWhole)
{
    const std::array<Bytes, 5> malformed{
        Bytes{0xff, 0xff, 0xff, 0x7f},                                // 2^31-1 records in no bytes
        Bytes{1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 'a'},              // message shorter than its length
        Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff},       // negative message length
        Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0, 0},  // members past the end
        Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                   // second record missing
    };
    // Both readers have to refuse the same lists. The last one begins with a complete empty
    // message, yet not even that is returned.
    for (const Bytes& bytes : malformed) {
        EXPECT_FALSE(ReadNativeCommands(bytes.data(), bytes.size())) << testing::PrintToString(bytes);
        EXPECT_FALSE(ReadSentRecords(bytes.data(), bytes.size())) << testing::PrintToString(bytes);
    }
    // A count of -1 is no error, unlike a large positive one: it reads as a list without records.
    const Bytes negativeCount{0xff, 0xff, 0xff, 0xff};
    const auto empty = ReadNativeCommands(negativeCount.data(), negativeCount.size());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// The relay reads a member's messages as views and frames them without making records; the bytes
// must be those the records give. Releases are read beside them.
TEST(NativeNetworkCommand, MessagesReadAsViewsAndFramedMatchTheRecords)
{
    const Bytes first{'a', 'b', 'c'};
    // 300 is 0x012C, so the length needs its second byte too.
    const Bytes second(300, 'z');
    // The join record between the messages is neither a message nor a release. The reader has to
    // step over it by its exact size to find what follows.
    const NativeCommandList list{std::make_shared<NativeNetworkCommand_SendBuffer>(first),
                                 std::make_shared<NativeNetworkCommand_AddClient>(1, 2, std::vector<int32_t>{1, 2}),
                                 std::make_shared<NativeNetworkCommand_ReleaseClient>(6),
                                 std::make_shared<NativeNetworkCommand_SendBuffer>(Bytes{}),
                                 std::make_shared<NativeNetworkCommand_SendBuffer>(second)};
    const Bytes payload = WriteNativeCommands(list);
    // The messages are views of these bytes, so payload has to outlive them.
    const auto read = ReadSentRecords(payload.data(), payload.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->released, std::vector<int32_t>{6});
    const auto* messages = &read->messages;
    ASSERT_EQ(messages->size(), 3u);
    EXPECT_EQ(Bytes(messages->at(0).begin(), messages->at(0).end()), first);
    EXPECT_TRUE(messages->at(1).empty());
    EXPECT_EQ(Bytes(messages->at(2).begin(), messages->at(2).end()), second);

    Bytes framed{0xee};  // appended behind what the buffer holds
    AppendMessageFrame(framed, *messages);
    Bytes expected{0xee};
    // Entries 0, 3 and 4 are the three messages; the join and the release are not framed.
    const NativeCommandList sent{list[0], list[3], list[4]};
    const Bytes sentFrame = MakeFrame(WriteNativeCommands(sent));
    expected.insert(expected.end(), sentFrame.begin(), sentFrame.end());
    EXPECT_EQ(framed, expected);

    Bytes relayed;
    // Given a sender, the same views are framed as relayed records, each naming member 5 before
    // its length.
    AppendMessageFrame(relayed, *messages, 5);
    const NativeCommandList passedOn{std::make_shared<NativeNetworkCommand_RelayedBuffer>(5, first),
                                     std::make_shared<NativeNetworkCommand_RelayedBuffer>(5, Bytes{}),
                                     std::make_shared<NativeNetworkCommand_RelayedBuffer>(5, second)};
    EXPECT_EQ(relayed, MakeFrame(WriteNativeCommands(passedOn)));
    // The size can be known before framing; true counts a sender id for each message. Here it is 4
    // for the frame length, 4 for the count, 3 times 12 for type, sender and length, and 303 bytes
    // of text: 347.
    EXPECT_EQ(relayed.size(), MessageFrameBytes(*messages, true));
}

TEST(FrameAssembler, FindsFramesHoweverTheStreamIsCut)
{
    const Bytes first = MakeFrame({1, 2, 3});
    // An empty payload still makes a frame, four zero bytes, and has to come out as a frame of its
    // own.
    const Bytes second = MakeFrame({});
    const Bytes third = MakeFrame({9});
    Bytes stream = first;
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), third.begin(), third.end());

    // The limit applies to one payload, not to the whole stream.
    FrameAssembler assembler(16);
    std::vector<Bytes> frames;
    std::span<const uint8_t> payload;
    for (uint8_t byte : stream) {
        // One byte at a time cuts the stream at every possible place, inside the length fields
        // too.
        assembler.Feed(&byte, 1);
        while (assembler.Next(payload)) {
            // The span owns nothing, so its bytes are copied before the assembler is asked or fed
            // again.
            frames.emplace_back(payload.begin(), payload.end());
        }
    }
    EXPECT_EQ(frames, (std::vector<Bytes>{{1, 2, 3}, {}, {9}}));
    EXPECT_FALSE(assembler.Broken());
}

TEST(FrameAssembler, LengthAboveTheLimitOrNegativeBreaksTheStream)
{
    // 17 is one above the limit of 16, and four 0xff bytes are -1 when read as signed. The header
    // alone has to break the stream, before a byte of payload arrives.
    for (const Bytes& header : {Bytes{17, 0, 0, 0}, Bytes{0xff, 0xff, 0xff, 0xff}}) {
        FrameAssembler assembler(16);
        assembler.Feed(header.data(), header.size());
        std::span<const uint8_t> payload;
        // Next also returns false while a frame is incomplete; Broken tells the two cases apart.
        EXPECT_FALSE(assembler.Next(payload));
        EXPECT_TRUE(assembler.Broken());
    }
}

}  // namespace
}  // namespace Network
