#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "session/network/NativeNetworkCommand.h"
#include "session/network/NativeSocket.h"

namespace Network {

// The TCP relay of the native transport. It numbers the connections it accepts 1, 2, 3, ... (never
// reused), tells every connection of each newcomer, and passes every record a connection sends to
// every connection, the sender included. It is polled: one relay pass a millisecond, in which all
// that one connection sent since the previous pass travels on as one frame.
class NativeServer {
public:
    NativeServer() = default;
    ~NativeServer();
    NativeServer(const NativeServer&) = delete;
    NativeServer& operator=(const NativeServer&) = delete;

    // Listens at the dotted address and port (0 picks a free one) and starts the accept and relay
    // threads; false when the port cannot be had. A running server is stopped first.
    bool Listen(uint16_t port, const char* bindAddress);
    // Ends both threads and every connection; the server can listen again afterwards.
    void Stop();

    bool IsRunning() const { return running_; }
    uint16_t Port() const { return port_; }
    // Connections admitted by a relay pass and not yet removed by one.
    size_t ConnectionCount();
    // Relay passes made while the server had no connection, over its whole life.
    int IdlePasses() const { return idlePasses_; }

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;
    struct Outgoing {
        int32_t connectionId;
        std::shared_ptr<const std::vector<uint8_t>> frame;
    };

    void AcceptLoop();
    void RelayLoop();
    void ReceiveLoop(Connection& connection);

    // The steps of one relay pass. The first removes the closed connections (returning them, to be
    // destroyed once no lock is held) and admits the newcomers, announcing them.
    std::vector<ConnectionPtr> AdmitAndRemove();
    void FanOutReceived();
    void SendOutgoing();

    // Frames the list as one or more frames within the frame limit and queues each for every
    // connection. Relay thread only.
    void QueueForAll(const NativeCommandList& commands);
    // Shuts the connection's socket down once; the caller holds the connections lock.
    void CloseLocked(Connection& connection);

    NativeSocket listening_;
    uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<int> idlePasses_{0};
    int32_t nextConnectionId_ = 1;
    std::thread acceptThread_;
    std::thread relayThread_;

    // Guards the three sets below and the closing of every connection's socket.
    std::mutex connectionsLock_;
    std::map<int32_t, ConnectionPtr> connections_;
    std::vector<ConnectionPtr> newConnections_;
    std::set<int32_t> closedIds_;

    // Used by the relay thread alone.
    std::vector<Outgoing> outgoing_;
};

// Relays that hosting clients start run on their own and end after a long idle time. The keeper
// owns them, so that whatever still runs can be stopped before the process ends.
class RelayKeeper {
public:
    // Starts a relay at the dotted address and port that ends after more than idlePassLimit idle
    // passes; false when it cannot listen.
    static bool Start(uint16_t port, const char* bindAddress, int idlePassLimit);
    // Stops every relay still running and waits for it.
    static void StopAll();
    static size_t RunningCount();
};

}  // namespace Network
