/*
 * Carries bytes between TCP sockets and a RelayRoom on a single relay thread. Each pass of the
 * loop polls, reads into the room, closes what has gone, accepts newcomers, lets the room expire
 * connections and writes out what it has pending. sockets_ and room_ have no lock: the relay
 * thread owns them while it runs, and Stop touches them only after joining it. RelayKeeper keeps
 * started servers alive beyond the call that started them, each with a second thread that stops it
 * after enough idle passes.
 */
#include "session/network/NativeServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <list>
#include <mutex>

#include "Settings.h"
#include "session/network/NativeSocket.h"

namespace Network {

namespace {

constexpr auto kPassPause = std::chrono::milliseconds(1);
// The poll timeout without connections. Each such pass adds one to idlePasses_, so an idle limit
// of 5000 comes to about five seconds.
constexpr int kIdlePassMs = 1;
// How long a pass with connections waits for something to happen, so that silent connections are
// noticed even when nothing else moves.
constexpr int kBusyPassMs = 250;
// What one pass reads from one connection at most, so that a connection that never stops sending
// cannot keep the others waiting.
constexpr size_t kReadPerPass = 4 * kReceiveChunkBytes;

// The steady clock does not jump when the system time is set, so the ages the room works out from
// it stay right.
int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

NativeServer::~NativeServer() { Stop(); }

bool NativeServer::Listen(uint16_t port, const char* bindAddress, RelayLimits limits)
{
    Stop();
    listening_ = NativeSocket::Listen(bindAddress, port, Settings::kRelayListenBacklog);
    // AcceptWaiting accepts until nothing is left, which on a blocking listener would hang the
    // relay thread.
    if (!listening_.IsOpen() || !listening_.SetNonBlocking()) {
        listening_ = NativeSocket();
        return false;
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        listening_ = NativeSocket();
        return false;
    }
    port_ = listening_.LocalPort();
    room_ = std::make_unique<RelayRoom>(limits);
    // Set before the thread starts, since the loop would otherwise find false and end at once.
    running_ = true;
    relayThread_ = std::thread(&NativeServer::RelayLoop, this);
    return true;
}

void NativeServer::Stop()
{
    // The exchange lets one caller do the shutdown; another one returns at once, perhaps before
    // the first has finished.
    if (!running_.exchange(false)) {
        return;
    }
    const uint64_t one = 1;
    // Makes wake_ readable, so that poll returns now and not after up to 250 ms. A failed write
    // only costs that wait, as the loop tests running_ on every pass.
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    // Must come before the lines below, because the loop uses the sockets, the room and both
    // descriptors.
    relayThread_.join();
    sockets_.clear();
    room_.reset();
    connectionCount_ = 0;
    listening_ = NativeSocket();
    close(wake_);
    wake_ = -1;
}

void NativeServer::RelayLoop()
{
    std::vector<pollfd> waiting;
    std::vector<int32_t> ids;
    while (running_) {
        // Entries 0 and 1 are fixed, so the connection ids[i] is found at waiting[i + 2].
        waiting.assign({{wake_, POLLIN, 0}, {listening_.Descriptor(), POLLIN, 0}});
        ids.clear();
        for (const auto& [id, socket] : sockets_) {
            // Writability is asked for only with output pending; a socket with room to send would
            // otherwise end every poll at once and keep the loop spinning.
            const short events = room_->Pending(id).empty() ? POLLIN : POLLIN | POLLOUT;
            waiting.push_back({socket.Descriptor(), events, 0});
            ids.push_back(id);
        }
        const bool idle = sockets_.empty();
        if (poll(waiting.data(), waiting.size(), idle ? kIdlePassMs : kBusyPassMs) < 0 && errno != EINTR) {
            break;
        }
        if (idle) {
            ++idlePasses_;
        }
        const int64_t now = NowMicroseconds();
        std::vector<int32_t> gone;
        // Departures first, so that no join record lists a member that is already gone.
        for (size_t i = 0; i < ids.size(); ++i) {
            // poll reports errors and hang-ups unasked, so any event leads to a read, which is
            // where a lost connection shows.
            if (waiting[i + 2].revents != 0 && !ReadFrom(ids[i], sockets_.at(ids[i]), now)) {
                gone.push_back(ids[i]);
            }
        }
        CloseGone(gone);
        if (waiting[1].revents != 0) {
            AcceptWaiting(now);
        }
        room_->Expire(now);
        gone.clear();
        for (const auto& [id, socket] : sockets_) {
            if (!WriteTo(id, socket)) {
                // Collected and closed after the loop, because erasing from sockets_ here would
                // invalidate the iteration.
                gone.push_back(id);
            }
        }
        CloseGone(gone);
        connectionCount_ = sockets_.size();
    }
}

// Returns false once the connection has ended or failed, after taking it out of the room; the
// caller then closes the socket. Data left when the pass limit is reached makes the next poll
// return at once.
bool NativeServer::ReadFrom(int32_t id, const NativeSocket& socket, int64_t now)
{
    uint8_t chunk[kReceiveChunkBytes];
    for (size_t read = 0; read < kReadPerPass;) {
        const ssize_t received = socket.ReceiveSome(chunk, sizeof chunk);
        if (received < 0) {
            room_->Remove(id);
            return false;
        }
        // Nothing more is waiting for now; the connection is still open.
        if (received == 0) {
            break;
        }
        room_->Receive(id, std::span<const uint8_t>(chunk, static_cast<size_t>(received)), now);
        read += static_cast<size_t>(received);
    }
    return true;
}

void NativeServer::AcceptWaiting(int64_t now)
{
    for (NativeSocket socket = listening_.Accept(); socket.IsOpen(); socket = listening_.Accept()) {
        const int32_t id = room_->Admit(now);
        if (id < 0) {
            continue;  // refused: the socket closes here
        }
        sockets_.emplace(id, std::move(socket));
    }
    // Called once for the whole batch, when every admitted socket is already in sockets_.
    room_->Announce();
}

bool NativeServer::WriteTo(int32_t id, const NativeSocket& socket)
{
    for (std::span<const uint8_t> pending = room_->Pending(id); !pending.empty(); pending = room_->Pending(id)) {
        const ssize_t sent = socket.SendSome(pending.data(), pending.size());
        if (sent < 0) {
            room_->Remove(id);
            return false;
        }
        // The socket takes no more for now; the rest stays pending, and the next pass asks poll
        // for POLLOUT.
        if (sent == 0) {
            break;
        }
        room_->Sent(id, static_cast<size_t>(sent));
    }
    return true;
}

// Closes the connections that the room gave up on and those whose read or write failed. An id in
// both lists does no harm, as erasing a missing key does nothing.
void NativeServer::CloseGone(const std::vector<int32_t>& gone)
{
    for (const auto& [id, reason] : room_->TakeGivenUp()) {
        std::fprintf(stderr, "Relay: connection %d dropped: %s\n", id, reason.c_str());
        sockets_.erase(id);
    }
    for (const int32_t id : gone) {
        sockets_.erase(id);
    }
}

namespace {

struct KeptRelay {
    std::unique_ptr<NativeServer> server;
    std::jthread lifetime;  // declared last: stopped and joined before the server goes
};

struct Keeper {
    std::mutex lock;
    std::list<KeptRelay> relays;
};

// Built on first use and destroyed at program exit, which stops the relays still kept.
Keeper& TheKeeper()
{
    static Keeper keeper;
    return keeper;
}

}  // namespace

bool RelayKeeper::Start(uint16_t port, const char* bindAddress, int idlePassLimit)
{
    auto server = std::make_unique<NativeServer>();
    if (!server->Listen(port, bindAddress)) {
        return false;
    }
    // Stays valid when the unique_ptr moves into the list, since the server itself does not move.
    NativeServer* relay = server.get();
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.lock);
    // A relay that no longer counts as running may still be inside Stop on its lifetime thread;
    // removing it joins that thread before the server is destroyed.
    keeper.relays.remove_if([](const KeptRelay& kept) { return !kept.server->IsRunning(); });
    keeper.relays.push_back({std::move(server), std::jthread([relay, idlePassLimit](std::stop_token stop) {
                                 // With a limit of 0 the relay ends after its first idle pass. The
                                 // loop does not reset the count when somebody connects, so idle
                                 // passes before and after a connection add up.
                                 while (!stop.stop_requested() && relay->IdlePasses() <= idlePassLimit) {
                                     std::this_thread::sleep_for(kPassPause);
                                 }
                                 relay->Stop();
                             })});
    return true;
}

void RelayKeeper::StopAll()
{
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.lock);
    // Destroying each entry requests its thread to stop and joins it. This cannot deadlock,
    // because the lifetime threads never take the keeper's lock.
    keeper.relays.clear();
}

size_t RelayKeeper::RunningCount()
{
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.lock);
    size_t running = 0;
    // Relays that ended by themselves stay in the list until the next Start or StopAll, so the
    // list's size would count too many.
    for (const KeptRelay& kept : keeper.relays) {
        running += kept.server->IsRunning() ? 1 : 0;
    }
    return running;
}

}  // namespace Network
