/*
 * Works out which bytes each connection is owed, without touching a socket or a clock: the caller
 * passes the time in. Arriving bytes go from Receive through the sender's assembler and budgets
 * into the pending buffer of every member, which the caller drains with Pending and then Sent.
 * Giving up a member erases it at once and queues the news for the others, which can put another
 * one over its limit and remove it too. So no reference to a member may be used after GiveUp,
 * Remove or QueueForEach without looking it up again.
 */
#include "session/network/RelayRoom.h"

#include <algorithm>
#include <utility>

namespace Network {

namespace {

constexpr double kMicrosecondsPerSecond = 1e6;

}  // namespace

// Refills for the time passed, caps the result at the burst, then spends. With rate 10, burst 20,
// 5 available and half a second gone, scale 1 gives 10: a request for 12 fails and leaves the 10
// in place. Scale 3 would give 20, and the request would pass.
bool RelayRoom::Budget::Spend(double units, int64_t now, double scale)
{
    // A time earlier than the last one counts as no time passed, so the budget never shrinks
    // through it.
    const double elapsed = static_cast<double>(std::max<int64_t>(now - since, 0)) / kMicrosecondsPerSecond;
    available = std::min(burst * scale, available + rate * scale * elapsed);
    since = now;
    if (available < units) {
        return false;
    }
    available -= units;
    return true;
}

// Both budgets start full, at one member's burst, and arrival counts as the last frame, so the
// silence limit runs from admission.
RelayRoom::Member::Member(const RelayLimits& limits, int64_t now)
    : assembler(limits.maxFrameBytes),
      messages{limits.messagesPerSecond, limits.messageBurst, limits.messageBurst, now},
      bytes{limits.bytesPerSecond, limits.byteBurst, limits.byteBurst, now},
      lastFrame(now),
      admitted(now)
{
}

RelayRoom::RelayRoom(RelayLimits limits) : limits_(limits) {}

int32_t RelayRoom::Admit(int64_t nowMicroseconds)
{
    if (members_.size() >= limits_.maxConnections) {
        return -1;
    }
    // The id is taken only after the room test, so a refused connection uses up no number.
    const int32_t id = nextId_++;
    members_.try_emplace(id, limits_, nowMicroseconds);
    return id;
}

void RelayRoom::Announce()
{
    const std::vector<int32_t> ids = Ids();
    std::vector<int32_t> newcomers;
    // Newcomers are gathered before anything is queued, so they hear of each other too: with 1
    // present and 2 and 3 new, all three members get two records, each listing 1, 2 and 3.
    for (auto& [id, member] : members_) {
        if (!member.announced) {
            newcomers.push_back(id);
            member.announced = true;
        }
    }
    for (auto& [id, member] : members_) {
        for (const int32_t newcomer : newcomers) {
            const NativeCommandList record{std::make_shared<NativeNetworkCommand_AddClient>(id, newcomer, ids)};
            // Queue does not test the backlog limit, so nothing is erased while this loop walks
            // the map.
            Queue(member, MakeFrame(WriteNativeCommands(record)));
        }
    }
}

void RelayRoom::Receive(int32_t id, std::span<const uint8_t> bytes, int64_t nowMicroseconds)
{
    const auto found = members_.find(id);
    if (found == members_.end()) {
        return;
    }
    Member& member = found->second;
    member.assembler.Feed(bytes.data(), bytes.size());
    // Views into the assembler's buffer, which holds still until the next Feed.
    std::vector<std::span<const uint8_t>> relayed;
    std::vector<int32_t> released;
    std::span<const uint8_t> payload;
    const double share = BudgetShare(id);
    while (member.assembler.Next(payload)) {
        // A completed frame counts as a sign of life even if it is empty or its records are
        // dropped below.
        member.lastFrame = nowMicroseconds;
        const auto records = ReadSentRecords(payload.data(), payload.size());
        if (!records) {
            continue;  // a list that does not hold what it claims; the stream itself is sound
        }
        if (id == kHostId) {
            released.insert(released.end(), records->released.begin(), records->released.end());
        }
        for (const std::span<const uint8_t> message : records->messages) {
            if (message.size() > MaxRelayedMessageBytes(limits_.maxFrameBytes)) {
                // Erases the sender, so the return must follow at once; messages and releases
                // collected earlier in this call are dropped with it.
                GiveUp(id, "it sent a message too long to pass on");
                return;
            }
            if (!member.messages.Spend(1, nowMicroseconds, share) ||
                !member.bytes.Spend(static_cast<double>(message.size()), nowMicroseconds, share)) {
                GiveUp(id, "it sends faster than any game does");
                return;
            }
            relayed.push_back(message);
            member.spoke = true;
        }
    }
    // Read before queueing, which may give up the sender and leave the reference dangling; the
    // membership test below has the same reason.
    const bool broken = member.assembler.Broken();
    if (!relayed.empty()) {
        QueueForAll(id, relayed);
    }
    if (broken && members_.contains(id)) {
        GiveUp(id, "its frame length is out of range");
    }
    // Last, as letting a member go may drop the buffer the views point into.
    Release(released);
}

void RelayRoom::Remove(int32_t id)
{
    const auto found = members_.find(id);
    if (found == members_.end()) {
        return;
    }
    // Copied out before the erase. The others were never told of an unannounced member, so they
    // need no notice that it left.
    const bool announced = found->second.announced;
    members_.erase(found);
    if (!announced) {
        return;
    }
    // The record names its recipient, so a new frame is made for each. QueueForEach may come back
    // here for a slow member and overwrite frames_, but only after the outer frames have all been
    // copied; the nesting ends because each round erases a member.
    QueueForEach([this, id](int32_t other) {
        frames_ = MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_RemoveClient>(other, id)}));
        return std::span<const uint8_t>(frames_);
    });
}

void RelayRoom::Expire(int64_t nowMicroseconds)
{
    // Collected first, as GiveUp erases from the map walked here. One give-up may already have
    // removed a later entry, which GiveUp then ignores.
    std::vector<std::pair<int32_t, const char*>> silent;
    for (const auto& [id, member] : members_) {
        if (!member.spoke && nowMicroseconds - member.admitted > limits_.firstMessageMicroseconds) {
            silent.emplace_back(id, "it passed on no message since it came");
        } else if (nowMicroseconds - member.lastFrame > limits_.silenceMicroseconds) {
            silent.emplace_back(id, member.assembler.Holding() ? "it left a frame unfinished for too long"
                                                               : "it sent nothing for too long");
        }
    }
    for (const auto& [id, reason] : silent) {
        GiveUp(id, reason);
    }
}

void RelayRoom::Release(const std::vector<int32_t>& ids)
{
    for (const int32_t id : ids) {
        // The host leaves by closing its connection; a room without it has no one to decide.
        if (id != kHostId) {
            GiveUp(id, "the room's host let it go");
        }
    }
}

// Ids only grow and the map is sorted, so the first entry is the oldest member: among four it gets
// 4.0, the others 1.0. The room must not be empty.
double RelayRoom::BudgetShare(int32_t id) const
{
    // The relay is started by the room's host, which connects to it first.
    return id == members_.begin()->first ? static_cast<double>(members_.size()) : 1.0;
}

// The view holds until the member's buffer changes, through newly queued frames, Sent or its
// removal.
std::span<const uint8_t> RelayRoom::Pending(int32_t id) const
{
    const auto found = members_.find(id);
    if (found == members_.end()) {
        return {};
    }
    const Member& member = found->second;
    return std::span<const uint8_t>(member.pending).subspan(member.sent);
}

void RelayRoom::Sent(int32_t id, size_t count)
{
    const auto found = members_.find(id);
    if (found == members_.end()) {
        return;
    }
    Member& member = found->second;
    member.sent = std::min(member.sent + count, member.pending.size());
    if (member.sent == member.pending.size()) {
        member.pending.clear();
        member.sent = 0;
    } else if (member.sent >= member.pending.size() / 2) {
        // Moving the rest forward waits until at least half is sent, which keeps the copying in
        // proportion to the bytes sent. With 100 pending and 30 sent nothing moves; 25 more make
        // 55, so 45 bytes move to the front.
        member.pending.erase(member.pending.begin(), member.pending.begin() + static_cast<std::ptrdiff_t>(member.sent));
        member.sent = 0;
    }
}

std::vector<std::pair<int32_t, std::string>> RelayRoom::TakeGivenUp() { return std::exchange(givenUp_, {}); }

std::vector<int32_t> RelayRoom::Ids() const
{
    std::vector<int32_t> ids;
    for (const auto& [id, member] : members_) {
        ids.push_back(id);
    }
    return ids;
}

void RelayRoom::AppendRelayedFrames(int32_t sender, std::span<const std::span<const uint8_t>> messages)
{
    // What one connection sent at once goes on as one frame, unless that frame would exceed what
    // receivers accept; then it goes in halves, still in order.
    if (MessageFrameBytes(messages, true) - 4 > limits_.maxFrameBytes && messages.size() > 1) {
        // Five messages split into 2 and 3. The halving ends at a single message, whose size
        // Receive has already checked.
        const size_t middle = messages.size() / 2;
        AppendRelayedFrames(sender, messages.first(middle));
        AppendRelayedFrames(sender, messages.subspan(middle));
        return;
    }
    AppendMessageFrame(frames_, messages, sender);
}

void RelayRoom::QueueForAll(int32_t sender, std::span<const std::span<const uint8_t>> messages)
{
    // Every frame is made before any is queued: queueing may give up the sender, whose buffer
    // holds the messages.
    frames_.clear();
    AppendRelayedFrames(sender, messages);
    QueueForEach([this](int32_t) { return std::span<const uint8_t>(frames_); });
}

void RelayRoom::QueueForEach(const std::function<std::span<const uint8_t>(int32_t id)>& frameFor)
{
    // Removal waits until every member has its frame, since GiveUp changes the map. Only unsent
    // bytes count: 1000 pending with 400 sent is a backlog of 600.
    std::vector<int32_t> behind;
    for (auto& [id, member] : members_) {
        Queue(member, frameFor(id));
        if (member.pending.size() - member.sent > limits_.maxPendingBytes) {
            behind.push_back(id);
        }
    }
    for (const int32_t id : behind) {
        GiveUp(id, "it does not take what is sent to it");
    }
}

void RelayRoom::Queue(Member& member, std::span<const uint8_t> frame)
{
    member.pending.insert(member.pending.end(), frame.begin(), frame.end());
}

// An id no longer in the room is ignored, so a repeated or late request adds no second entry to
// givenUp_.
void RelayRoom::GiveUp(int32_t id, std::string reason)
{
    if (members_.contains(id)) {
        givenUp_.emplace_back(id, std::move(reason));
        Remove(id);
    }
}

}  // namespace Network
