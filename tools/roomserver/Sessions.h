#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/PayloadEncryptor.h"
#include "roomserver/ClientLink.h"
#include "roomserver/Protocol.h"
#include "roomserver/RequestCodec.h"
#include "roomserver/Room.h"

namespace RoomServer {

// The key a client agreed on and the cipher over it; the key is wiped when the client goes.
struct SessionKey {
    SessionKey() = default;
    SessionKey(const SessionKey&) = delete;
    SessionKey& operator=(const SessionKey&) = delete;
    ~SessionKey();

    Cloud::Wire::Internal::KeyExchange::Key key{};
    Cloud::Wire::Internal::PayloadEncryptor cipher{key.data()};
};

// A request that came while its client was beyond its budgets: it is served once they refill.
struct HeldRequest {
    ServerRole role;
    Bytes bytes;
};

// What the service knows of one client, whichever server it is connected to.
struct Session {
    bool authenticated = false;
    bool inLobby = false;
    // The room the client is in: rooms stay where the map put them and go only when their
    // last player left.
    Room* room = nullptr;
    int number = 0;
    std::unique_ptr<SessionKey> key;
    std::string secret;  // the one it logged in with, if any
    // Logged in to the game server with the secret of a player whose link in a room went silent:
    // it takes that player's place once it shows the keys that went out with the secret.
    bool claimsPlace = false;
    // What its budgets hold; the byte budgets may fall below zero by what its last request cost,
    // and then hold the next requests back until they are repaid.
    double requests = ClientLimit::RequestBurst;
    double bytes = ClientLimit::ByteBurst;
    double propertyBytes = ClientLimit::PropertyByteBurst;
    uint32_t lastRequest = 0;
    // The requests held back, in the order they came, and their bytes.
    std::deque<HeldRequest> held;
    size_t heldBytes = 0;

    const Cloud::Wire::Internal::PayloadCipher* cipher() const { return key ? &key->cipher : nullptr; }
};

// The request being answered, with what answering it needs.
struct Context {
    ServerRole role;
    ClientLink& link;
    Session& session;
    const Cloud::Wire::OperationRequest& request;
    bool encrypted;
};

// Every client of the three servers with its session, and what is sent to them: whatever the
// service sends while it answers a client's request is charged to that client's byte budget.
class Sessions {
public:
    explicit Sessions(const Cloud::Platform::TickClock& clock) : clock_(clock) {}

    // The client's session, made on its first message.
    Session& of(ClientLink& link) { return sessions_[&link]; }
    Session* find(ClientLink& link);
    void erase(ClientLink& link);
    const std::map<ClientLink*, Session>& all() const { return sessions_; }

    // What is sent from now on is charged to `payer`, none when null.
    void charge(Session* payer) { payer_ = payer; }

    // What becomes of a request as it comes: served at once (its budgets spent), held back
    // behind the client's earlier ones until its budgets refill, or refused when the client has
    // not logged in or too much is held back already, by it or by all.
    enum class Admission { Serve, Held, Refused };
    Admission admit(ClientLink& link, Session& session, ServerRole role, const uint8_t* bytes, size_t length);
    using Serve = std::function<void(ServerRole role, ClientLink& link, Session& session, const Bytes& request)>;
    // Hands `serve` the held requests whose budgets have refilled, in the order each client sent
    // them, spending the budgets.
    void releaseHeld(const Serve& serve);
    // Whether any client's requests are held back.
    bool holding() const { return !holding_.empty(); }
    // A change of properties goes to every player and stays for each newcomer: it is charged to
    // a budget of its own as well.
    static void chargeProperties(Session& session, size_t length)
    {
        session.propertyBytes -= static_cast<double>(length);
    }

    // Sends the message, charged to the client whose request is being answered.
    void sendTo(ClientLink& link, const Bytes& message);
    // Charges that many bytes sent later on its behalf to the client whose request is being answered.
    void chargeSent(size_t bytes)
    {
        if (payer_ != nullptr) {
            payer_->bytes -= static_cast<double>(bytes);
        }
    }
    void respond(Context& context, Cloud::Wire::OperationResponse response);
    void refuse(Context& context, int16_t returnCode, const char16_t* message);
    // The event goes to every player of the room that `receives`, encoded once for all of them.
    void sendToPlayers(const Room& room, const Cloud::Wire::EventData& event,
                       const std::function<bool(const Room::Player&)>& receives);
    // Agrees on a key with the client, under which its later requests may travel encrypted.
    void exchangeKeys(Context& context);

private:
    // Whether the client's budgets hold one more request of that many bytes; spends them if so.
    bool spendRequest(Session& session, size_t length);
    // What a held request counts against HeldBytes: its bytes and what keeping it costs.
    static size_t heldWeight(size_t length) { return length + sizeof(HeldRequest); }

    const Cloud::Platform::TickClock& clock_;
    std::map<ClientLink*, Session> sessions_;
    // The links whose sessions hold requests back, and what all of them hold.
    std::set<ClientLink*> holding_;
    size_t heldBytes_ = 0;
    Session* payer_ = nullptr;
};

}  // namespace RoomServer
