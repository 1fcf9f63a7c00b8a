/*
 * Keeps one process-wide table with an atomic handler pointer for each custom code. Registering
 * replaces an earlier handler, and unregistering stores null, which find returns as "none".
 */
#include "cloud/common/CustomTypeBase.h"

#include <array>
#include <atomic>

#include "cloud/common/Logger.h"

namespace Cloud::Common {

namespace {

std::array<std::atomic<const CustomTypeHandler*>, 256>& registry()
{
    // Built on first use, so registration may run during static initialisation. The 256 slots
    // cover the whole range of uint8_t, hence no bounds check.
    static std::array<std::atomic<const CustomTypeHandler*>, 256> handlers{};
    return handlers;
}

}  // namespace

void CustomTypeHandler::registerType(uint8_t code, const CustomTypeHandler* handler)
{
    registry()[code].store(handler);
}

void CustomTypeHandler::unregisterType(uint8_t code)
{
    registry()[code].store(nullptr);
}

const CustomTypeHandler* CustomTypeHandler::find(uint8_t code)
{
    return registry()[code].load();
}

const CustomTypeHandler* CustomTypeBase::checkType(uint8_t code)
{
    const CustomTypeHandler* handler = CustomTypeHandler::find(code);
    if (handler == nullptr) {
        CLOUD_LOG(commonLogger(), DebugLevel::Error, u"Custom type %d is not registered!!!", code);
    }
    // May be null after the log line; callers have to test it.
    return handler;
}

}  // namespace Cloud::Common
