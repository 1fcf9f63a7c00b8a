#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "roomserver/LinkEnd.h"

namespace RoomServer {

class UnreadBound;

// One client's connection to one of the service's servers. The transport answers the client's
// init request itself; every later message reaches the handler whole and in order.
class ClientLink {
public:
    enum class Transport { Udp, Tcp };
    using MessageHandler = std::function<void(ClientLink& link, const uint8_t* bytes, size_t length)>;
    // Told when the link has something to deliver or send, once until it is serviced.
    using PendingHandler = std::function<void(ClientLink& link)>;

    virtual ~ClientLink();

    void setMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
    void setPendingHandler(PendingHandler handler) { onPending_ = std::move(handler); }
    // The bound of what all the service's links hold unread, which this one's counts against.
    void setUnreadBound(UnreadBound* bound) { unreadBound_ = bound; }

    virtual Transport transport() const = 0;
    // Queues a message for the client; it leaves with the next service.
    virtual void send(const uint8_t* bytes, size_t length) = 0;
    // Delivers what arrived and sends what is queued.
    virtual void service() = 0;
    // Why the link ended, by the client's doing or the service's; none while it lasts.
    std::optional<LinkEnd> ended() const { return givenUp_ ? givenUp_ : endedOnItsOwn(); }
    bool closed() const { return ended().has_value(); }
    // Whether the link keeps work for a later service: received bytes it held back, or messages
    // not yet written or acknowledged.
    virtual bool busy() const = 0;
    // Encrypts and authenticates every datagram from now on with the keys the client was given;
    // false where the transport has no datagrams or the keys make no encryptor.
    virtual bool encryptDatagrams(std::span<const uint8_t>, std::span<const uint8_t>) { return false; }
    // Whether the client has shown that it holds the keys the link last took: a datagram sealed
    // with them came from it since.
    virtual bool provedKeys() const { return false; }
    // Milliseconds since the client was last heard from.
    virtual uint32_t silence() const = 0;
    // Whether part of a message beyond the client's greeting has come and the rest is on its way:
    // a client whose login arrives in pieces is logging in, not silent.
    virtual bool messageUnderWay() const { return false; }
    // Whether all the client was sent is on its way no more: acknowledged (UDP), or taken by the
    // socket (TCP).
    virtual bool caughtUp() const { return true; }
    // Ends the link from the service's side, for the reason given, `to` being the newcomer that
    // takes its place, if any: it is closed from now on. Nothing once the link has ended.
    void giveUp(LinkEnd why, const ClientLink* to = nullptr);
    // Who took its place when it was given up for a newcomer.
    const std::optional<Peer>& successor() const { return successor_; }

    // The client's address and port, as its server sees them.
    const Peer& peer() const { return peer_; }
    void setPeer(const Peer& peer) { peer_ = peer; }
    // The address of the service's machine that the client reached it on (host order).
    uint32_t reached() const { return reached_; }
    void setReached(uint32_t address) { reached_ = address; }

    // The client logged in on the link's server: from now on the link stays as long as the client
    // is heard from. Until then it stays at most kLoginLimit, whatever the client sends: a client
    // logs in within a few round trips of opening its link, a slow one (a game loading) within a
    // second or two, and a link that has not by then holds a place for nothing, however often it
    // pings.
    void markLoggedIn() { loggedIn_ = true; }
    bool loggedIn() const { return loggedIn_; }
    static constexpr uint32_t kLoginLimit = 5000;
    // What a client sends before it logs in, its init request, key exchange and login, takes a
    // kilobyte or two: a client that sends more than this before it has logged in is not logging
    // in, and is given up.
    static constexpr size_t kBytesBeforeLogin = 16u << 10;

    template <class Message>
    void send(const Message& message)
    {
        send(message.data(), message.size());
    }

protected:
    // Why the link ended by the client's doing, or by a limit the link keeps itself; none while it
    // lasts.
    virtual std::optional<LinkEnd> endedOnItsOwn() const = 0;
    // Lets go of what the link holds for its client once the service gave it up, telling the
    // client why where the transport can.
    virtual void onGivenUp(LinkEnd why) = 0;

    void deliver(const uint8_t* bytes, size_t length)
    {
        if (handler_) {
            handler_(*this, bytes, length);
        }
    }

    void markPending()
    {
        if (!pending_ && onPending_) {
            pending_ = true;
            onPending_(*this);
        }
    }
    // Called first by each service: what comes after marks the link pending again.
    void serviced() { pending_ = false; }
    // Tells the bound how many bytes of what the client was sent wait unsent in the link.
    void holdUnread(size_t bytes);
    // The link ends: what it holds unread no longer counts, nor anything it is sent from now on.
    void dropUnread();

    // A client that sends nothing, not even its keep-alive, for this long has vanished.
    static constexpr uint32_t kSilenceLimit = 10000;

    // Whether the link opened at `opened` is past its login deadline.
    bool loginOverdue(uint32_t opened, uint32_t now) const { return !loggedIn_ && now - opened > kLoginLimit; }
    // Whether that many more bytes from the client would keep it within what it may send before it
    // logs in, and counting them once taken.
    bool fitsBeforeLogin(size_t bytes) const { return loggedIn_ || bytesBeforeLogin_ + bytes <= kBytesBeforeLogin; }
    void countBeforeLogin(size_t bytes)
    {
        if (!loggedIn_) {
            bytesBeforeLogin_ += bytes;
        }
    }

private:
    MessageHandler handler_;
    PendingHandler onPending_;
    bool pending_ = false;
    bool loggedIn_ = false;
    size_t bytesBeforeLogin_ = 0;
    UnreadBound* unreadBound_ = nullptr;
    bool unreadDropped_ = false;
    std::optional<LinkEnd> givenUp_;
    std::optional<Peer> successor_;
    Peer peer_;
    uint32_t reached_ = 0x7F000001;
};

}  // namespace RoomServer
