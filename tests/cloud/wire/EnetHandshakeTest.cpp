#include "cloud/wire/EnetHandshake.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "cloud/wire/EnetEndpoint.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {
namespace {

namespace CommandType = Internal::CommandType;
using Internal::Datagram;
using Internal::DatagramHeader;
using Internal::EnetCommand;
using Internal::EnetEndpoint;
using Internal::EnetHandshake;

constexpr uint64_t kAddress = 0x7F000001'C350;
constexpr uint32_t kChallenge = 0x5EED;

struct Reply {
    size_t length = 0;
    DatagramHeader header;
    std::vector<EnetCommand> commands;
};

// The handshake of one server and what it sent back.
struct Answering {
    Answering() = default;
    explicit Answering(const Platform::SipHash::Key& key) : handshake(clock, key) {}

    bool admits(uint64_t address, std::vector<uint8_t> datagram)
    {
        return handshake.admits(address, datagram.data(), datagram.size(), [this](const uint8_t* bytes, size_t length) {
            if (forward) {
                forward(bytes, length);
            }
            std::vector<uint8_t> copy(bytes, bytes + length);
            Reply& reply = replies.emplace_back();
            reply.length = length;
            Datagram::readHeader(copy.data(), copy.size(), reply.header);
            Datagram::readCommands(copy.data() + Datagram::kHeaderSize, copy.size() - Datagram::kHeaderSize,
                                   reply.header.commandCount, reply.header.sentTime, reply.commands);
        });
    }

    Platform::ManualTickClock clock{100000};
    EnetHandshake handshake{clock};
    std::vector<Reply> replies;
    EnetEndpoint::Sender forward;
};

EnetCommand connectCommand()
{
    EnetCommand connect = EnetCommand::connect(2);
    connect.reliableSequenceNumber = 1;
    return connect;
}

// A datagram of the connect as the client sends it, padded to the length of the answer.
std::vector<uint8_t> connectDatagram(uint32_t challenge = kChallenge)
{
    std::vector<uint8_t> datagram = datagramOf({connectCommand()}, DatagramHeader::kNoPeerID, challenge);
    datagram.resize(Datagram::kConnectSize);
    return datagram;
}

// The acknowledgement a client sends of the answer `reply`, echoing its sent time as told.
EnetCommand acknowledgementOf(const Reply& reply, int32_t echoedSentTime)
{
    EnetCommand verify = reply.commands.back();
    verify.sentTime = echoedSentTime;
    return EnetCommand::acknowledgement(verify);
}

// A connect is answered with its acknowledgement and the peer id, and nothing is kept: only a
// datagram from the same address and challenge that echoes the answer's fresh sent time opens a
// connection. Whoever forged the connect's address never sees that sent time.
TEST(EnetHandshake, OnlyTheAcknowledgedAnswerFromTheConnectingAddressAdmitsIt)
{
    struct Case {
        const char* name;
        uint64_t address;
        uint32_t challenge;
        int32_t echoAdded;
        uint32_t laterMilliseconds;
        bool admitted;
    };
    const Case cases[] = {
        {"the answer acknowledged", kAddress, kChallenge, 0, 0, true},
        {"acknowledged late in its time", kAddress, kChallenge, 0, EnetHandshake::kAnswerPeriod, true},
        {"a guessed sent time", kAddress, kChallenge, 1, 0, false},
        {"from another port", kAddress + 1, kChallenge, 0, 0, false},
        {"another challenge", kAddress, kChallenge + 1, 0, 0, false},
        {"acknowledged too late", kAddress, kChallenge, 0, 2 * EnetHandshake::kAnswerPeriod, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answering server;
        EXPECT_FALSE(server.admits(kAddress, connectDatagram()));
        ASSERT_EQ(server.replies.size(), 1u);
        const Reply& reply = server.replies.front();
        ASSERT_EQ(reply.commands.size(), 2u);
        EXPECT_EQ(reply.commands[0].commandType, CommandType::Ack);
        EXPECT_EQ(reply.commands[0].ackReceivedReliableSequenceNumber, 1);
        EXPECT_EQ(reply.commands[1].commandType, CommandType::VerifyConnect);
        EXPECT_EQ(reply.header.challenge, kChallenge);
        const uint16_t peerID = reply.header.peerID;

        server.clock.advance(c.laterMilliseconds);
        const EnetCommand acknowledgement = acknowledgementOf(reply, reply.header.sentTime + c.echoAdded);
        EXPECT_EQ(server.admits(c.address, datagramOf({acknowledgement}, peerID, c.challenge)), c.admitted);
        EXPECT_EQ(server.replies.size(), 1u) << "an acknowledgement alone is not answered";
    }
}

// Only a connect, or the first message of a client that has its peer id, is answered.
TEST(EnetHandshake, OtherDatagramsAreNotAnswered)
{
    Answering server;
    EXPECT_FALSE(server.admits(kAddress, {1, 2, 3}));
    EnetCommand message = EnetCommand::make(CommandType::SendReliable, reinterpret_cast<const uint8_t*>("hi"), 2);
    message.reliableSequenceNumber = 7;
    EXPECT_FALSE(server.admits(kAddress, datagramOf({message}, 1, kChallenge)));
    message.reliableSequenceNumber = 1;
    EXPECT_FALSE(server.admits(kAddress, datagramOf({message}, DatagramHeader::kNoPeerID, kChallenge)));
    EXPECT_TRUE(server.replies.empty());
}

// The first message of a client that has its peer id: its init request.
std::vector<uint8_t> firstMessageDatagram(size_t initRequestLength)
{
    EnetCommand message = EnetCommand::make(CommandType::SendReliable,
                                            std::vector<uint8_t>(initRequestLength, 0xF3).data(), initRequestLength);
    message.reliableSequenceNumber = 1;
    return datagramOf({message}, 1, kChallenge);
}

// What a datagram from a forged address makes the server send that address: never more than it
// was sent. A connect or a first message cut short is not answered; a connect as long as the
// answer is acknowledged beside the peer id, and an unpadded one, as clients sent before they
// padded theirs, gets the peer id alone.
TEST(EnetHandshake, AnswersNoMoreThanItWasSent)
{
    const std::vector<uint8_t> unpadded = datagramOf({connectCommand()}, DatagramHeader::kNoPeerID, kChallenge);
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::vector<uint8_t> answer;
    };
    const Case cases[] = {
        {"a connect cut to its header", std::vector<uint8_t>(unpadded.begin(), unpadded.begin() + 24), {}},
        {"a connect cut by one byte", std::vector<uint8_t>(unpadded.begin(), unpadded.end() - 1), {}},
        {"a whole connect, unpadded", unpadded, {CommandType::VerifyConnect}},
        {"a connect as the client sends it", connectDatagram(), {CommandType::Ack, CommandType::VerifyConnect}},
        {"a first message", firstMessageDatagram(41), {CommandType::VerifyConnect}},
        {"a first message cut short", firstMessageDatagram(0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answering server;
        EXPECT_FALSE(server.admits(kAddress, c.datagram));
        std::vector<uint8_t> answered;
        for (const Reply& reply : server.replies) {
            EXPECT_LE(reply.length, c.datagram.size());
            for (const EnetCommand& command : reply.commands) {
                answered.push_back(command.commandType);
            }
        }
        EXPECT_EQ(answered, c.answer);
    }
}

// A sender is answered at most once a second, however often it asks; another sender, if only
// another port, is answered meanwhile. The key is fixed: with a random one the two senders share
// a slot one run in a thousand, and a sender whose slot another took is answered again sooner.
TEST(EnetHandshake, AnswersASenderAtMostOnceInItsInterval)
{
    Answering server{Platform::SipHash::Key{}};
    struct Step {
        uint32_t at;
        uint64_t address;
        std::vector<uint8_t> datagram;
        bool answered;
    };
    const Step steps[] = {
        {0, kAddress, connectDatagram(), true},
        {0, kAddress, connectDatagram(), false},
        {EnetHandshake::kAnswerInterval - 1, kAddress, connectDatagram(kChallenge + 1), false},
        {EnetHandshake::kAnswerInterval - 1, kAddress, firstMessageDatagram(41), false},
        {EnetHandshake::kAnswerInterval - 1, kAddress + 1, connectDatagram(), true},
        {EnetHandshake::kAnswerInterval, kAddress, connectDatagram(), true},
        {EnetHandshake::kAnswerInterval, kAddress + 1, connectDatagram(), false},
    };
    const uint32_t start = server.clock.now();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "at " << step.at << " from " << std::hex << step.address);
        server.clock.advance(start + step.at - server.clock.now());
        const size_t before = server.replies.size();
        server.admits(step.address, step.datagram);
        EXPECT_EQ(server.replies.size() - before, step.answered ? 1u : 0u);
    }
}

// The UDP client against a server end that exists only once the handshake admitted the client.
struct HandshakeHarness : PeerHarness {
    void step()
    {
        clock.advance(1);
        answering.clock.advance(1);
        peer.service();
        for (Bytes& datagram : link.dueAtServer()) {
            // A client from before connects were padded.
            if (unpadded && datagram.size() > Datagram::kHeaderSize &&
                datagram[Datagram::kHeaderSize] == CommandType::Connect) {
                datagram.resize(Datagram::kHeaderSize + EnetCommand::kConnectLength);
            }
            if (!server) {
                if (dropAfterAnswer > 0 && !answering.replies.empty()) {
                    --dropAfterAnswer;
                    continue;
                }
                if (!answering.admits(kAddress, datagram)) {
                    continue;
                }
                server.emplace(clock, [this](const uint8_t* bytes, size_t length) { link.serverSends(bytes, length); });
            }
            server->receive(datagram.data(), datagram.size());
        }
        if (server) {
            server->service();
        }
    }

    bool connect()
    {
        answering.forward = [this](const uint8_t* bytes, size_t length) {
            if (answersLost > 0) {
                --answersLost;
                return;
            }
            link.serverSends(bytes, length);
        };
        if (!peer.connect(u"127.0.0.1:5055", u"app")) {
            return false;
        }
        for (uint32_t t = 0; t < 5000; ++t) {
            step();
            if (peer.isServerTimeAvailable() && peer.getSentReliableCommands().empty()) {
                return true;
            }
        }
        return false;
    }

    Answering answering;
    std::optional<EnetEndpoint> server;
    // Client datagrams lost once the first answer went out: its acknowledgement of the answer.
    int dropAfterAnswer = 0;
    // Answers lost on their way to the client.
    int answersLost = 0;
    bool unpadded = false;
};

// The client, which speaks as it does to the hosted service, connects through the handshake: at
// once, after its acknowledgement of the answer was lost, as its first message, sent again, is
// answered again, or after the answer was lost, as its connect, sent again, is; each a second
// after the last answer at the latest. So does a client whose connect is not padded, its connect
// acknowledged by the connection when it comes again.
TEST(EnetHandshake, TheClientConnectsThroughItEvenWhenTheAnswerOrItsAcknowledgementIsLost)
{
    struct Case {
        int acknowledgementsLost;
        int answersLost;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {3, 0}, {0, 1}};
    for (const bool unpadded : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.acknowledgementsLost << " acknowledgements and " << c.answersLost
                                            << " answers lost" << (unpadded ? ", unpadded" : ""));
            HandshakeHarness harness;
            harness.dropAfterAnswer = c.acknowledgementsLost;
            harness.answersLost = c.answersLost;
            harness.unpadded = unpadded;
            ASSERT_TRUE(harness.connect());
            ASSERT_TRUE(harness.server.has_value());
            EXPECT_EQ(harness.answering.replies.size(), c.acknowledgementsLost + c.answersLost == 0 ? 1u : 2u);
            EXPECT_TRUE(harness.peer.isInitAcknowledged());
            EXPECT_EQ(harness.server->unacknowledged(), 0u);
        }
    }
}

}  // namespace
}  // namespace Cloud::Wire::Testing
