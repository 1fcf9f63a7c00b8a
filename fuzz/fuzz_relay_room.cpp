// The relay while it forwards: connections enter, send messages, forged join records, messages in
// another's name, requests to let a member go and raw bytes, in pieces of any size, fast or slow,
// read what is sent to them in pieces, and leave. Whatever they do, every connection must receive
// only well-formed frames that hold join records and departures addressed to itself and messages
// named with their true sender, each message once and in its sender's order; a connection given up
// must receive nothing more; only a member the host asked to let go may be let go, and never the
// host itself; and what waits for a connection must stay bounded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "FuzzInput.h"
#include "session/network/RelayRoom.h"

namespace {

using namespace Network;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kMessageMark = 0x01;
constexpr uint8_t kForgedMark = 0xEE;
// The first connection is the room's host.
constexpr int32_t kHost = 1;
constexpr const char* kLetGo = "the room's host let it go";

void Fail(const char* what)
{
    std::fprintf(stderr, "relay room: %s\n", what);
    std::abort();
}

// One connection as its peer sees it: the frames it has read so far.
struct Peer {
    FrameAssembler reader{1 << 16};
    std::map<int32_t, uint32_t> lastFrom;  // per sender, the number of the last message read
};

class Harness {
public:
    explicit Harness(FuzzInput& input) : input(input), room(Limits()) {}

    void Run()
    {
        while (!input.Done()) {
            const uint8_t action = input.Byte();
            switch (action % 8) {
            case 0: Admit(); break;
            case 1: case 2: Send(Pick(), Message()); break;
            case 3: {
                const int32_t id = Pick();
                Feed(id, Forged(id));
                break;
            }
            case 4: Raw(Pick()); break;
            case 5: Read(Pick(), 1 + input.Byte() * 64); break;
            case 6:
                now += int64_t{input.Byte()} * 4000;
                room.Expire(now);
                break;
            default: Leave(Pick()); break;
            }
            Collect();
        }
        for (const auto& [id, peer] : peers) Read(id, SIZE_MAX);
    }

private:
    static RelayLimits Limits()
    {
        RelayLimits limits;
        limits.maxFrameBytes = 1 << 16;
        limits.maxConnections = 6;
        limits.maxPendingBytes = 1 << 17;
        limits.messagesPerSecond = 100;
        limits.messageBurst = 40;
        limits.bytesPerSecond = 1 << 16;
        limits.byteBurst = 1 << 17;
        limits.silenceMicroseconds = 2'000'000;
        return limits;
    }

    int32_t Pick()
    {
        if (peers.empty()) return -1;
        auto it = peers.begin();
        std::advance(it, input.Byte() % peers.size());
        return it->first;
    }

    void Admit()
    {
        const int32_t id = room.Admit(now);
        if (id > 0) {
            peers[id];
            nextAdmitted = id + 1;
        }
        if (input.Byte() & 1) room.Announce();
    }

    // A message of this harness: its mark, its number and its sender, then any bytes.
    Bytes Message()
    {
        Bytes bytes{kMessageMark};
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(nextNumber >> shift));
        ++nextNumber;
        for (int count = input.Byte() % 32; count > 0; --count) bytes.push_back(input.Byte());
        return bytes;
    }

    // A record a member may not send, or a release only the host may send.
    Bytes Forged(int32_t sender)
    {
        const Bytes fake{kForgedMark, input.Byte()};
        switch (input.Byte() % 3) {
        case 0:
            return MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_RelayedBuffer>(input.Byte() % 8, fake)}));
        case 1:
            return MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_AddClient>(
                input.Byte() % 8, input.Byte() % 8, std::vector<int32_t>{1})}));
        default: {
            const int32_t named = input.Byte() % 8;
            if (sender == kHost) namedByHost.insert(named);
            return MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_ReleaseClient>(named)}));
        }
        }
    }

    void Send(int32_t id, const Bytes& message)
    {
        if (id < 0) return;
        sentBy[Number(message)] = id;
        Feed(id, MakeFrame(WriteNativeCommands({std::make_shared<NativeNetworkCommand_SendBuffer>(message)})));
    }

    // In pieces, as recv hands them over.
    void Feed(int32_t id, const Bytes& bytes)
    {
        if (id < 0) return;
        size_t position = 0;
        while (position < bytes.size()) {
            const size_t piece = std::min<size_t>(bytes.size() - position, 1 + input.Byte() * 4);
            room.Receive(id, std::span(bytes).subspan(position, piece), now);
            position += piece;
        }
    }

    void Raw(int32_t id)
    {
        if (id < 0) return;
        rawSenders.insert(id);
        Bytes bytes;
        for (int count = 1 + input.Byte() % 64; count > 0; --count) bytes.push_back(input.Byte());
        room.Receive(id, bytes, now);
    }

    void Leave(int32_t id)
    {
        if (id < 0) return;
        room.Remove(id);
        peers.erase(id);
    }

    void Collect()
    {
        for (const auto& [id, reason] : room.TakeGivenUp()) {
            if (reason == kLetGo && (id == kHost || !(namedByHost.contains(id) || rawSenders.contains(kHost)))) {
                Fail("a member was let go that the host did not name");
            }
            peers.erase(id);
            if (!room.Pending(id).empty()) Fail("a connection given up still has bytes waiting");
        }
        for (const auto& [id, peer] : peers) {
            if (room.Pending(id).size() > Limits().maxPendingBytes + Limits().maxFrameBytes + 4) Fail("waiting bytes beyond the limit");
        }
    }

    void Read(int32_t id, size_t most)
    {
        if (id < 0 || !peers.contains(id)) return;
        const std::span<const uint8_t> pending = room.Pending(id);
        const size_t count = std::min(most, pending.size());
        Peer& peer = peers[id];
        peer.reader.Feed(pending.data(), count);
        room.Sent(id, count);
        std::span<const uint8_t> payload;
        while (peer.reader.Next(payload)) Check(id, peer, payload);
        if (peer.reader.Broken()) Fail("a frame sent to a connection is out of range");
    }

    void Check(int32_t id, Peer& peer, std::span<const uint8_t> payload)
    {
        const auto records = ReadNativeCommands(payload.data(), payload.size());
        if (!records) Fail("a frame sent to a connection does not decode");
        for (const auto& record : *records) {
            if (record->type == NativeNetworkCommand::kAddClient) {
                const auto& joined = static_cast<const NativeNetworkCommand_AddClient&>(*record);
                if (joined.ownId != id) Fail("a join record names another receiver");
                continue;
            }
            if (record->type == NativeNetworkCommand::kRemoveClient) {
                const auto& left = static_cast<const NativeNetworkCommand_RemoveClient&>(*record);
                if (left.ownId != id) Fail("a departure names another receiver");
                if (peers.contains(left.leftId) || left.leftId <= 0 || left.leftId >= nextAdmitted) Fail("a departure of a member still there");
                continue;
            }
            if (record->type != NativeNetworkCommand::kRelayedBuffer) Fail("a connection received a record the relay does not send");
            const auto& relayed = static_cast<const NativeNetworkCommand_RelayedBuffer&>(*record);
            if (relayed.bytes.empty() || relayed.bytes[0] != kMessageMark) {
                if (!rawSenders.contains(relayed.senderId)) Fail("a forged record was passed on");
                continue;
            }
            // Raw bytes may hide or make messages of their sender's: its order is its own affair.
            if (rawSenders.contains(relayed.senderId)) continue;
            const uint32_t number = Number(relayed.bytes);
            const auto sender = sentBy.find(number);
            if (sender == sentBy.end() || sender->second != relayed.senderId) Fail("a message was named with another sender");
            // Each message once, in its sender's order, none left out in between.
            const auto last = peer.lastFrom.find(relayed.senderId);
            if (last != peer.lastFrom.end() && NextOf(relayed.senderId, last->second) != number) {
                Fail("a sender's messages arrived out of order, twice or with a gap");
            }
            peer.lastFrom[relayed.senderId] = number;
        }
    }

    static uint32_t Number(const Bytes& message)
    {
        uint32_t number = 0;
        for (int i = 0; i < 4 && i + 1 < static_cast<int>(message.size()); ++i) number |= uint32_t{message[1 + i]} << (8 * i);
        return number;
    }

    // The number of the sender's message after this one.
    uint32_t NextOf(int32_t sender, uint32_t number) const
    {
        for (auto it = sentBy.upper_bound(number); it != sentBy.end(); ++it) {
            if (it->second == sender) return it->first;
        }
        return UINT32_MAX;
    }

    FuzzInput& input;
    RelayRoom room;
    std::map<int32_t, Peer> peers;
    std::map<uint32_t, int32_t> sentBy;
    std::set<int32_t> rawSenders;
    std::set<int32_t> namedByHost;
    uint32_t nextNumber = 0;
    int32_t nextAdmitted = 1;
    int64_t now = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    Harness(input).Run();
    return 0;
}
