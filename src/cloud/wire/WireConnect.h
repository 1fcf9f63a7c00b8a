#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Cloud::Common {
class JString;
}

namespace Cloud::Wire::Internal {

class WireConnectListener;

// Error codes a connection keeps and passes to its listener.
namespace ConnectError {
inline constexpr int None = 0;
inline constexpr int Other = -1;
// Name resolution, socket creation or the switch to non-blocking failed.
inline constexpr int Setup = 1;
// An empty address or no usable port.
inline constexpr int BadAddress = 14;
inline constexpr int NetworkDown = 534;
inline constexpr int TooLarge = 539;
inline constexpr int Reset = 540;
}  // namespace ConnectError

// Answers of sendBuffer and of a socket's send and receive steps.
namespace ConnectAnswer {
inline constexpr int Done = 0;
inline constexpr int Buffered = 1;
inline constexpr int Busy = 32;
inline constexpr int NoSocket = 10;
inline constexpr int Failed = -1;
inline constexpr int Closed = 540;
}  // namespace ConnectAnswer

// What a connection can tell of its last start, for a player's notice of why it failed.
struct ConnectReport {
    // The addresses its name resolved to that were tried, in the order tried, as numbers.
    std::vector<std::string> tried{};
    // The name resolved to no address, so nothing was tried.
    bool unresolved = false;
    // The server closed the connection (a stream's end), rather than it failing.
    bool closedByServer = false;
};

// The connection under a peer. It is counted: the owner holds one reference, a background step
// (name resolution) another while it runs; the last release destroys it.
class WireConnect {
public:
    explicit WireConnect(WireConnectListener& listener) : listener_(listener) {}
    WireConnect(const WireConnect&) = delete;
    WireConnect& operator=(const WireConnect&) = delete;
    virtual ~WireConnect() = default;

    // Finishes pending work and reports to the listener: the connect result, finished sends,
    // received datagrams.
    virtual void serviceConnection() = 0;
    virtual bool startConnection(const Common::JString& address, const Common::JString& applicationID) = 0;
    virtual void stopConnection() = 0;
    virtual int sendBuffer(const uint8_t* bytes, int length) = 0;
    virtual int64_t getBytesSent() const = 0;
    virtual int64_t getBytesReceived() const = 0;
    virtual bool isIPv6() const = 0;
    // Gives up the address the connection is connected to, which never answered, for the next
    // one its name resolved to: true when there was one, and the connection then connects to it
    // and reports onConnect again. Nothing pending on the old address is reported.
    virtual bool tryNextAddress() { return false; }
    virtual ConnectReport report() const { return {}; }

    WireConnect* retain();
    // Made with MemoryManagement::allocate; destroys itself when the count drops to zero.
    void release();

protected:
    WireConnectListener& listener_;

private:
    std::atomic<uint32_t> references_{1};
};

}  // namespace Cloud::Wire::Internal
