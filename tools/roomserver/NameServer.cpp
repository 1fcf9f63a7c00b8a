#include "roomserver/NameServer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::OperationResponse;

void NameServer::listRegions(Context& context)
{
    constexpr size_t kCount = std::size(kRegions);
    std::array<JString, kCount> names;
    std::array<JString, kCount> addresses;
    const JString master(master_.addressFor(context.link).c_str());
    for (size_t i = 0; i < kCount; ++i) {
        names[i] = kRegions[i];
        addresses[i] = master;
    }
    OperationResponse response(Operation::GetRegions, ReturnCode::Ok);
    response.getParameters().put(Key::Region, ValueObject<JString*>(names.data(), kCount));
    response.getParameters().put(Key::Address, ValueObject<JString*>(addresses.data(), kCount));
    sessions_.respond(context, response);
}

void NameServer::authenticate(Context& context)
{
    OperationResponse response(Operation::Authenticate, ReturnCode::Ok);
    if (const std::optional<JString> secret = parameter<JString>(context.request, Key::Secret)) {
        if (!logIn(context, *secret)) {
            return;
        }
    } else {
        const std::optional<JString> application = parameter<JString>(context.request, Key::ApplicationID);
        const std::optional<JString> region = parameter<JString>(context.request, Key::Region);
        if (!application || application->length() == 0) {
            sessions_.refuse(context, ReturnCode::MissingParameter, u"no application id");
            return;
        }
        if (!region || std::none_of(std::begin(kRegions), std::end(kRegions),
                                    [&region](const char16_t* name) { return *region == name; })) {
            sessions_.refuse(context, ReturnCode::UnknownRegion, u"no such region");
            return;
        }
        // The keys go only over a UDP link and only in an encrypted answer, never in the clear.
        const bool withKeys =
            datagramEncryption_ && context.link.transport() == ClientLink::Transport::Udp && context.encrypted;
        // A secret is sealed, not stored: a client asking for one after another at the rate its
        // budget allows fills nothing, and every player's own stays good for its lifetime.
        const std::string issued = secrets_.issue(withKeys);
        response.getParameters().put(Key::Secret, ValueObject<JString>(JString(issued.c_str())));
        if (withKeys) {
            secrets_.offerDatagramKeys(issued, response);
        }
    }
    context.session.authenticated = true;
    response.getParameters().put(Key::Address, ValueObject<JString>(JString(master_.addressFor(context.link).c_str())));
    sessions_.respond(context, response);
}

}  // namespace RoomServer
