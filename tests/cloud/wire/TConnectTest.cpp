#include "cloud/wire/TConnect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cloud/common/JString.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/wire/LoopbackListener.h"
#include "cloud/wire/WireConnectListener.h"

namespace Cloud::Wire::Internal {

namespace {

using Bytes = std::vector<uint8_t>;

class UnitRecorder : public WireConnectListener {
public:
    void onConnect(int error) override { connects.push_back(error); }
    void onReceiveData(uint8_t* bytes, int length, int error) override
    {
        // An empty receive without an error is dropped, but an error without bytes still adds an
        // empty unit. That keeps `units` and `errors` the same length, and lets a wait for a
        // number of units also end on a failure.
        if (length > 0 || error != 0) {
            units.emplace_back(bytes, bytes + length);
            errors.push_back(error);
        }
    }
    void onSendFinished(int error) override { sendsFinished.push_back(error); }

    std::vector<int> connects;
    std::vector<Bytes> units;
    std::vector<int> errors;
    std::vector<int> sendsFinished;
};

// A TCP listener on 127.0.0.1 and the one connection it accepts.
class Server {
public:
    // listenOnLoopback() takes `port` by reference and fills in the number the tests then connect
    // to.
    Server() : listener_(Testing::listenOnLoopback(port)) {}
    ~Server()
    {
        closeClient();
        ::close(listener_);
    }
    // Called once the client has reported its connect, when the connection is already waiting in
    // the listener's queue.
    void accept() { client_ = ::accept(listener_, nullptr, nullptr); }
    // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion; the default
    // SIGPIPE would end the whole test program.
    void write(const Bytes& bytes) { ASSERT_EQ(::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    size_t drain()
    {
        uint8_t buffer[65536];
        // MSG_DONTWAIT keeps the single test thread from blocking here. Nothing waiting, an ended
        // stream and an error all come back as 0.
        const ssize_t received = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
        return received > 0 ? static_cast<size_t>(received) : 0;
    }
    // Ends the client's stream with a reset rather than an end.
    void reset()
    {
        // Lingering switched on with a time of 0 makes the following close drop the connection
        // with an RST instead of the usual FIN.
        const linger abort{1, 0};
        ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        closeClient();
    }
    void closeClient()
    {
        if (client_ >= 0) {
            ::close(client_);
            // Forgetting the descriptor lets the destructor call this again after a test has
            // closed the client; a second close could hit a descriptor reused elsewhere.
            client_ = -1;
        }
    }

    // Must stay declared before `listener_`: members are initialized in this order, so a later
    // place would set the number back to 0 after listenOnLoopback() had filled it in.
    uint16_t port = 0;

private:
    int listener_ = -1;
    int client_ = -1;
};

struct TcpConnection {
    explicit TcpConnection(uint16_t port, const Platform::TickClock& clock = Platform::TickClock::system())
        : connect(Common::MemoryManagement::allocate<TConnect>(recorder, clock))
    {
        const std::string address = "127.0.0.1:" + std::to_string(port);
        connect->startConnection(Common::JString(address.c_str()), u"");
        // Ends on the first connect result, success or failure, or after 2000 passes of at least a
        // millisecond. It asserts nothing, so the tests check `connects` themselves.
        for (int i = 0; i < 2000 && recorder.connects.empty(); ++i) {
            connect->serviceConnection();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~TcpConnection() { connect->release(); }

    // Services until `units` units have come (or a while has passed).
    void serviceFor(size_t units)
    {
        // `units` is the total since the recorder was made, not a number of further units. With
        // too few of them the loop runs all 500 passes, at least 100 ms, which the tests use to
        // show that an incomplete unit is held back.
        for (int i = 0; i < 500 && recorder.units.size() < units; ++i) {
            connect->serviceConnection();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Built before `connect`, which is handed a reference to it, and still alive when the
    // destructor body releases the connection.
    UnitRecorder recorder;
    TConnect* connect;
};

TEST(TConnect, CutsTheStreamIntoFramesAndPingAnswers)
{
    Server server;
    TcpConnection connection(server.port);
    server.accept();
    ASSERT_EQ(connection.recorder.connects, std::vector<int>{0});

    // The four bytes behind 0xFB are the big-endian length, which counts the 7 header bytes too:
    // 0x1B is 27, for 7 + 20 bytes of payload.
    Bytes frame = {0xFB, 0x00, 0x00, 0x00, 0x1B, 0x00, 0x01};
    for (uint8_t i = 0; i < 20; ++i) {
        frame.push_back(i);
    }
    // Only 4 of the ping answer's 9 bytes, so the wait below runs out without a unit.
    server.write({0xF0, 1, 2, 3});
    connection.serviceFor(1);
    server.write({4, 5, 6, 7, 8});
    // These 5 bytes end inside the frame's header and may reach the client in one read with the
    // ping answer's tail; the unit must still be cut after its ninth byte.
    server.write(Bytes(frame.begin(), frame.begin() + 5));
    connection.serviceFor(1);
    // Completes the header and brings 5 of the 20 payload bytes, so the count of units stays at 1
    // until the next write.
    server.write(Bytes(frame.begin() + 5, frame.begin() + 12));
    connection.serviceFor(2);
    server.write(Bytes(frame.begin() + 12, frame.end()));
    connection.serviceFor(2);
    server.closeClient();
    connection.serviceFor(3);

    ASSERT_EQ(connection.recorder.units.size(), 3u);
    EXPECT_EQ(connection.recorder.units[0], (Bytes{0xF0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // A frame is delivered without its 7 header bytes, whereas the ping answer above keeps its
    // mark.
    EXPECT_EQ(connection.recorder.units[1], Bytes(frame.begin() + 7, frame.end()));
    EXPECT_EQ(connection.recorder.errors, (std::vector<int>{0, 0, ConnectError::Reset}));
}

TEST(TConnect, FrameShorterThanItsHeaderFailsTheReceive)
{
    Server server;
    TcpConnection connection(server.port);
    server.accept();
    // The announced length of 5 is less than the 7 bytes of the header that carries it, so no
    // payload size can be derived from it.
    server.write({0xFB, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01});
    connection.serviceFor(1);
    EXPECT_EQ(connection.recorder.errors, std::vector<int>{ConnectError::Other});
}

TEST(TConnect, PartialSendKeepsItsTailUntilTheSocketTakesIt)
{
    Server server;
    TcpConnection connection(server.port);
    server.accept();
    // 16 MiB, meant to exceed what the socket takes in one go, so that a tail is left over for the
    // later passes.
    const Bytes large(16 << 20, 0x42);
    ASSERT_EQ(connection.connect->sendBuffer(large.data(), static_cast<int>(large.size())), ConnectAnswer::Buffered);
    // While a tail is pending even a single byte is refused, and the count of drained bytes below
    // shows that none of it was mixed in.
    EXPECT_EQ(connection.connect->sendBuffer(large.data(), 1), ConnectAnswer::Busy);
    size_t drained = 0;
    // Draining and servicing alternate because both ends share this thread: with nobody reading,
    // the socket would stay full and the tail could never leave.
    for (int i = 0; i < 200000 && connection.recorder.sendsFinished.empty(); ++i) {
        drained += server.drain();
        connection.connect->serviceConnection();
    }
    // The send counts as finished once the socket has taken the last bytes, which may still be
    // waiting on the server's side.
    while (size_t more = server.drain()) {
        drained += more;
    }
    EXPECT_EQ(connection.recorder.sendsFinished, std::vector<int>{0});
    EXPECT_EQ(drained, large.size());
}

// The master server's stream may end mid-frame when the client leaves it for the game server: the
// game server's first frame is read from its own first byte.
TEST(TConnect, AFrameBegunBeforeTheConnectionStartedAgainStaysBehind)
{
    Server first;
    Server second;
    TcpConnection connection(first.port);
    first.accept();
    // 10 of the announced 27 bytes: the header and 3 bytes of payload.
    first.write({0xFB, 0x00, 0x00, 0x00, 0x1B, 0x00, 0x01, 1, 2, 3});
    connection.serviceFor(1);
    ASSERT_TRUE(connection.recorder.units.empty());

    connection.connect->stopConnection();
    const std::string address = "127.0.0.1:" + std::to_string(second.port);
    ASSERT_TRUE(connection.connect->startConnection(Common::JString(address.c_str()), u""));
    // The recorder already holds the first connection's result, so the second one is awaited as
    // entry number 2.
    for (int i = 0; i < 2000 && connection.recorder.connects.size() < 2; ++i) {
        connection.connect->serviceConnection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    second.accept();
    // A complete frame of 10 bytes, 7 + 3. Had the first server's 10 bytes been kept, the two
    // would make 20 of 27 and no unit would come.
    second.write({0xFB, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x01, 7, 8, 9});
    connection.serviceFor(1);
    EXPECT_EQ(connection.recorder.units, std::vector<Bytes>{(Bytes{7, 8, 9})});
    EXPECT_EQ(connection.recorder.errors, std::vector<int>{0});
}

// A stream the server ends tells the peer so (the room service may close a newcomer's at once when
// it is full); one that fails otherwise, reset or cut, does not.
TEST(TConnect, OnlyAStreamTheServerEndedIsReportedClosedByIt)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        Server server;
        TcpConnection connection(server.port);
        server.accept();
        ASSERT_EQ(connection.recorder.connects, std::vector<int>{0});
        EXPECT_FALSE(connection.connect->report().closedByServer);
        if (reset) {
            server.reset();
        } else {
            server.closeClient();
        }
        connection.serviceFor(1);
        // An orderly end is reported as ConnectError::Reset, while a reset of the socket comes as
        // ConnectError::Other.
        EXPECT_EQ(connection.recorder.errors, std::vector<int>{reset ? ConnectError::Other : ConnectError::Reset});
        EXPECT_EQ(connection.connect->report().closedByServer, !reset);
    }
}

// A connect whose packets nobody answers (here: a listener whose queue is full, which drops them as
// a firewall would) gives its address up after the connect time-out, naming the address it tried.
TEST(TConnect, AConnectNobodyAnswersGivesUpAfterItsTimeOut)
{
    uint16_t port = 0;
    const int listener = Testing::listenOnLoopback(port, 0, 0);
    std::vector<int> queued;
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so a connect that the full queue leaves unanswered returns at once instead
        // of holding up the test.
        queued.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    Platform::ManualTickClock clock(5000);
    UnitRecorder recorder;
    TConnect* connect = Common::MemoryManagement::allocate<TConnect>(recorder, clock);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(connect->startConnection(Common::JString(address.c_str()), u""));
    // The clock stands still until the connect is under way, so the whole time-out still lies
    // ahead when it is advanced.
    for (int i = 0; i < 2000 && connect->getState() != SocketConnect::Connecting; ++i) {
        connect->serviceConnection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(connect->getState(), SocketConnect::Connecting);
    // One tick short of the limit nothing may be reported, however many passes run; the single
    // tick added afterwards reaches it exactly, and one pass is enough.
    clock.advance(SocketConnect::kConnectTimeout - 1);
    for (int i = 0; i < 50; ++i) {
        connect->serviceConnection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(recorder.connects.empty());
    clock.advance(1);
    connect->serviceConnection();
    EXPECT_EQ(recorder.connects, std::vector<int>{ConnectError::Other});
    EXPECT_EQ(connect->report().tried, std::vector<std::string>{"127.0.0.1"});
    // Released while `recorder` and `clock`, which it was given at its creation, are still in
    // scope.
    connect->release();
    for (const int socket : queued) {
        ::close(socket);
    }
    ::close(listener);
}

TEST(TConnect, RefusedConnectFails)
{
    uint16_t port = 0;
    {
        // Borrows a port number that was just free: the inner scope closes the listener again, so
        // the connect finds nobody there.
        Server closed;
        port = closed.port;
    }
    TcpConnection connection(port);
    EXPECT_EQ(connection.recorder.connects, std::vector<int>{ConnectError::Other});
}

}  // namespace

}  // namespace Cloud::Wire::Internal
