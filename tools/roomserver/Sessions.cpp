/*
 * Meters each client's requests against refilling budgets, queues those that come too fast, and
 * sends answers and events at the charged client's expense. A request goes through admit, which
 * has it served, queues a copy or refuses it; releaseHeld later drains the queues through the same
 * budget check. Sending lowers the byte budget which that check reads, so costly answers delay the
 * client's next requests. The total of held bytes and the set of holding links must change
 * together with the sessions' own queues.
 */
#include "roomserver/Sessions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "cloud/common/ValueObject.h"
#include "cloud/platform/Crypto.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::EventData;
using Cloud::Wire::OperationResponse;

SessionKey::~SessionKey()
{
    // A plain fill just before the memory is released could be dropped by the optimiser as a dead
    // store.
    Cloud::Platform::Crypto::cleanse(key.data(), key.size());
}

Session* Sessions::find(ClientLink& link)
{
    const auto found = sessions_.find(&link);
    return found != sessions_.end() ? &found->second : nullptr;
}

void Sessions::erase(ClientLink& link)
{
    // The session's share leaves the total before the session goes, or the lost bytes would count
    // against every other client for good.
    if (const auto found = sessions_.find(&link); found != sessions_.end()) {
        heldBytes_ -= found->second.heldBytes;
        sessions_.erase(found);
    }
    holding_.erase(&link);
}

bool Sessions::spendRequest(Session& session, size_t length)
{
    const uint32_t now = clock_.now();
    if (session.lastRequest != 0) {
        // Unsigned subtraction stays right across a wrap of the tick clock: from 0xFFFFFFFB to 5
        // is 10 ms.
        const double elapsed = static_cast<double>(now - session.lastRequest) / 1000.0;
        const auto refill = [elapsed](double& level, double perSecond, double burst) {
            level = std::min(burst, level + elapsed * perSecond);
        };
        refill(session.requests, ClientLimit::RequestsPerSecond, ClientLimit::RequestBurst);
        refill(session.bytes, ClientLimit::BytesPerSecond, ClientLimit::ByteBurst);
        refill(session.propertyBytes, ClientLimit::PropertyBytesPerSecond, ClientLimit::PropertyByteBurst);
    }
    // Moved on even when the request is turned down, since the time up to now has already been
    // credited.
    session.lastRequest = now;
    // A whole request must be left, but the byte budgets need only be above zero, so a request
    // larger than the burst can still pass: with 100 bytes left, one of 300 is served and leaves
    // -200 to refill.
    if (session.requests < 1 || session.bytes <= 0 || session.propertyBytes <= 0) {
        return false;
    }
    session.requests -= 1;
    session.bytes -= static_cast<double>(length);
    return true;
}

Sessions::Admission Sessions::admit(ClientLink& link, Session& session, ServerRole role, const uint8_t* bytes,
                                    size_t length)
{
    // A request never overtakes one held before it: a client's requests are answered in order.
    if (session.held.empty() && spendRequest(session, length)) {
        return Admission::Serve;
    }
    // Only a player's requests are worth their memory: one that has not logged in may be anyone's
    // connection, thousands of them.
    if (!session.authenticated || session.held.size() >= static_cast<size_t>(ClientLimit::RequestBurst) ||
        session.heldBytes + heldWeight(length) > ClientLimit::HeldBytes ||
        heldBytes_ + heldWeight(length) > ClientLimit::HeldBytesInAll) {
        return Admission::Refused;
    }
    session.held.push_back({role, Bytes(bytes, bytes + length)});
    session.heldBytes += heldWeight(length);
    heldBytes_ += heldWeight(length);
    holding_.insert(&link);
    return Admission::Held;
}

void Sessions::releaseHeld(const Serve& serve)
{
    // Serving a request may end other clients' sessions (a player logging in again takes its
    // old link's place), so each is looked up again.
    const std::vector<ClientLink*> links(holding_.begin(), holding_.end());
    // Walks a copy, because serving may add links to the set or remove them.
    for (ClientLink* link : links) {
        Session* session = find(*link);
        while (session != nullptr && !session->held.empty() &&
               spendRequest(*session, session->held.front().bytes.size())) {
            // Taken out of the queue and off both counts before it is served: serving may erase
            // the session, which would destroy the queued bytes and subtract its remaining count.
            const HeldRequest request = std::move(session->held.front());
            session->held.pop_front();
            session->heldBytes -= heldWeight(request.bytes.size());
            heldBytes_ -= heldWeight(request.bytes.size());
            serve(request.role, *link, *session, request.bytes);
            session = find(*link);
        }
        if (session == nullptr || session->held.empty()) {
            holding_.erase(link);
        }
    }
}

void Sessions::sendTo(ClientLink& link, const Bytes& message)
{
    link.send(message);
    // The charge falls on whoever caused the message, not on its receiver.
    if (payer_ != nullptr) {
        payer_->bytes -= static_cast<double>(message.size());
    }
}

void Sessions::respond(Context& context, OperationResponse response)
{
    // An encrypted request is answered encrypted, so the secret of an authentication never
    // travels in the clear when the client asked for privacy.
    const Cloud::Wire::Internal::PayloadCipher* cipher = context.encrypted ? context.session.cipher() : nullptr;
    sendTo(context.link, RequestCodec::encodeResponse(response, false, cipher));
}

void Sessions::refuse(Context& context, int16_t returnCode, const char16_t* message)
{
    OperationResponse response(context.request.getOperationCode(), returnCode);
    response.setDebugMessage(message);
    respond(context, response);
}

void Sessions::sendToPlayers(const Room& room, const EventData& event,
                             const std::function<bool(const Room::Player&)>& receives)
{
    // Encoding is shared but the charge is not: 200 bytes sent to ten players cost the payer 2000.
    const Bytes encoded = RequestCodec::encodeEvent(event);
    for (const Room::Player& player : room.players()) {
        if (receives(player)) {
            sendTo(*player.link, encoded);
        }
    }
}

void Sessions::exchangeKeys(Context& context)
{
    OperationResponse response(context.request.getOperationCode(), ReturnCode::Ok);
    const ValueObject<unsigned char*> clientKey(
        Cloud::Wire::parameterOrNull(context.request.getParameters(), Key::PublicKey));
    std::optional<Cloud::Wire::Internal::KeyExchange> side = Cloud::Wire::Internal::KeyExchange::create();
    auto agreed = std::make_unique<SessionKey>();
    // The order matters: `side` is checked before it is dereferenced.
    if (context.request.getOperationCode() != Operation::KeyExchange || clientKey.getDataAddress() == nullptr ||
        !side ||
        !side->deriveKey(clientKey.getDataAddress(), static_cast<size_t>(clientKey.getElementCount()), agreed->key)) {
        response = OperationResponse(context.request.getOperationCode(), ReturnCode::KeyExchangeFailed);
        response.setDebugMessage(u"no key agreed");
    } else {
        const Cloud::Wire::Internal::Payload publicValue = side->publicValue();
        response.getParameters().put(Key::PublicKey, ValueObject<const unsigned char*>(
                                                         publicValue.data(), static_cast<int>(publicValue.size())));
        // Replaced only on success, so a failed exchange leaves an earlier key in use.
        context.session.key = std::move(agreed);
    }
    // Sent without a cipher, as the client needs this public value to derive the key.
    sendTo(context.link, RequestCodec::encodeResponse(response, true, nullptr));
}

}  // namespace RoomServer
