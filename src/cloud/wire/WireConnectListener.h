#pragma once

#include <cstdint>

namespace Cloud::Wire::Internal {

// What a connection reports to its owner, always from inside its service step on the owner's
// thread. Error codes are those of ConnectError.
class WireConnectListener {
public:
    virtual ~WireConnectListener() = default;
    virtual void onConnect(int error) = 0;
    // A received datagram (error 0) or a failed receive (no bytes, error -1 or 540).
    virtual void onReceiveData(uint8_t* bytes, int length, int error) = 0;
    virtual void onSendFinished(int error) = 0;
};

}  // namespace Cloud::Wire::Internal
