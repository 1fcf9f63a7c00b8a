/*
 * Exercises the UDP connection over real loopback sockets: reading addresses, connecting,
 * exchanging datagrams and starting again for another server. An EnetConnect reports to a Recorder
 * through its callbacks, and the tests move it along by calling serviceConnection until the
 * awaited result has been recorded. EndpointSocket plays the server's side. Since name look-ups
 * run on another thread and real sockets take real time, the waits are loops with a limit, and the
 * checks behind them decide whether the result came.
 */
#include "cloud/wire/SocketConnect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "cloud/common/JString.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/wire/EndpointSocket.h"
#include "cloud/wire/EnetConnect.h"
#include "cloud/wire/WireConnectListener.h"

namespace Cloud::Wire::Internal {

namespace {

TEST(SocketConnect, ParsesHostAndPort)
{
    struct Case {
        const char* address;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        {"10.0.0.1:5056", "10.0.0.1", 5056},   {"10.0.0.1", "10.0.0.1", 5055},          {"[::1]:4530", "::1", 4530},
        {"localhost:5055", "localhost", 5055}, {"gameserver:5056", "gameserver", 5056}, {"::1", "::1", 5055},
        {"gameserver", "gameserver", 5055},    {"10.0.0.1:65536", "10.0.0.1", 0},       {"10.0.0.1:50x", "10.0.0.1", 0},
        {"10.0.0.1:", "10.0.0.1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The default port, 5055, applies when the address names none. Port 0 marks an unusable
        // one: 65536 does not fit 16 bits, "50x" has a letter in it, and nothing follows the last
        // colon. Brackets separate an IPv6 host from its port, while a bare "::1" is taken as a
        // host throughout.
        const SocketConnect::Address parsed = SocketConnect::parseAddress(c.address, EnetConnect::kDefaultPort);
        EXPECT_EQ(parsed.host, c.host);
        EXPECT_EQ(parsed.port, c.port);
    }
}

class Recorder : public WireConnectListener {
public:
    void onConnect(int error) override { connects.push_back(error); }
    void onReceiveData(uint8_t* bytes, int length, int error) override
    {
        // Copied, so the tests can compare the bytes after the callback has returned.
        received.emplace_back(bytes, bytes + length);
        receiveErrors.push_back(error);
    }
    void onSendFinished(int error) override { sendsFinished.push_back(error); }

    std::vector<int> connects;
    std::vector<std::vector<uint8_t>> received;
    std::vector<int> receiveErrors;
    std::vector<int> sendsFinished;
};

struct Connection {
    // The recorder is declared first and so exists before the connection that refers to it. The
    // destructor's body releases the connection while the recorder is still alive.
    Connection() : connect(Common::MemoryManagement::allocate<EnetConnect>(recorder)) {}
    ~Connection() { connect->release(); }

    // Services until the connect result is in (the name is resolved on another thread).
    void serviceUntilConnected()
    {
        // Gives up after 2,000 rounds, about two seconds at the least, without reporting it;
        // callers must check the recorded connects.
        for (int i = 0; i < 2000 && recorder.connects.empty(); ++i) {
            connect->serviceConnection();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Recorder recorder;
    EnetConnect* connect;
};

TEST(SocketConnect, AddressesWithoutAUsablePortFailAtTheNextService)
{
    for (const char16_t* address : {u"", u"127.0.0.1:0", u"127.0.0.1:70000"}) {
        Connection connection;
        // The empty address already makes the start return false, while ports 0 and 70000 pass it.
        // The outcome is the same for the three: one onConnect with an error and a closed
        // connection.
        EXPECT_EQ(connection.connect->startConnection(address, u""), address[0] != u'\0');
        connection.serviceUntilConnected();
        EXPECT_EQ(connection.recorder.connects, std::vector<int>{ConnectError::Other});
        EXPECT_EQ(connection.connect->getState(), SocketConnect::Closed);
    }
}

// Sends the bytes and returns what the endpoint received of them (nothing when no datagram came).
std::vector<uint8_t> SendAndReceive(EnetConnect& connect, EndpointSocket& endpoint, const std::vector<uint8_t>& message)
{
    EXPECT_EQ(connect.sendBuffer(message.data(), static_cast<int>(message.size())), ConnectAnswer::Done);
    size_t length = 0;
    uint8_t* bytes = nullptr;
    // A null pointer means that nothing has arrived yet, so the endpoint is asked up to 1,000
    // times.
    for (int i = 0; i < 1000 && bytes == nullptr; ++i) {
        bytes = endpoint.receive(length);
    }
    // Copies the bytes out of the buffer that receive returned.
    return bytes == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes, bytes + length);
}

// The first look-up (a name, so that it takes a while) may still run when the connection starts
// again: only the second address counts.
TEST(SocketConnect, AConnectionStartedAgainWhileResolvingReachesTheNewAddressAlone)
{
    EndpointSocket first;
    EndpointSocket second;
    ASSERT_TRUE(first.valid() && second.valid());
    Connection connection;
    const std::string firstAddress = "localhost:" + std::to_string(first.port());
    const std::string secondAddress = "127.0.0.1:" + std::to_string(second.port());
    ASSERT_TRUE(connection.connect->startConnection(Common::JString(firstAddress.c_str()), u""));
    // Stops at once, without a service in between, so the look-up of "localhost" may still be
    // under way when the second start follows.
    connection.connect->stopConnection();
    ASSERT_TRUE(connection.connect->startConnection(Common::JString(secondAddress.c_str()), u""));
    connection.serviceUntilConnected();
    // Exactly one result: the look-up of the stopped start must not report a connect of its own.
    ASSERT_EQ(connection.recorder.connects, std::vector<int>{0});

    const std::vector<uint8_t> hello = {4, 5, 6};
    EXPECT_EQ(SendAndReceive(*connection.connect, second, hello), hello);
    size_t length = 0;
    // Reaching the second endpoint is not enough; the first must not have got the datagram as
    // well.
    EXPECT_EQ(first.receive(length), nullptr);
}

TEST(SocketConnect, UdpExchangesDatagramsAndDropsOversizeOnes)
{
    EndpointSocket server;
    ASSERT_TRUE(server.valid());
    Connection connection;
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    ASSERT_TRUE(connection.connect->startConnection(Common::JString(address.c_str()), u""));
    connection.serviceUntilConnected();
    ASSERT_EQ(connection.recorder.connects, std::vector<int>{0});

    const std::vector<uint8_t> hello = {1, 2, 3};
    // The client sends first, as a UDP server learns the client's port from a datagram it has
    // received.
    ASSERT_EQ(SendAndReceive(*connection.connect, server, hello), hello);

    const std::vector<uint8_t> oversize(1201, 7);
    server.send(oversize.data(), oversize.size());
    // Sent behind the oversize datagram as a marker: once it has been received, the other has had
    // its turn.
    server.send(hello.data(), hello.size());
    for (int i = 0; i < 1000 && connection.recorder.received.empty(); ++i) {
        connection.connect->serviceConnection();
    }
    EXPECT_EQ(connection.recorder.sendsFinished, std::vector<int>{0});
    // The 1,201 bytes are neither handed on nor cut short, and the single error code of 0 below
    // shows that they are not reported as a failure either.
    EXPECT_EQ(connection.recorder.received, std::vector<std::vector<uint8_t>>{hello});
    EXPECT_EQ(connection.recorder.receiveErrors, std::vector<int>{0});
}

// Starts the connection again for `next` on the first datagram, as a peer does whose listener
// moves on to the next server when the last one's datagram ended the connection.
class MovingOnRecorder : public Recorder {
public:
    void onReceiveData(uint8_t* bytes, int length, int error) override
    {
        // Recording comes first, so that the size is 1 on the first datagram and the restart
        // happens once.
        Recorder::onReceiveData(bytes, length, error);
        if (received.size() == 1) {
            // Runs inside the callback, so the connection is stopped and started again while its
            // own serviceConnection is still handing out datagrams.
            connect->stopConnection();
            connect->startConnection(next, u"");
        }
    }

    // Set after construction, because the connection needs its listener to be built; both fields
    // must be filled before the first datagram comes.
    EnetConnect* connect = nullptr;
    Common::JString next;
};

// The datagrams the first server sent behind the one that ended its connection were read with its
// socket: the connection started again hands on only what the next server sends.
TEST(SocketConnect, DatagramsReadBeforeTheConnectionStartedAgainStayBehind)
{
    EndpointSocket first;
    EndpointSocket second;
    ASSERT_TRUE(first.valid() && second.valid());
    MovingOnRecorder recorder;
    recorder.connect = Common::MemoryManagement::allocate<EnetConnect>(recorder);
    recorder.next = Common::JString(("127.0.0.1:" + std::to_string(second.port())).c_str());
    const std::string firstAddress = "127.0.0.1:" + std::to_string(first.port());
    ASSERT_TRUE(recorder.connect->startConnection(Common::JString(firstAddress.c_str()), u""));
    for (int i = 0; i < 2000 && recorder.connects.empty(); ++i) {
        recorder.connect->serviceConnection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(SendAndReceive(*recorder.connect, first, {1}), std::vector<uint8_t>{1});
    // The datagram 1 triggers the restart; 2 and 3 are the ones that must not be handed on after
    // it.
    for (uint8_t last = 1; last <= 3; ++last) {
        first.send(&last, 1);
    }
    // Gives the three datagrams time to be waiting in the socket together, so that 2 and 3 are
    // already there when 1 is handed on.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Waits for the second connect result, the one of the restart made in the callback.
    for (int i = 0; i < 2000 && recorder.connects.size() < 2; ++i) {
        recorder.connect->serviceConnection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(recorder.connects, (std::vector<int>{0, 0}));
    ASSERT_EQ(SendAndReceive(*recorder.connect, second, {2}), std::vector<uint8_t>{2});
    // A value the first server did not use, so the received list shows which server a datagram
    // came from.
    const uint8_t reply = 9;
    second.send(&reply, 1);
    for (int i = 0; i < 1000 && recorder.received.size() < 2; ++i) {
        recorder.connect->serviceConnection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without 2 and 3 between them: what was read from the old socket has been dropped, although
    // the listener is the same object.
    EXPECT_EQ(recorder.received, (std::vector<std::vector<uint8_t>>{{1}, {9}}));
    // Released by hand, as this test has no Connection to do it, and before the recorder it refers
    // to goes out of scope.
    recorder.connect->release();
}

}  // namespace

}  // namespace Cloud::Wire::Internal
