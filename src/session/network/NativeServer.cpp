#include "session/network/NativeServer.h"

#include <chrono>
#include <list>

#include "session/Settings.h"

namespace Network {

namespace {

constexpr auto kPassPause = std::chrono::milliseconds(1);
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(10);

}  // namespace

struct NativeServer::Connection {
    Connection(int32_t id, NativeSocket socket) : id(id), socket(std::move(socket)) {}
    // The receive thread has been woken by then (the socket is shut down); the descriptor closes
    // only after it has ended.
    ~Connection()
    {
        if (receiver.joinable()) {
            receiver.join();
        }
    }

    const int32_t id;
    NativeSocket socket;
    bool open = true;  // guarded by the server's connections lock
    std::mutex lock;
    NativeCommandList received;  // guarded by lock
    std::thread receiver;
};

NativeServer::~NativeServer() { Stop(); }

bool NativeServer::Listen(uint16_t port, const char* bindAddress)
{
    Stop();
    listening_ = NativeSocket::Listen(bindAddress, port, Settings::kRelayListenBacklog);
    if (!listening_.IsOpen()) {
        return false;
    }
    port_ = listening_.LocalPort();
    running_ = true;
    acceptThread_ = std::thread(&NativeServer::AcceptLoop, this);
    relayThread_ = std::thread(&NativeServer::RelayLoop, this);
    return true;
}

void NativeServer::Stop()
{
    if (!running_.exchange(false)) {
        return;
    }
    listening_.Shutdown();
    acceptThread_.join();
    relayThread_.join();
    std::vector<ConnectionPtr> ended;
    {
        std::lock_guard lock(connectionsLock_);
        for (auto& [id, connection] : connections_) {
            ended.push_back(connection);
        }
        ended.insert(ended.end(), newConnections_.begin(), newConnections_.end());
        for (const ConnectionPtr& connection : ended) {
            CloseLocked(*connection);
        }
        connections_.clear();
        newConnections_.clear();
        closedIds_.clear();
    }
    outgoing_.clear();
    ended.clear();
    listening_ = NativeSocket();
}

void NativeServer::AcceptLoop()
{
    while (running_) {
        NativeSocket socket = listening_.Accept(Settings::kRelaySendTimeoutMs);
        if (!socket.IsOpen()) {
            // Stop shut the listening socket down, or the process is out of descriptors for now.
            std::this_thread::sleep_for(kAcceptRetryPause);
            continue;
        }
        std::lock_guard lock(connectionsLock_);
        if (connections_.size() + newConnections_.size() >= Settings::kMaxRelayConnections) {
            continue;  // refused: the socket closes here
        }
        auto connection = std::make_shared<Connection>(nextConnectionId_++, std::move(socket));
        connection->receiver = std::thread(&NativeServer::ReceiveLoop, this, std::ref(*connection));
        newConnections_.push_back(std::move(connection));
    }
}

void NativeServer::ReceiveLoop(Connection& connection)
{
    ReceiveNativeCommands(connection.socket, Settings::kMaxFrameBytes, [&](NativeCommandList&& commands) {
        std::lock_guard lock(connection.lock);
        connection.received.insert(connection.received.end(), commands.begin(), commands.end());
    });
    std::lock_guard lock(connectionsLock_);
    closedIds_.insert(connection.id);
    CloseLocked(connection);
}

void NativeServer::RelayLoop()
{
    while (running_) {
        std::vector<ConnectionPtr> removed = AdmitAndRemove();
        FanOutReceived();
        SendOutgoing();
        removed.clear();
        {
            std::lock_guard lock(connectionsLock_);
            if (connections_.empty()) {
                ++idlePasses_;
            }
        }
        std::this_thread::sleep_for(kPassPause);
    }
}

std::vector<NativeServer::ConnectionPtr> NativeServer::AdmitAndRemove()
{
    std::lock_guard lock(connectionsLock_);
    // Closed connections go first, so that no join record lists a member that is already gone.
    std::vector<ConnectionPtr> removed;
    for (int32_t id : closedIds_) {
        if (auto found = connections_.find(id); found != connections_.end()) {
            removed.push_back(std::move(found->second));
            connections_.erase(found);
        }
    }
    closedIds_.clear();
    if (newConnections_.empty()) {
        return removed;
    }
    for (const ConnectionPtr& connection : newConnections_) {
        connections_.emplace(connection->id, connection);
    }
    std::vector<int32_t> memberIds;
    for (const auto& [id, connection] : connections_) {
        memberIds.push_back(id);
    }
    for (const auto& [id, connection] : connections_) {
        for (const ConnectionPtr& newcomer : newConnections_) {
            NativeCommandList record{std::make_shared<NativeNetworkCommand_AddClient>(id, newcomer->id, memberIds)};
            outgoing_.push_back({id, std::make_shared<const std::vector<uint8_t>>(MakeFrame(WriteNativeCommands(record)))});
        }
    }
    newConnections_.clear();
    return removed;
}

void NativeServer::FanOutReceived()
{
    std::lock_guard lock(connectionsLock_);
    for (const auto& [id, connection] : connections_) {
        NativeCommandList taken;
        {
            std::lock_guard connectionLock(connection->lock);
            taken.swap(connection->received);
        }
        if (!taken.empty()) {
            QueueForAll(taken);
        }
    }
}

void NativeServer::QueueForAll(const NativeCommandList& commands)
{
    auto frame = std::make_shared<const std::vector<uint8_t>>(MakeFrame(WriteNativeCommands(commands)));
    // What one connection sent in one pass goes on as one frame, unless that frame would exceed
    // what receivers accept; then it goes in halves, still in order.
    if (frame->size() - 4 > Settings::kMaxFrameBytes && commands.size() > 1) {
        const auto middle = commands.begin() + static_cast<std::ptrdiff_t>(commands.size() / 2);
        QueueForAll(NativeCommandList(commands.begin(), middle));
        QueueForAll(NativeCommandList(middle, commands.end()));
        return;
    }
    for (const auto& [id, connection] : connections_) {
        outgoing_.push_back({id, frame});
    }
}

void NativeServer::SendOutgoing()
{
    std::lock_guard lock(connectionsLock_);
    for (const Outgoing& entry : outgoing_) {
        const auto found = connections_.find(entry.connectionId);
        if (found == connections_.end() || !found->second->open) {
            continue;
        }
        if (!found->second->socket.Send(*entry.frame)) {
            CloseLocked(*found->second);
            closedIds_.insert(entry.connectionId);
        }
    }
    outgoing_.clear();
}

size_t NativeServer::ConnectionCount()
{
    std::lock_guard lock(connectionsLock_);
    return connections_.size();
}

void NativeServer::CloseLocked(Connection& connection)
{
    if (connection.open) {
        connection.open = false;
        connection.socket.Shutdown();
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
    NativeServer* relay = server.get();
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.lock);
    keeper.relays.remove_if([](const KeptRelay& kept) { return !kept.server->IsRunning(); });
    keeper.relays.push_back({std::move(server), std::jthread([relay, idlePassLimit](std::stop_token stop) {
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
    keeper.relays.clear();
}

size_t RelayKeeper::RunningCount()
{
    Keeper& keeper = TheKeeper();
    std::lock_guard lock(keeper.lock);
    size_t running = 0;
    for (const KeptRelay& kept : keeper.relays) {
        running += kept.server->IsRunning() ? 1 : 0;
    }
    return running;
}

}  // namespace Network
