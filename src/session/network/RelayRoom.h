#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Settings.h"
#include "session/network/NativeNetworkCommand.h"

namespace Network {

// What one relay allows its connections; the defaults are the settings'.
struct RelayLimits {
    uint32_t maxFrameBytes = Settings::kMaxFrameBytes;
    size_t maxConnections = Settings::kMaxRelayConnections;
    size_t maxPendingBytes = Settings::kRelayMaxPendingBytes;
    double messagesPerSecond = Settings::kRelayMessagesPerSecond;
    double messageBurst = Settings::kRelayMessageBurst;
    double bytesPerSecond = Settings::kRelayBytesPerSecond;
    double byteBurst = Settings::kRelayByteBurst;
    int64_t silenceMicroseconds = int64_t{Settings::kRelaySilenceMs} * 1000;
    int64_t firstMessageMicroseconds = int64_t{Settings::kRelayFirstMessageMs} * 1000;
};

// The relay's bookkeeping, without its sockets: it numbers the connections 1, 2, 3, ... (never
// reused), tells every connection of each newcomer, and passes every message a connection sends on
// to every connection, the sender included, marked with the sender's id, and tells every connection
// of each one that has gone. A member may send only
// messages: records of any other kind (a join record, a relayed message naming someone else) are
// dropped, so no member can speak for the relay or for another member. A connection that breaks
// the frame format, sends faster than any game does, does not take what is sent to it, or
// completes no frame for too long (silent, or trickling out a frame) is given up. Empty frames
// keep a connection only once it has passed on a message: one that has sent none within the first
// message time of its arrival is given up however many it sends. Who is a member beyond that is the
// room's to decide: the room's host, the first connection, may ask the relay to let any other
// connection go, and the relay then gives it up and frees its place; the same request from anyone
// else is dropped. So connections that only keep themselves alive can hold neither the relay's
// places nor a room waiting for their setups. The oldest member hosts the room: what it sends
// carries what it passes on for the others, so its budget is one member's for each member. Used by
// one thread.
class RelayRoom {
public:
    explicit RelayRoom(RelayLimits limits = {});

    // A new connection, announced by the next Announce; -1 when the room is full.
    int32_t Admit(int64_t nowMicroseconds);
    // Tells every connection of every connection admitted since the last call, newcomers included.
    void Announce();
    // Bytes that arrived from the connection, as recv handed them over. What one call completes
    // goes on to every connection as one frame.
    void Receive(int32_t id, std::span<const uint8_t> bytes, int64_t nowMicroseconds);
    // The connection is gone (the peer closed, or its socket failed); the others are told.
    void Remove(int32_t id);
    // Gives up the connections that have completed no frame for too long, and those that have
    // passed on no message since they came for too long.
    void Expire(int64_t nowMicroseconds);

    // The bytes waiting to be sent to the connection, and how many of them went out.
    std::span<const uint8_t> Pending(int32_t id) const;
    void Sent(int32_t id, size_t count);

    // The connections given up since the last call, each with the reason; they are no longer
    // members, and their sockets are the caller's to close.
    std::vector<std::pair<int32_t, std::string>> TakeGivenUp();

    size_t Count() const { return members_.size(); }
    std::vector<int32_t> Ids() const;

private:
    // Allows `rate` units a second, and up to `burst` at once.
    struct Budget {
        double rate;
        double burst;
        double available;
        int64_t since;

        // `scale` multiplies the rate and the burst.
        bool Spend(double units, int64_t now, double scale);
    };

    struct Member {
        Member(const RelayLimits& limits, int64_t now);

        FrameAssembler assembler;
        Budget messages;
        Budget bytes;
        std::vector<uint8_t> pending;
        size_t sent = 0;  // bytes of pending already sent
        int64_t lastFrame;  // when its last frame completed, or when it was admitted
        int64_t admitted;
        bool announced = false;
        bool spoke = false;  // it has passed on a message
    };

    // The relay is started by the room's host, which connects to it first.
    static constexpr int32_t kHostId = 1;

    // Gives up the connections the host has asked to let go, all but the host's own.
    void Release(const std::vector<int32_t>& ids);
    // How many members' budgets the member's sending may use.
    double BudgetShare(int32_t id) const;
    // Frames the sender's messages (in halves while a frame would exceed the limit) and queues
    // the frames for every connection.
    void QueueForAll(int32_t sender, std::span<const std::span<const uint8_t>> messages);
    void AppendRelayedFrames(int32_t sender, std::span<const std::span<const uint8_t>> messages);
    // Queues a frame of its own for every connection; a connection that falls too far behind is
    // given up.
    void QueueForEach(const std::function<std::span<const uint8_t>(int32_t id)>& frameFor);
    void Queue(Member& member, std::span<const uint8_t> frame);
    void GiveUp(int32_t id, std::string reason);

    RelayLimits limits_;
    int32_t nextId_ = kHostId;
    std::map<int32_t, Member> members_;
    // The frames being queued; kept, so that passing messages on allocates no room for them.
    std::vector<uint8_t> frames_;
    std::vector<std::pair<int32_t, std::string>> givenUp_;
};

}  // namespace Network
