#pragma once

#include <cstdint>

#include "cloud/common/ToString.h"

namespace Cloud::Matchmaking {

// How the room service forwards an operation to the application's web hooks: bit 0 http
// forward, bit 1 send auth cookie, bit 2 send sync, bit 3 send state.
class WebFlags : public Common::Base {
public:
    static constexpr uint8_t kHttpForward = 0x01;
    static constexpr uint8_t kSendAuthCookie = 0x02;
    static constexpr uint8_t kSendSync = 0x04;
    static constexpr uint8_t kSendState = 0x08;

    explicit WebFlags(uint8_t flags = 0) : flags_(flags) {}

    uint8_t getFlags() const { return flags_; }
    bool getHttpForward() const { return (flags_ & kHttpForward) != 0; }
    bool getSendAuthCookie() const { return (flags_ & kSendAuthCookie) != 0; }
    WebFlags& setSendAuthCookie(bool on);

    // "5 {httpForward: true, SendAuthCookie: false, sendSync: true, sendState: false}"
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    uint8_t flags_;
};

}  // namespace Cloud::Matchmaking
