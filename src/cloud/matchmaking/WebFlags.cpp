/*
 * Sets the cookie bit of the flags byte and writes the byte out as a number followed by its four
 * bits by name.
 */
#include "cloud/matchmaking/WebFlags.h"

#include "cloud/common/JString.h"

namespace Cloud::Matchmaking {

WebFlags& WebFlags::setSendAuthCookie(bool on)
{
    // The other bits stay: 5 becomes 7 when on, 7 becomes 5 when off.
    flags_ = static_cast<uint8_t>(on ? flags_ | kSendAuthCookie : flags_ & ~kSendAuthCookie);
    return *this;
}

Common::JString& WebFlags::toString(Common::JString& out, bool) const
{
    out += flags_;
    out += u" {httpForward: ";
    out += getHttpForward();
    out += u", SendAuthCookie: ";
    out += getSendAuthCookie();
    out += u", sendSync: ";
    out += (flags_ & kSendSync) != 0;
    out += u", sendState: ";
    out += (flags_ & kSendState) != 0;
    return out += u"}";
}

}  // namespace Cloud::Matchmaking
