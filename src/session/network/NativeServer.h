#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "session/network/NativeNetworkCommand.h"
#include "session/network/NativeSocket.h"
#include "session/network/RelayRoom.h"

namespace Network {

// The TCP relay of the native transport: the sockets around a RelayRoom, which decides what goes
// where. One thread waits on every socket at once and passes each message on as soon as it has
// arrived; while it has no connection it wakes every millisecond and counts an idle pass.
class NativeServer {
public:
    NativeServer() = default;
    ~NativeServer();
    NativeServer(const NativeServer&) = delete;
    NativeServer& operator=(const NativeServer&) = delete;

    // Listens at the dotted address and port (0 picks a free one) and starts the relay thread;
    // false when the port cannot be had. A running server is stopped first.
    bool Listen(uint16_t port, const char* bindAddress, RelayLimits limits = {});
    // Ends the thread and every connection; the server can listen again afterwards.
    void Stop();

    bool IsRunning() const { return running_; }
    uint16_t Port() const { return port_; }
    // Connections admitted and not yet gone.
    size_t ConnectionCount() const { return connectionCount_; }
    // Relay passes made while the server had no connection, over its whole life.
    int IdlePasses() const { return idlePasses_; }

private:
    void RelayLoop();
    // Reads what the connection has for the room; false when the connection has gone.
    bool ReadFrom(int32_t id, const NativeSocket& socket, int64_t now);
    void AcceptWaiting(int64_t now);
    // Sends what the room has for the connection; false when the connection failed.
    bool WriteTo(int32_t id, const NativeSocket& socket);
    // Closes the connections the room has given up on or that have gone.
    void CloseGone(const std::vector<int32_t>& gone);

    NativeSocket listening_;
    int wake_ = -1;  // an event descriptor that Stop signals
    uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<int> idlePasses_{0};
    std::atomic<size_t> connectionCount_{0};
    std::thread relayThread_;

    // Used by the relay thread alone while it runs.
    std::unique_ptr<RelayRoom> room_;
    std::map<int32_t, NativeSocket> sockets_;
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
