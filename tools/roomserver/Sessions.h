#pragma once

#include <functional>
#include <map>
#include <memory>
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
    // What its budgets hold; the byte budget may fall below zero by what its last request
    // made the service send, and then holds the next requests back until it is repaid.
    double requests = ClientLimit::RequestBurst;
    double bytes = ClientLimit::ByteBurst;
    uint32_t lastRequest = 0;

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
    void erase(ClientLink& link) { sessions_.erase(&link); }
    const std::map<ClientLink*, Session>& all() const { return sessions_; }

    // What is sent from now on is charged to `payer`, none when null.
    void charge(Session* payer) { payer_ = payer; }
    // Whether the client's budgets hold one more request of that many bytes; spends them if so.
    bool spendRequest(Session& session, size_t length);

    // Sends the message, charged to the client whose request is being answered.
    void sendTo(ClientLink& link, const Bytes& message);
    void respond(Context& context, Cloud::Wire::OperationResponse response);
    void refuse(Context& context, int16_t returnCode, const char16_t* message);
    // The event goes to every player of the room that `receives`, encoded once for all of them.
    void sendToPlayers(const Room& room, const Cloud::Wire::EventData& event,
                       const std::function<bool(const Room::Player&)>& receives);
    // Agrees on a key with the client, under which its later requests may travel encrypted.
    void exchangeKeys(Context& context);

private:
    const Cloud::Platform::TickClock& clock_;
    std::map<ClientLink*, Session> sessions_;
    Session* payer_ = nullptr;
};

}  // namespace RoomServer
