#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "cloud/common/JString.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/OperationResponse.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

class Sessions;

// The secrets the name server issued, with the datagram keys that went out with some: a client
// logs in to the master and game servers with one. Each is kept with when it was last issued or
// held by a client; one held by none for long is forgotten, the longest unused first once there
// are too many, so that a client logging in again and again does not fill the service.
class Secrets {
public:
    explicit Secrets(const Cloud::Platform::TickClock& clock) : clock_(clock) {}

    std::string issue();
    bool issued(const std::string& secret) const { return secrets_.count(secret) != 0; }
    // Draws datagram keys for a new secret and adds them to the name server's answer.
    void offerDatagramKeys(const std::string& secret, Cloud::Wire::OperationResponse& response);
    // Whether datagram keys went out with the secret.
    bool hasDatagramKeys(const std::string& secret) const { return datagramKeys_.count(secret) != 0; }
    // Turns datagram encryption on for a client that authenticates with a secret that has keys.
    void encryptWithKeysOf(ClientLink& link, const Cloud::Common::JString& secret);
    // Now and then: notes the secrets the clients hold and forgets the others' old ones.
    void expire(const Sessions& sessions);

private:
    // The keys of datagram encryption that went out with a secret; wiped with the service.
    struct DatagramKeys {
        DatagramKeys() = default;
        DatagramKeys(const DatagramKeys&) = delete;
        DatagramKeys& operator=(const DatagramKeys&) = delete;
        ~DatagramKeys();

        std::array<uint8_t, 32> secret{};
        std::array<uint8_t, 32> hmacSecret{};
    };

    static constexpr uint32_t kSweepPeriod = 1000;
    static constexpr uint32_t kLifetime = 5 * 60 * 1000;
    static constexpr size_t kMaxSecrets = 1 << 16;

    const Cloud::Platform::TickClock& clock_;
    std::unordered_map<std::string, uint32_t> secrets_;
    uint32_t lastSweep_ = 0;
    std::map<std::string, DatagramKeys> datagramKeys_;
};

}  // namespace RoomServer
