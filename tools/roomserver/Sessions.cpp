#include "roomserver/Sessions.h"

#include <algorithm>
#include <optional>

#include "cloud/common/ValueObject.h"
#include "cloud/platform/Crypto.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::EventData;
using Cloud::Wire::OperationResponse;

SessionKey::~SessionKey()
{
    Cloud::Platform::Crypto::cleanse(key.data(), key.size());
}

Session* Sessions::find(ClientLink& link)
{
    const auto found = sessions_.find(&link);
    return found != sessions_.end() ? &found->second : nullptr;
}

bool Sessions::spendRequest(Session& session, size_t length)
{
    const uint32_t now = clock_.now();
    if (session.lastRequest != 0) {
        const double elapsed = static_cast<double>(now - session.lastRequest) / 1000.0;
        session.requests =
            std::min(ClientLimit::RequestBurst, session.requests + elapsed * ClientLimit::RequestsPerSecond);
        session.bytes = std::min(ClientLimit::ByteBurst, session.bytes + elapsed * ClientLimit::BytesPerSecond);
    }
    session.lastRequest = now;
    if (session.requests < 1 || session.bytes <= 0) {
        return false;
    }
    session.requests -= 1;
    session.bytes -= static_cast<double>(length);
    return true;
}

void Sessions::sendTo(ClientLink& link, const Bytes& message)
{
    link.send(message);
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
    if (context.request.getOperationCode() != Operation::KeyExchange || clientKey.getDataAddress() == nullptr ||
        !side ||
        !side->deriveKey(clientKey.getDataAddress(), static_cast<size_t>(clientKey.getElementCount()), agreed->key)) {
        response = OperationResponse(context.request.getOperationCode(), ReturnCode::KeyExchangeFailed);
        response.setDebugMessage(u"no key agreed");
    } else {
        const Cloud::Wire::Internal::Payload publicValue = side->publicValue();
        response.getParameters().put(Key::PublicKey, ValueObject<const unsigned char*>(
                                                         publicValue.data(), static_cast<int>(publicValue.size())));
        context.session.key = std::move(agreed);
    }
    sendTo(context.link, RequestCodec::encodeResponse(response, true, nullptr));
}

}  // namespace RoomServer
