#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cloud/common/JString.h"
#include "cloud/platform/Crypto.h"
#include "cloud/wire/OperationResponse.h"
#include "roomserver/ClientLink.h"
#include "roomserver/ServiceTime.h"

namespace RoomServer {

// The secrets the name server issues, with which a client logs in to the master and game servers.
// The service keeps nothing of them: a secret carries when it was issued (in the service's own
// time, which never wraps) and whether datagram keys went out with it, sealed with a keyed MAC
// (HMAC-SHA256 under a key drawn when the service starts), and the keys are derived from it under
// the same key. So however many secrets clients
// ask for, none pushes out another: a player's fresh secret logs in for its whole lifetime, and
// the memory the service takes does not grow with what it issues.
class Secrets {
public:
    // A day: longer than any stay in the lobby or in a game, after which a client asks the name
    // server again; a secret read off the wire does not serve for good.
    static constexpr uint64_t kLifetime = 24 * 60 * 60 * 1000;

    explicit Secrets(const ServiceTime& time);
    Secrets(const Secrets&) = delete;
    Secrets& operator=(const Secrets&) = delete;
    ~Secrets();

    // A new secret, unlike every other; with datagram keys when the name server hands them out
    // with it (offerDatagramKeys).
    std::string issue(bool withDatagramKeys);
    // Whether this service issued the secret, less than its lifetime ago.
    bool issued(const std::string& secret) const;
    // Adds the datagram keys of a secret issued with them to the name server's answer.
    void offerDatagramKeys(const std::string& secret, Cloud::Wire::OperationResponse& response) const;
    // Whether datagram keys went out with the secret.
    bool hasDatagramKeys(const std::string& secret) const { return datagramKeysOf(secret).has_value(); }
    // Turns datagram encryption on for a client that authenticates with a secret issued with keys.
    void encryptWithKeysOf(ClientLink& link, const Cloud::Common::JString& secret) const;

private:
    // What a secret says, behind its MAC: flags, the service's time it was issued at, and random
    // bytes that tell apart secrets issued in the same millisecond.
    static constexpr size_t kFieldsSize = 1 + 8 + 8;
    static constexpr size_t kMacSize = 16;
    using Fields = std::array<uint8_t, kFieldsSize>;
    using KeyBytes = std::array<uint8_t, Cloud::Platform::Crypto::kDigestSize>;
    // What the MAC over the fields is taken for: the secret itself, or one of its datagram keys.
    enum class Purpose : uint8_t { Secret, DatagramKey, DatagramHmacKey };

    // The fields of a secret this service issued, else none.
    std::optional<Fields> read(const std::string& secret) const;
    Cloud::Platform::Crypto::Digest mac(Purpose purpose, const Fields& fields) const;
    // The two datagram keys of a secret issued with them, else none.
    std::optional<std::array<KeyBytes, 2>> datagramKeysOf(const std::string& secret) const;

    const ServiceTime& time_;
    KeyBytes key_{};
};

}  // namespace RoomServer
