#pragma once

#include <sys/eventfd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "cloud/platform/TickClock.h"
#include "roomserver/GameServer.h"
#include "roomserver/LinkPlaces.h"
#include "roomserver/MasterServer.h"
#include "roomserver/NameServer.h"
#include "roomserver/Protocol.h"
#include "roomserver/Secrets.h"
#include "roomserver/ServerPort.h"
#include "roomserver/ServiceTime.h"
#include "roomserver/Sessions.h"

namespace RoomServer {

// A room service for tests and play on one machine (on 127.0.0.1, the default) or on a LAN: a name
// server that lists the
// regions and authenticates, handing out a secret; a master server with the lobby's room list
// where rooms are created and joined; a game server where the players of a room meet, relay
// their events and change properties. Each listens on a UDP and a TCP port of the address given:
// free ports chosen when the service is made, or the name server's port given, over both
// transports, and the master and game servers' the two above it. Each client is handed the
// servers' addresses as it can reach them (see ServerPort::addressFor). It runs when stepped, or on a thread of its own
// between start and stop.
class RoomService {
public:
    using Role = ServerRole;

    // The regions the name server lists, all served by the one master server.
    static constexpr const auto& kRegions = NameServer::kRegions;

    explicit RoomService(const Cloud::Platform::TickClock& clock = Cloud::Platform::TickClock::system(),
                         const Listening& listening = {});
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;
    ~RoomService();

    // Whether every port could be opened.
    bool valid() const;
    // "host:port" of a server over a transport, as a client on this machine connects to it.
    std::string address(Role role, ClientLink::Transport transport) const;

    // Takes what arrived on every port, answers it and sends what is due. Not while started.
    void step();
    // Steps on a thread of its own until stop (or destruction), which ends every link telling its
    // client that the service stopped.
    void start();
    void stop();

    // Whether the name server gives a UDP client datagram keys with its secret, as the hosted
    // service does for an application that asks for datagram encryption: the client's datagrams
    // to the master and game servers then travel encrypted and authenticated, and only a client
    // that holds the keys beside the secret may take the place of a player whose link went
    // silent. On unless set off; set before start.
    void setDatagramEncryption(bool offered) { nameServer_.setDatagramEncryption(offered); }
    // Lets a test see and change the datagrams the service sends, as someone on the path could;
    // set before start. The filter of one server sees only what that server sends.
    void setDatagramFilter(const ServerPort::DatagramFilter& filter);
    void setDatagramFilter(Role role, const ServerPort::DatagramFilter& filter)
    {
        port(role).setDatagramFilter(filter);
    }

    // Raises this process's soft limit of open files to its hard one: each TCP client holds a
    // descriptor, and a service (or a test of it) for thousands needs more than the usual 1,024.
    static void raiseDescriptorLimit();

    // Writes a line for each link that ends, with its reason, to the log; set before start.
    void logEnds(LinkEnds::Log log) { ends_.setLog(std::move(log)); }
    // How many links ended for each reason. Not while started.
    const LinkEnds& ends() const { return ends_; }

    size_t roomCount() const { return gameServer_.rooms().size(); }
    size_t linkCount() const;
    // The encrypted datagrams of every server's UDP links. Not while started.
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts encryptedCounts() const;

    // A message from a client of one of the servers; the ports hand each on whole.
    void handle(Role role, ClientLink& link, const uint8_t* bytes, size_t length);
    // The client is gone: it leaves its room, and what the service knew of it is dropped.
    void forget(ClientLink& link);

private:
    // A step of every port that sweeps one part of the links that have nothing waiting; reads only
    // what the last wait found readable.
    void step(size_t part);
    // Takes new datagrams and bytes on every port and relays them, between steps; reads only what
    // the last wait found readable.
    void relay();
    // Whether no port has anything queued or in flight, and no request is held back.
    bool idle() const;
    // Until a datagram, a connection or a client's bytes arrive on a port, or the time comes; notes
    // which ports' handles are readable.
    void awaitWork(std::chrono::steady_clock::time_point until);
    // Returns freed memory to the system once many links have gone since it last did.
    void giveMemoryBack();
    void keepTime();

    // Answers one message of the client within its budgets: dropped when it does not read, or
    // routed to the server of its role.
    void serve(Role role, ClientLink& link, Session& session, const uint8_t* bytes, size_t length);
    // Serves the requests held back for budgets that have refilled since.
    void releaseHeld();
    // Tells the link's place how far the client got: talking, logged in, in the lobby, alone in a
    // room or playing.
    void settle(ClientLink& link);

    struct Route {
        Role role;
        uint8_t code;
        bool needsAuthentication;
        void (*handler)(RoomService& service, Context& context);
    };
    static const Route kRoutes[];

    ServerPort& port(Role role);
    const ServerPort& port(Role role) const;

    // Before the ports, whose links they seat and lend to.
    LinkPlaces places_;
    ReadBudget readBudget_;
    UnreadBound unreadBound_;
    LinkEnds ends_;
    ServerPort name_;
    ServerPort master_;
    ServerPort game_;
    Sessions sessions_;
    ServiceTime time_;
    Secrets secrets_;
    NameServer nameServer_;
    // Before the game server, which announces its rooms in the master server's lobby.
    MasterServer masterServer_;
    GameServer gameServer_;
    // How often a started service steps its links while anything is queued or in flight: a step
    // accepts connections, retries what a link held back and sweeps one part of the links for
    // their resends and silences (a resend waits a hundred milliseconds or more anyway, and with a
    // thousand links a sweep every millisecond was most of what an otherwise idle service did).
    // What arrives is taken and relayed as soon as it does, between steps. With nothing queued
    // or in flight the service only waits on its sockets, stepping seldom, for the silences.
    static constexpr std::chrono::milliseconds kStepPeriod{1};
    static constexpr std::chrono::milliseconds kIdleStepPeriod{100};
    static constexpr std::chrono::milliseconds kSweepPeriod{10};
    static constexpr size_t kSweepParts = kSweepPeriod / kStepPeriod;
    // Between busy wakes the service pauses, so that a busy moment's datagrams are taken a batch
    // per wake. The pause is kept short: on a virtual machine a core left idle for a fifth of a
    // millisecond or more can take milliseconds to run again, which put the relay's slowest
    // percent at 500 rooms past 5 ms; a twentieth costs a few percent more CPU.
    static constexpr std::chrono::microseconds kRelayPause{50};
    static constexpr size_t kLinksBeforeTrim = 1024;
    size_t linksAtTrim_ = 0;

    // What the thread's last wait found readable on the name, master and game servers' ports.
    std::array<Arrivals, 3> arrivals_{};

    // Wakes the thread's wait when the service stops.
    int wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace RoomServer
