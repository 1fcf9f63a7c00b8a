/*
 * Makes a transport by its number, the native one directly and the online one through an installed
 * maker.
 */
#include "session/network/Client.h"

#include "session/network/NativeClient.h"

namespace Network {

namespace {

std::function<std::unique_ptr<Client>()>& OnlineClientMaker()
{
    static std::function<std::unique_ptr<Client>()> maker;
    return maker;
}

}  // namespace

std::unique_ptr<Client> CreateNetworkClient(int32_t kind)
{
    if (kind == kNativeTransport) {
        return std::make_unique<NativeClient>();
    }
    // Calling an empty std::function would throw, so without a maker this kind gives null.
    if (kind == kOnlineTransport && OnlineClientMaker()) {
        return OnlineClientMaker()();
    }
    return nullptr;
}

void SetOnlineClientMaker(std::function<std::unique_ptr<Client>()> maker) { OnlineClientMaker() = std::move(maker); }

}  // namespace Network
