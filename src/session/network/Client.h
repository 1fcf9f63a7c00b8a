#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/network/RoomInfo.h"

namespace Network {

// What Client::GetState reports.
enum ClientState : int32_t {
    kStateDisconnected = 0,
    kStateConnecting = 1,
    kStateConnected = 2,  // connected, in no room
    kStateEntering = 3,   // hosting or joining a room
    kStateInRoom = 4,
    kStateLeaving = 5,
};

// The sender of a message when the transport cannot tell who sent it.
inline constexpr int32_t kUnknownSender = -1;

using MemberCallback = std::function<void(int32_t memberId)>;
// One received message, exactly the bytes that were sent, and the member id of its sender (or
// kUnknownSender), so that a session can check that a member speaks only for itself.
using ReceiveCallback = std::function<void(const std::vector<uint8_t>& message, int32_t senderId)>;

// Why a transport's last attempt to connect failed, or its connection ended, as far as it can tell.
struct ConnectionEnd {
    enum class Cause : uint8_t {
        // The transport cannot tell, or nothing has ended.
        Unknown,
        // No service answered at `server`.
        NoAnswer,
        // The service turned the player away or let it go, every place being held.
        Full,
        // The connection was ended; `code` says why.
        Ended,
        // The room service stopped, and ended the connection saying so.
        Stopped,
    };
    Cause cause = Cause::Unknown;
    // The server that was tried or connected, "host:port".
    std::u16string server;
    // The transport's own code of the end, 0 where it has none.
    int32_t code = 0;
    // Where no service answered: the addresses the server's name resolved to that were tried, in
    // the order tried; empty where the transport cannot tell.
    std::vector<std::u16string> tried{};
    // Where no service answered: the server's name resolved to no address at all.
    bool unresolved = false;
};

// How a session reaches the other peers of its room. Every operation is called on one thread (the
// main thread), and the callbacks run on that thread inside Service only.
class Client {
public:
    virtual ~Client() = default;

    virtual void SetName(const std::u16string& name) = 0;
    // Begins connecting; true when an attempt is under way (the state is then connecting until a
    // later Service finds it connected or disconnected).
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    // Creates a room and enters it as its first member (called while connected, in no room).
    virtual bool HostRoom(const std::u16string& roomName) = 0;
    virtual bool JoinRoom(const std::u16string& roomName) = 0;
    // Leaves the room, or the room being entered: the state is leaving (if at all) until the room
    // has let this peer go, then connected, never in the room; nothing of that room reaches the
    // callbacks any more.
    virtual void LeaveRoom() = 0;
    // Whether further peers may enter the room.
    virtual void SetRoomOpen(bool open) = 0;
    // Does the pending work and calls the callbacks: join once per member that enters (this peer
    // included), leave once per member that leaves, receive once per message.
    virtual void Service() = 0;
    // Delivers the bytes as one message to every member of the room, the sender included; one
    // sender's messages arrive complete, once each and in order.
    virtual bool Send(const uint8_t* bytes, int32_t count) = 0;
    // The longest message Send takes, in bytes.
    virtual int32_t GetMaxMessageBytes() const = 0;
    // This peer's member id in its room; already known when the join callback reports this peer.
    virtual int32_t GetOwnId() const = 0;
    // The member id of the room's host, whose messages alone carry the server's commands; known
    // with the own id, -1 before. A transport that cannot tell keeps this default, and its peers
    // then take no server commands at all.
    virtual int32_t GetHostId() const { return -1; }
    virtual int32_t GetState() const = 0;
    virtual const std::vector<RoomInfo>& GetRoomList() const = 0;
    virtual void SetJoinCallback(MemberCallback callback) = 0;
    // A transport that never reports departures keeps this default.
    virtual void SetLeaveCallback(MemberCallback callback) {}
    virtual void SetReceiveCallback(ReceiveCallback callback) = 0;
    // Whether the room's host can let a member go (ReleaseMember); a transport that cannot keeps
    // this default, and its members stay connected whatever the room decides.
    virtual bool CanReleaseMembers() const { return false; }
    // Called by the room's host: ends the member's connection to the room and frees its place. The
    // member may enter again, as a newcomer.
    virtual void ReleaseMember(int32_t memberId) {}
    // The meaning of the mode is the transport's own.
    virtual bool SetMode(int32_t mode) = 0;
    // Why the last connection failed or ended; a transport that cannot tell keeps this default.
    virtual ConnectionEnd GetConnectionEnd() const { return {}; }
};

// The transports CreateNetworkClient makes by number: the native one (loop-back offline), and the
// online one once the online library has installed its maker. Any other number makes none.
enum TransportKind : int32_t { kNativeTransport = 0, kOnlineTransport = 1 };

std::unique_ptr<Client> CreateNetworkClient(int32_t kind);

// The online transport is built above the sessions, so it hands its maker down at start-up.
void SetOnlineClientMaker(std::function<std::unique_ptr<Client>()> maker);

}  // namespace Network
