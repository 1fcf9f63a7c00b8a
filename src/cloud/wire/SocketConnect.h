#pragma once

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/WireConnect.h"

namespace Cloud::Wire::Internal {

// A connection over a non-blocking POSIX socket. The host name is resolved on a thread of its
// own, which writes only to the resolution it was given; everything else, taking the resolution
// over and every listener call included, happens in serviceConnection on the owner's thread.
// Every address the name resolves to is tried in the resolver's order until one connects: a
// machine's name on a LAN often resolves to an IPv6 address first, where the service may listen
// on IPv4 alone. The kinds add the socket type, the default port and the receive step.
class SocketConnect : public WireConnect {
public:
    enum State { Closed = 0, Resolving = 1, Resolved = 2, Connecting = 3, Failed = 4, Connected = 5 };
    enum SendState { Idle = 0, Pending = 1, Finished = 2, SendFailed = 3 };

    // Host and port of an address text: "host:port", "[v6]:port" or a host alone (default port).
    // The port is 0 when its text is no number from 1 to 65535.
    struct Address {
        std::string host;
        uint16_t port = 0;
    };
    static Address parseAddress(const std::string& address, uint16_t defaultPort);

    // A connect that has not completed after this long gives its address up (a port whose packets
    // a firewall drops never refuses), as long as a peer waits for an answer.
    static constexpr uint32_t kConnectTimeout = 10000;
    // The addresses of one name that are tried, at most.
    static constexpr size_t kMaxAddresses = 16;

    explicit SocketConnect(WireConnectListener& listener,
                           const Platform::TickClock& clock = Platform::TickClock::system())
        : WireConnect(listener), clock_(clock)
    {}
    ~SocketConnect() override;

    void serviceConnection() override;
    bool startConnection(const Common::JString& address, const Common::JString& applicationID) override;
    void stopConnection() override;
    int sendBuffer(const uint8_t* bytes, int length) override;
    int64_t getBytesSent() const override { return bytesSent_; }
    int64_t getBytesReceived() const override { return bytesReceived_; }
    bool isIPv6() const override { return ipv6_; }
    bool tryNextAddress() override;
    ConnectReport report() const override { return report_; }

    int getError() const { return error_; }
    int getState() const { return state_.load(std::memory_order_acquire); }
    const Address& getAddress() const { return address_; }

protected:
    // One received unit: the bytes (valid until the next receive) and the answer.
    struct Received {
        uint8_t* bytes = nullptr;
        int length = 0;
        int answer = ConnectAnswer::Busy;
    };

    virtual int socketType() const = 0;
    virtual uint16_t getDefaultPort() const = 0;
    // Whether the connect completed; a connect that failed sets the error and the state Failed.
    virtual bool isConnected() = 0;
    virtual Received receive() = 0;
    // Closes the socket, with whatever the kind read from it and has not handed on.
    virtual void closeSocket();

    // One socket send of `length` bytes; `length` becomes what is left.
    int sendBytes(const uint8_t* bytes, int& length);
    // The answer to a receive that failed with `reason` (errno), keeping its error.
    int receiveFailed(int reason);
    void countReceived(int64_t bytes) { bytesReceived_ += bytes; }
    void noteClosedByServer() { report_.closedByServer = true; }
    void setState(State state) { state_.store(state, std::memory_order_release); }

    int socket_ = -1;
    int error_ = ConnectError::None;

private:
    // One address a name resolved to.
    struct Endpoint {
        sockaddr_storage address{};
        socklen_t length = 0;
    };

    // One look-up of a host, shared by the owner and the thread that resolves it. A connection
    // stopped or started again meanwhile drops its share, so a late thread changes nothing of it.
    struct Resolution {
        enum Outcome { Pending = 0, Found = 1, NotFound = 2 };
        explicit Resolution(std::string host) : host(std::move(host)) {}
        const std::string host;
        // Written by the resolving thread before it publishes the outcome.
        std::vector<Endpoint> endpoints;
        std::atomic<int> outcome{Pending};
    };

    static void resolve(const std::shared_ptr<Resolution>& resolution);
    // Takes over a finished look-up: Resolved with its addresses, or Failed.
    void takeResolution();
    // Connects to the current address, or moves on to the next, until one connects (true), one is
    // under way, or none is left (Failed).
    bool connectEndpoints();
    bool connectStep();
    // Gives the current address up: the next one is Resolved, or the connection has Failed.
    void failEndpoint();
    void serviceConnected();
    void reportSend();
    void flushPending();

    std::atomic<int> state_{Closed};
    int sendState_ = Idle;
    Payload pending_;
    int64_t bytesSent_ = 0;
    int64_t bytesReceived_ = 0;
    const Platform::TickClock& clock_;
    std::vector<Endpoint> endpoints_;
    size_t current_ = 0;
    uint32_t connectStart_ = 0;
    bool ipv6_ = false;
    Address address_;
    std::shared_ptr<Resolution> resolution_;
    ConnectReport report_;
};

}  // namespace Cloud::Wire::Internal
