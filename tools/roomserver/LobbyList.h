#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "roomserver/ClientLink.h"
#include "roomserver/RequestCodec.h"

namespace RoomServer {

// The lobby's room list and what each client in the lobby has been told of it. Every change of a
// room is stamped with a number that only grows, and a room's entry is kept only at its newest;
// a client is told, in order, the entries stamped after the last one it was told. A client joining
// the lobby is sent the list's first part as the room list event, which replaces whatever list it
// had; everything after goes as room list updates. No event carries more than kMaxEventBytes, and a
// client is sent the next one only once all it was sent before has reached it: a slow client is
// told the newest state of each room that changed meanwhile once it has caught up, falling behind
// in time rather than in bytes.
class LobbyList {
public:
    // What one room's entry may take, its name included: a name, a few listed properties and the
    // service's counts, as a lounge shows them.
    static constexpr size_t kMaxEntryBytes = 512;
    // What one event of the list or its updates takes at most, far within the largest message a
    // client takes.
    static constexpr size_t kMaxEventBytes = 64u << 10;
    // Entries of removed rooms kept for clients that have not been told of them; beyond it the
    // oldest are let go, and a client that still needed one is sent the whole list again.
    static constexpr size_t kMaxRemoved = 16384;

    // The room's entry from now on, or that it is gone.
    void update(const std::u16string& key, Bytes entry, bool removed);
    // The client joins the lobby: the first event it is to be sent, the room list.
    Bytes join(ClientLink& link);
    void leave(ClientLink& link) { members_.erase(&link); }
    // Sends each client that has caught up the next part of what it has yet to be told.
    void send();
    // Whether a client may have something yet to be told.
    bool pending() const { return untold_; }

private:
    struct Entry {
        uint64_t stamp;
        Bytes bytes;
        bool removed;
    };
    struct Member {
        // The newest stamp it was told (or passed over), and the newest when it was last sent the
        // whole list: removals before that are of rooms it never had.
        uint64_t told = 0;
        uint64_t joined = 0;
        // Whether it was sent the room list since.
        bool listed = false;
    };

    // The next event for the member, of the entries after its last, and how far it takes it.
    Bytes nextEvent(Member& member, uint8_t code) const;
    // Starts the member on the whole list again.
    void restart(Member& member) const { member = Member{0, lastStamp_, false}; }
    bool untold(const Member& member) const { return !member.listed || member.told < lastStamp_; }
    // Lets go of the removals every member has been told of, and of the oldest beyond the bound.
    void forgetRemovals();

    std::unordered_map<std::u16string, Entry> entries_;
    // The entries' keys by their stamps, and the removed ones' apart.
    std::map<uint64_t, std::u16string> byStamp_;
    std::map<uint64_t, std::u16string> removed_;
    uint64_t lastStamp_ = 0;
    // The newest stamp of a removal let go of before every member had been told of it.
    uint64_t forgotten_ = 0;
    std::unordered_map<ClientLink*, Member> members_;
    bool untold_ = false;
};

}  // namespace RoomServer
