#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cloud/wire/Payload.h"

namespace Cloud::Wire::Internal {

// One side of the Diffie-Hellman exchange that agrees on the key of encrypted message bodies.
// The client and the room service each draw a secret, send 22^secret mod p, and hash the shared
// value peer^secret mod p with SHA-256 into the 32-byte key.
//
// The group is fixed by the room service's protocol and cannot change without the service: the
// 768-bit prime of RFC 2409's first Oakley group with generator 22. That is weak: a 768-bit
// discrete logarithm is within reach of well-funded attackers, and the exchange is
// unauthenticated, so whoever sits between client and service can run one exchange with each
// side. It keeps passive listeners out, nothing more.
class KeyExchange {
public:
    static constexpr size_t kSecretSize = 20;
    static constexpr size_t kPrimeSize = 96;
    static constexpr unsigned long kGenerator = 22;
    static constexpr size_t kKeySize = 32;
    using Key = std::array<uint8_t, kKeySize>;

    // The prime p, big-endian.
    static const std::array<uint8_t, kPrimeSize>& prime();

    // A side with a fresh 160-bit secret from the secure random source; none when that failed.
    static std::optional<KeyExchange> create();
    // A side with a secret kept from earlier (big-endian bytes; leading zero bytes are dropped and
    // at most the last kSecretSize bytes count).
    KeyExchange(const uint8_t* secret, size_t length);
    KeyExchange(const KeyExchange& other) : KeyExchange(other.secret(), other.secretLength()) {}
    KeyExchange& operator=(const KeyExchange&) = delete;
    ~KeyExchange();

    // The secret, big-endian without leading zero bytes.
    const uint8_t* secret() const { return secret_.data() + (kSecretSize - secretLength_); }
    size_t secretLength() const { return secretLength_; }

    // 22^secret mod p, big-endian without leading zero bytes: what this side sends.
    Payload publicValue() const;
    // The key from the other side's public value; false, with `key` untouched, when that value
    // lies outside [2, p-2] (0, 1 and p-1 would make the shared value guessable).
    bool deriveKey(const uint8_t* peerPublic, size_t length, Key& key) const;

private:
    KeyExchange() = default;

    // Right-aligned: the first kSecretSize - secretLength_ bytes are zero.
    std::array<uint8_t, kSecretSize> secret_{};
    size_t secretLength_ = 0;
};

}  // namespace Cloud::Wire::Internal
