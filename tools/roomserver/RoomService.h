#pragma once

#include <sys/eventfd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/PayloadEncryptor.h"
#include "roomserver/RequestCodec.h"
#include "roomserver/Room.h"
#include "roomserver/ServerPort.h"

namespace RoomServer {

// What the service answers when it refuses a request (0 is success).
namespace ReturnCode {
inline constexpr int16_t Ok = 0;
inline constexpr int16_t UnknownOperation = 1;
inline constexpr int16_t MissingParameter = 2;
inline constexpr int16_t NotAuthenticated = 3;
inline constexpr int16_t InvalidSecret = 4;
inline constexpr int16_t UnknownRegion = 5;
inline constexpr int16_t RoomExists = 6;
inline constexpr int16_t RoomNotFound = 7;
inline constexpr int16_t RoomClosed = 8;
inline constexpr int16_t RoomFull = 9;
inline constexpr int16_t NotInRoom = 10;
inline constexpr int16_t PropertiesDiffer = 11;
inline constexpr int16_t KeyExchangeFailed = 12;
inline constexpr int16_t AlreadyInRoom = 13;
inline constexpr int16_t NotAllowed = 14;
inline constexpr int16_t LimitReached = 15;
inline constexpr int16_t ReservedEventCode = 16;
}  // namespace ReturnCode

// What one client may ask of the service: requests a second and at once; bytes a second and at
// once, counting both what it sends and what its requests make the service send (answers, and
// events and lobby updates to every receiver); and entries in a room's or a player's property
// table. A game asks a few requests a second, sends some kilobytes a second with the odd message
// of up to a megabyte, and keeps a dozen properties.
namespace ClientLimit {
inline constexpr double RequestsPerSecond = 300;
inline constexpr double RequestBurst = 300;
inline constexpr double BytesPerSecond = 1 << 20;
inline constexpr double ByteBurst = 2 << 20;
inline constexpr unsigned Properties = 1000;
}  // namespace ClientLimit

// A room service on 127.0.0.1 for tests and play on one machine: a name server that lists the
// regions and authenticates, handing out a secret; a master server with the lobby's room list
// where rooms are created and joined; a game server where the players of a room meet, relay
// their events and change properties. Each listens on a free UDP and a free TCP port, chosen when
// the service is made. It runs when stepped, or on a thread of its own between start and stop.
class RoomService {
public:
    enum class Role { Name, Master, Game };

    // The regions the name server lists, all served by the one master server.
    static constexpr const char16_t* kRegions[] = {u"eu", u"us", u"usw", u"asia", u"jp", u"lan"};

    explicit RoomService(const Cloud::Platform::TickClock& clock = Cloud::Platform::TickClock::system());
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;
    ~RoomService();

    // Whether every port could be opened.
    bool valid() const;
    // "127.0.0.1:port" of a server over a transport.
    std::string address(Role role, ClientLink::Transport transport) const;

    // Takes what arrived on every port, answers it and sends what is due. Not while started.
    void step();
    // Steps on a thread of its own until stop (or destruction).
    void start();
    void stop();

    // Whether the name server gives a UDP client datagram keys with its secret, as the hosted
    // service does for an application that asks for datagram encryption: the client's datagrams
    // to the master and game servers then travel encrypted and authenticated. Off unless set;
    // set before start.
    void setDatagramEncryption(bool offered) { datagramEncryption_ = offered; }
    // Lets a test see and change the datagrams the service sends, as someone on the path could;
    // set before start.
    void setDatagramFilter(const ServerPort::DatagramFilter& filter);

    // Raises this process's soft limit of open files to its hard one: each TCP client holds a
    // descriptor, and a service (or a test of it) for thousands needs more than the usual 1,024.
    static void raiseDescriptorLimit();

    size_t roomCount() const { return rooms_.size(); }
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
    // Whether no port has anything queued or in flight.
    bool idle() const;
    // Until a datagram, a connection or a client's bytes arrive on a port, or the time comes; notes
    // which ports' handles are readable.
    void awaitWork(std::chrono::steady_clock::time_point until);
    // Returns freed memory to the system once many links have gone since it last did.
    void giveMemoryBack();

    // The key a client agreed on and the cipher over it; the key is wiped when the client goes.
    struct SessionKey {
        SessionKey() = default;
        SessionKey(const SessionKey&) = delete;
        SessionKey& operator=(const SessionKey&) = delete;
        ~SessionKey();

        Cloud::Wire::Internal::KeyExchange::Key key{};
        Cloud::Wire::Internal::PayloadEncryptor cipher{key.data()};
    };
    // The keys of datagram encryption that went out with a secret; wiped with the service.
    struct DatagramKeys {
        DatagramKeys() = default;
        DatagramKeys(const DatagramKeys&) = delete;
        DatagramKeys& operator=(const DatagramKeys&) = delete;
        ~DatagramKeys();

        std::array<uint8_t, 32> secret{};
        std::array<uint8_t, 32> hmacSecret{};
    };
    struct Session {
        bool authenticated = false;
        bool inLobby = false;
        // The room the client is in: rooms stay where the map put them and go only when their
        // last player left.
        Room* room = nullptr;
        int number = 0;
        std::unique_ptr<SessionKey> key;
        std::string secret;  // the one it logged in with, if any
        // What its budgets hold; the byte budget may fall below zero by what its last request
        // made the service send, and then holds the next requests back until it is repaid.
        double requests = ClientLimit::RequestBurst;
        double bytes = ClientLimit::ByteBurst;
        uint32_t lastRequest = 0;

        const Cloud::Wire::Internal::PayloadCipher* cipher() const { return key ? &key->cipher : nullptr; }
    };
    // The request being answered, with what answering it needs.
    struct Context {
        Role role;
        ClientLink& link;
        Session& session;
        const Cloud::Wire::OperationRequest& request;
        bool encrypted;
    };
    using Handler = void (RoomService::*)(Context& context);
    struct Route {
        Role role;
        uint8_t code;
        bool needsAuthentication;
        Handler handler;
    };
    static const Route kRoutes[];

    ServerPort& port(Role role);
    const ServerPort& port(Role role) const;
    // Answers one message of the client: refused for its budgets, dropped when it does not read,
    // or routed to the handler of its operation.
    void serve(Role role, ClientLink& link, Session& session, const uint8_t* bytes, size_t length);
    void respond(Context& context, Cloud::Wire::OperationResponse response);
    void refuse(Context& context, int16_t returnCode, const char16_t* message);
    // Whether the client's budgets hold one more request of that many bytes; spends them if so.
    bool spendRequest(Session& session, size_t length);
    // Sends the message, charged to the client whose request is being answered.
    void sendTo(ClientLink& link, const Bytes& message);
    // Another connection that logged in with the secret and is in a room, if any.
    ClientLink* roomLinkWithSecret(const ClientLink& link, const std::string& secret) const;
    // Whether a client may keep a table of that size; answers the refusal when not.
    bool withinPropertyLimit(Context& context, const Cloud::Common::Hashtable& table);
    // The event goes to every player of the room that `receives`, encoded once for all of them.
    void sendToPlayers(const Room& room, const Cloud::Wire::EventData& event, const std::function<bool(const Room::Player&)>& receives);

    void exchangeKeys(Context& context);
    void listRegions(Context& context);
    void authenticate(Context& context);
    void joinLobby(Context& context);
    void leaveLobby(Context& context);
    void reserveRoom(Context& context);
    void createRoom(Context& context);
    void joinRoom(Context& context);
    void raiseEvent(Context& context);
    void setProperties(Context& context);
    void leaveRoom(Context& context);

    // Whether the client is in no room; answers the refusal when it is.
    bool outsideRooms(Context& context);
    // Whether a room of that name may be joined; answers the refusal when not.
    bool admits(Context& context, const Room* room);
    void enter(Context& context, Room& room);
    void removePlayer(Session& session);
    Room* findRoom(const Cloud::Common::JString& name);
    std::string issueSecret();
    void expireSecrets();
    // Draws datagram keys for a new secret and adds them to the name server's answer.
    void offerDatagramKeys(const std::string& secret, Cloud::Wire::OperationResponse& response);
    // Turns datagram encryption on for a client that authenticates with a secret that has keys.
    void encryptWithKeysOf(Context& context, const Cloud::Common::JString& secret);
    // Tells every client in the lobby what became of the room.
    void announce(const Room& room, bool removed);

    const Cloud::Platform::TickClock& clock_;
    ServerPort name_;
    ServerPort master_;
    ServerPort game_;
    std::map<ClientLink*, Session> sessions_;
    // The client whose request is being answered: what the service sends meanwhile is charged to it.
    Session* payer_ = nullptr;
    std::map<std::u16string, Room> rooms_;
    // Each secret issued with when it was last issued or held by a client; one held by none for
    // long is forgotten, the longest unused first once there are too many, so that a client
    // logging in again and again does not fill the service.
    std::unordered_map<std::string, uint32_t> secrets_;
    uint32_t lastSecretSweep_ = 0;
    static constexpr uint32_t kSecretSweepPeriod = 1000;
    static constexpr uint32_t kSecretLifetime = 5 * 60 * 1000;
    static constexpr size_t kMaxSecrets = 1 << 16;
    std::map<std::string, DatagramKeys> datagramKeys_;
    bool datagramEncryption_ = false;
    // The lobby's room list event as the lobby's clients receive it; empty when a room changed
    // since it was made.
    Bytes lobbyList_;
    int lastGeneratedName_ = 0;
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
