#include "cloud/wire/TPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/EncryptingService.h"
#include "cloud/wire/LoopbackListener.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"
#include "cloud/wire/TConnect.h"

namespace Cloud::Wire::Testing {

namespace {

using Internal::TPeer;

// The room service's end of one TCP connection on 127.0.0.1: it cuts the client's stream into
// frames and pings, answers the init request, answers pings while `answerPings` holds, and hands
// every other message to the EncryptingService.
class TcpService {
public:
    // Non-blocking, as service() polls for the client in the same thread that has to run the peer;
    // a blocking accept would stop both.
    TcpService() : listener_(listenOnLoopback(port, SOCK_NONBLOCK)) {}
    ~TcpService()
    {
        if (client_ >= 0) {
            ::close(client_);
        }
        ::close(listener_);
    }

    void service()
    {
        // One client is taken for the lifetime of the service. The pass that looks for it reads
        // nothing; reading starts with the next one.
        if (client_ < 0) {
            client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
            return;
        }
        uint8_t buffer[65536];
        // Ends as soon as nothing more is waiting. An ended stream and an error stop it likewise,
        // and neither is reported.
        for (ssize_t received; (received = ::recv(client_, buffer, sizeof buffer, 0)) > 0;) {
            stream_.insert(stream_.end(), buffer, buffer + received);
        }
        // One read can hold several units and end in the middle of another, so units are taken
        // until only an incomplete rest is left in `stream_`.
        while (takeUnit()) {
        }
    }

    uint16_t port = 0;
    bool answerPings = true;
    bool answerInit = true;
    // Whole frames with their 7-byte header, in order of arrival. The first is the init request;
    // pings are counted separately and never appear here.
    std::vector<Bytes> frames;
    int pings = 0;
    EncryptingService messages;

    // A frame's header alone, announcing `length` bytes.
    void announceFrame(uint32_t length)
    {
        uint8_t header[TPeer::kFrameHeaderSize] = {TPeer::kFrameMark, 0, 0, 0, 0, 0, 1};
        // Fills the four length bytes behind the mark. The value goes out as given, so a test can
        // announce a body that never follows.
        Internal::BigEndian::write32(header + 1, length);
        write(header, sizeof header);
    }

private:
    // Removes one complete ping or frame from the front of `stream_` and returns true, or returns
    // false and leaves the bytes until more have come.
    bool takeUnit()
    {
        if (stream_.size() >= TPeer::kPingSize && stream_[0] == TPeer::kPingMark) {
            ++pings;
            if (answerPings) {
                // The mark, then a fixed server time of 777000 in bytes 1 to 4, then the client's
                // own tick in bytes 5 to 8.
                uint8_t answer[9] = {TPeer::kPingMark};
                Internal::BigEndian::write32(answer + 1, 777000);
                // The tick goes back unchanged, since the peer gets the round-trip time by
                // subtracting it from its clock.
                std::copy(stream_.begin() + 1, stream_.begin() + 5, answer + 5);
                write(answer, sizeof answer);
            }
            stream_.erase(stream_.begin(), stream_.begin() + TPeer::kPingSize);
            return true;
        }
        // The length sits in bytes 1 to 4 and may only be read once the 7 header bytes are there,
        // hence the order of the two conditions. It counts the header, so it can be compared with
        // the size of the whole stream.
        if (stream_.size() < TPeer::kFrameHeaderSize || Internal::BigEndian::read32(stream_.data() + 1) > stream_.size()) {
            return false;
        }
        const size_t length = Internal::BigEndian::read32(stream_.data() + 1);
        // Copied out before the erase, which moves the remaining bytes to the front. The message
        // handed on below points into this copy.
        frames.emplace_back(stream_.begin(), stream_.begin() + static_cast<long>(length));
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<long>(length));
        onMessage(frames.back().data() + TPeer::kFrameHeaderSize, frames.back().size() - TPeer::kFrameHeaderSize);
        return true;
    }

    void onMessage(const uint8_t* bytes, size_t length)
    {
        // The first frame is the init request and is kept from the EncryptingService. With
        // `answerInit` off it is recorded but gets no reply, which leaves the peer waiting.
        if (frames.size() == 1) {
            if (answerInit) {
                sendFrame({Internal::Messages::kMagic, Internal::MessageType::InitResponse, 0});
            }
        } else if (const std::optional<Bytes> reply = messages.answerTo(bytes, length)) {
            sendFrame(*reply);
        }
    }

    void sendFrame(const Bytes& message)
    {
        Bytes frame = {TPeer::kFrameMark, 0, 0, 0, 0, 0, 1};
        // The length includes the header: the 3-byte init response goes out as a frame of 10.
        Internal::BigEndian::write32(frame.data() + 1, static_cast<uint32_t>(message.size() + TPeer::kFrameHeaderSize));
        frame.insert(frame.end(), message.begin(), message.end());
        write(frame.data(), frame.size());
    }

    void write(const uint8_t* bytes, size_t length) { ASSERT_EQ(::send(client_, bytes, length, MSG_NOSIGNAL), static_cast<ssize_t>(length)); }

    int listener_ = -1;
    int client_ = -1;
    Bytes stream_;
};

struct TcpHarness {
    // Routes the log lines into the same listener as the statuses, where the tests look them up
    // with logged().
    TcpHarness() { logger.setListener(&listener); }

    bool connect() { return peer.connect(Common::JString(("127.0.0.1:" + std::to_string(service.port)).c_str()), u"app"); }

    // Services both ends until `done` or two seconds of real time, each pass a millisecond of real time
    // and `step` ms of the peer's clock.
    template <class Done>
    bool runUntil(Done done, uint32_t step = 1)
    {
        // The limit is in real time, as the sockets need real time to deliver; the peer's own
        // time-outs follow `clock` and can be crossed in a few passes with a large `step`.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Advanced before the peer is serviced and left alone afterwards, so when the wait
            // ends the clock still shows the tick of the last pass.
            clock.advance(step);
            peer.service();
            service.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Evaluates `done` once more after the loop, which matters for a condition that counts its
        // own calls.
        return done();
    }

    bool connected()
    {
        // Waits for the server time rather than for the Connected state, so the init exchange and
        // a first ping answer are both over when a test begins.
        return connect() && runUntil([this] { return peer.isServerTimeAvailable(); });
    }

    TcpService service;
    Platform::ManualTickClock clock{5000};
    RecordingListener listener;
    PeerData peerData{&listener};
    Common::Logger logger{Common::DebugLevel::Info};
    TPeer peer{peerData, logger, clock};
};

TEST(TPeer, ConnectsInFramesAndRunsTheEncryptedMessageRoundTrip)
{
    TcpHarness harness;
    ASSERT_TRUE(harness.connected());
    EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Connected);
    EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::Connect});
    // The first ping answer fixes the round-trip time and the server time offset.
    EXPECT_EQ(harness.peer.getServerTimeOffset(), static_cast<int32_t>(777000 + harness.peer.getRoundTripTime() / 2 - harness.clock.now()));
    ASSERT_FALSE(harness.service.frames.empty());
    // Only the lowest length byte is filled from the frame's size, so this holds for an init
    // request of fewer than 256 bytes.
    EXPECT_EQ(Bytes(harness.service.frames[0].begin(), harness.service.frames[0].begin() + 8),
              (Bytes{0xFB, 0, 0, 0, static_cast<uint8_t>(harness.service.frames[0].size()), 0, 1, 0xF3}));

    ASSERT_TRUE(harness.peer.establishEncryption());
    ASSERT_TRUE(harness.runUntil([&] { return harness.peerData.payloadEncryptionReady; }));
    EXPECT_EQ(harness.listener.statuses.back(), Internal::StatusCode::EncryptionEstablished);
    // Both requests are sent before any answer is awaited, so the numbers checked below also show
    // that the order is kept.
    for (int number : {1, 2}) {
        ASSERT_TRUE(harness.peer.opCustom(numberedRequest(number, number * 20000), true, 0, true));
    }
    ASSERT_TRUE(harness.runUntil([&] { return harness.listener.events.size() == 2; }));
    EXPECT_EQ(numberOf(harness.listener.events[0]), 1);
    EXPECT_EQ(numberOf(harness.listener.events[1]), 2);
}

TEST(TPeer, OperationsTravelInSevenByteFrames)
{
    TcpHarness harness;
    ASSERT_TRUE(harness.connected());
    // Code 1 and one parameter {0: byte array of 9}: an 18-byte body behind the 2-byte header.
    Parameters parameters;
    const uint8_t bytes[9] = {};
    parameters.put(0, Common::ValueObject<const uint8_t*>(bytes, 9));
    // The init request is already recorded, so the count before the send is also the index of the
    // frame the operation will travel in.
    const size_t before = harness.service.frames.size();
    ASSERT_TRUE(harness.peer.opCustom(OperationRequest(1, parameters), true, 0, false));
    ASSERT_TRUE(harness.runUntil([&] { return harness.service.frames.size() > before; }));
    const Bytes& frame = harness.service.frames[before];
    // 0x1B is 27: the 7-byte frame header, the 2-byte message header and the 18-byte body.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8), (Bytes{0xFB, 0, 0, 0, 0x1B, 0, 1, 0xF3}));
    EXPECT_EQ(frame.size(), 27u);
}

TEST(TPeer, PingsWhileTheServiceIsSilentAndDropsTheConnectionAfterTheTimeOut)
{
    TcpHarness harness;
    ASSERT_TRUE(harness.connected());
    harness.service.answerPings = false;
    const int pings = harness.service.pings;
    // At 100 ms of peer time per pass several ping intervals go by quickly. Three unanswered pings
    // must not yet end the connection.
    ASSERT_TRUE(harness.runUntil([&] { return harness.service.pings >= pings + 3; }, 100));
    EXPECT_NE(harness.peer.getState(), Internal::PeerState::Disconnected);
    ASSERT_TRUE(harness.runUntil([&] { return harness.peer.getState() == Internal::PeerState::Disconnected; }, 500));
    EXPECT_EQ(harness.listener.statuses.back(), Internal::StatusCode::Disconnect);
    // Disconnect comes last and TimeoutDisconnect somewhere before it; other statuses between them
    // are left open.
    EXPECT_NE(std::find(harness.listener.statuses.begin(), harness.listener.statuses.end(), Internal::StatusCode::TimeoutDisconnect),
              harness.listener.statuses.end());
}

// The first answer fixes the round-trip time whatever it says, the later ones are averaged in:
// forged ticks half the 32-bit range away either way must not overflow the average.
TEST(TPeer, ForgedPingAnswersKeepTheRoundTripFiguresInRange)
{
    Platform::ManualTickClock clock(5000);
    RecordingListener listener;
    PeerData peerData(&listener);
    const Common::Logger logger;
    TPeer peer(peerData, logger, clock);
    // Builds a ping answer with server time 0 and a chosen client tick and hands it to the peer as
    // if a connection had received it, so no socket is involved.
    const auto answer = [&peer](uint32_t clientTick) {
        Bytes ping{Internal::TConnect::kPingAnswerMark, 0, 0, 0, 0};
        ping.resize(Internal::TConnect::kPingAnswerSize);
        Internal::BigEndian::write32(ping.data() + 5, clientTick);
        peer.onReceiveData(ping.data(), static_cast<int>(ping.size()), 0);
    };
    constexpr int32_t kLowest = std::numeric_limits<int32_t>::min() + 10;
    constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();
    // The peer subtracts the tick from its clock modulo 2^32, so a tick of now minus x yields a
    // round trip of x. Here 5000 + 2147483638 = 2147488638 is sent, and 5000 - 2147488638 is
    // kLowest, -2147483638.
    answer(clock.now() - static_cast<uint32_t>(kLowest));
    ASSERT_EQ(peer.getRoundTripTime(), kLowest);

    answer(clock.now() - static_cast<uint32_t>(kHighest));
    // An eighth of the distance is added. The distance, 4294967285, does not fit 32 signed bits,
    // hence the 64-bit arithmetic: -2147483638 + 536870910 = -1610612728.
    const int64_t average = kLowest + (int64_t{kHighest} - kLowest) / 8;
    EXPECT_EQ(peer.getRoundTripTime(), average);
    // A quarter of the distance from the sample to the new average, not the old one: 3758096375 /
    // 4 = 939524093.
    EXPECT_EQ(peer.getRoundTripTimeVariance(), (kHighest - average) / 4);
    // Repeating the highest sample may only pull the average upwards. An overflow would show as a
    // drop in it or as a negative variance.
    for (int i = 0; i < 200; ++i) {
        const int32_t before = peer.getRoundTripTime();
        answer(clock.now() - static_cast<uint32_t>(kHighest));
        EXPECT_GE(peer.getRoundTripTime(), before);
        EXPECT_GE(peer.getRoundTripTimeVariance(), 0);
    }
    // Each round closes an eighth of the gap, and integer division stops doing so once the gap is
    // below 8, so 200 rounds end well within the 100 allowed.
    EXPECT_GT(peer.getRoundTripTime(), kHighest - 100);
}

TEST(TPeer, AConnectionThatNeverAnswersItsInitTimesOut)
{
    TcpHarness harness;
    harness.service.answerInit = false;
    ASSERT_TRUE(harness.connect());
    // The init request has arrived but stays unanswered, so from here only the passing of time can
    // change the peer's state.
    ASSERT_TRUE(harness.runUntil([&] { return harness.service.frames.size() == 1; }));
    EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Connecting);
    ASSERT_TRUE(harness.runUntil([&] { return harness.peer.getState() == Internal::PeerState::Disconnected; }, 500));
    // The whole list is compared, so a Connect status before the time-out would fail here too.
    EXPECT_EQ(harness.listener.statuses, (std::vector<int>{Internal::StatusCode::TimeoutDisconnect, Internal::StatusCode::Disconnect}));
}

// A disconnect while the name lookup runs abandons the connection: one status 1025, and the
// service never hears of it.
TEST(TPeer, ADisconnectBeforeTheConnectionIsMadeAbandonsIt)
{
    TcpHarness harness;
    ASSERT_TRUE(harness.connect());
    harness.peer.disconnect();
    int passes = 0;
    // The condition counts its own calls, which gives the abandoned lookup up to 200 passes to
    // cause a second status or a late frame.
    harness.runUntil([&] { return ++passes > 200; });
    EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::Disconnect});
    EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Disconnected);
    EXPECT_TRUE(harness.service.frames.empty());
}

// An init request that cannot be built fails the connect at once with status 1023, and nothing
// goes out.
TEST(TPeer, AnInitRequestThatCannotBeBuiltFailsTheConnect)
{
    // A text longer than the format's 16-bit length.
    const Common::Object tooLong = Common::ValueObject<Common::JString>(std::u16string(32768, u'a').c_str());
    // 32768 characters are one more than a signed 16-bit length can express. That pair uses the
    // app ID the harness connects with elsewhere, so its data alone is what fails.
    for (const auto& [appID, data] :
         {std::pair<Common::JString, Common::Object>{u"my app", Common::ValueObject<int>(5)}, {u"app", tooLong}}) {
        TcpHarness harness;
        // connect() still returns true; the failure arrives as a status while the peer is being
        // serviced.
        ASSERT_TRUE(harness.peer.connect(Common::JString(("127.0.0.1:" + std::to_string(harness.service.port)).c_str()),
                                         appID, data));
        ASSERT_TRUE(harness.runUntil([&] { return !harness.listener.statuses.empty(); }));
        int passes = 0;
        // Further passes after the first status, so that a second one or a late frame would be
        // noticed.
        harness.runUntil([&] { return ++passes > 50; });
        EXPECT_EQ(harness.listener.statuses, std::vector<int>{Internal::StatusCode::ExceptionOnConnect});
        EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Disconnected);
        EXPECT_TRUE(harness.service.frames.empty());
    }
}

// A message beyond the largest the client takes ends its connection with the receive error and a
// log line on both transports, where over UDP its fragments were stepped over unheard of; a large
// message within it arrives.
TEST(PeerMessageSize, AMessageBeyondWhatTheClientTakesEndsTheConnectionWithAnError)
{
    constexpr size_t kLargest = Internal::EnetCommand::kMaxMessageLength;
    // One size just inside the limit and one a single byte beyond it.
    for (const size_t size : {kLargest - 64, kLargest + 1}) {
        SCOPED_TRACE(size);
        PeerHarness harness;
        ASSERT_TRUE(harness.connect());
        const Common::Logger quiet;
        Common::Helpers::SerializerImplementation request;
        // The request's payload is 64 bytes smaller than the wanted size, which leaves room for
        // what serialization adds around it.
        Internal::Messages::serializeOperation(numberedRequest(7, static_cast<int>(size) - 64),
                                               Internal::MessageType::Operation, nullptr, quiet, request);
        Bytes message = echoAsEvent(request.getData(), request.getSize());
        // Only the oversized case is padded, to exactly kLargest + 1 bytes; the other stays as
        // serialized, since its content has to be readable as an event.
        message.resize(size > kLargest ? size : message.size());
        harness.endpoint.sendReliable(0, message.data(), message.size());
        // One status, the connect, is already recorded, so the wait ends with an event or with any
        // second status.
        for (int t = 0; t < 3000 && harness.listener.events.empty() && harness.listener.statuses.size() == 1; ++t) {
            harness.step();
        }
        if (size <= kLargest) {
            ASSERT_EQ(harness.listener.events.size(), 1u);
            EXPECT_EQ(numberOf(harness.listener.events[0]), 7);
            EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Connected);
            continue;
        }
        EXPECT_TRUE(harness.listener.events.empty());
        EXPECT_NE(std::find(harness.listener.statuses.begin(), harness.listener.statuses.end(),
                            Internal::StatusCode::InternalReceiveException),
                  harness.listener.statuses.end());
        EXPECT_TRUE(harness.listener.logged("larger than the 1048576 bytes a message may have"));
        // The message has to be refused for its total size, not because a single fragment looked
        // malformed.
        EXPECT_FALSE(harness.listener.logged("Received fragment has bad size"));
    }

    TcpHarness tcp;
    ASSERT_TRUE(tcp.connected());
    // Only the 7 header bytes are sent, so the peer has to refuse the frame by its announced
    // length, without waiting for a body.
    tcp.service.announceFrame(static_cast<uint32_t>(Internal::TConnect::kMaxFrameSize + 1));
    ASSERT_TRUE(tcp.runUntil([&] { return tcp.peer.getState() == Internal::PeerState::Disconnected; }));
    EXPECT_NE(std::find(tcp.listener.statuses.begin(), tcp.listener.statuses.end(),
                        Internal::StatusCode::InternalReceiveException),
              tcp.listener.statuses.end());
    EXPECT_TRUE(tcp.listener.logged("larger than the 1048576 bytes a message may have"));
}

}  // namespace
}  // namespace Cloud::Wire::Testing
