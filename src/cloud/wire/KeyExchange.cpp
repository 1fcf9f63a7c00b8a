/*
 * Runs one side of a Diffie-Hellman exchange over a fixed prime. A side is created from random
 * bytes, hands out its public value, and turns the peer's public value into a symmetric key by
 * hashing the shared result. Both steps raise to the same stored secret, so one object must serve
 * the whole exchange.
 */
#include "cloud/wire/KeyExchange.h"

#include <algorithm>

#include "cloud/platform/BigNumber.h"
#include "cloud/platform/Crypto.h"

namespace Cloud::Wire::Internal {

using Platform::BigNumber;
using Platform::Crypto;

namespace {

BigNumber primeNumber()
{
    return BigNumber(KeyExchange::prime().data(), KeyExchange::kPrimeSize);
}

}  // namespace

const std::array<uint8_t, KeyExchange::kPrimeSize>& KeyExchange::prime()
{
    static constexpr std::array<uint8_t, kPrimeSize> kPrime = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34, 0xC4, 0xC6, 0x62, 0x8B,
        0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74, 0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22,
        0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD, 0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D,
        0xF2, 0x5F, 0x14, 0x37, 0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6,
        0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x3A, 0x36, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    return kPrime;
}

std::optional<KeyExchange> KeyExchange::create()
{
    std::array<uint8_t, kSecretSize> drawn{};
    // Without random bytes there is no side at all, so callers must check the result before using
    // it.
    if (!Crypto::randomBytes(drawn.data(), drawn.size())) {
        return std::nullopt;
    }
    std::optional<KeyExchange> side(KeyExchange(drawn.data(), drawn.size()));
    Crypto::cleanse(drawn.data(), drawn.size());
    return side;
}

KeyExchange::KeyExchange(const uint8_t* secret, size_t length)
{
    const uint8_t* first = std::find_if(secret, secret + length, [](uint8_t byte) { return byte != 0; });
    // Leading zero bytes are dropped and the rest is right-aligned: 00 00 05 gives length 1, with
    // 05 in the last place. Longer input keeps its low-order end.
    secretLength_ = std::min(static_cast<size_t>(secret + length - first), kSecretSize);
    std::copy(secret + (length - secretLength_), secret + length, secret_.begin() + (kSecretSize - secretLength_));
}

KeyExchange::~KeyExchange()
{
    Crypto::cleanse(secret_.data(), secret_.size());
}

Payload KeyExchange::publicValue() const
{
    const BigNumber value = BigNumber(kGenerator).powerMod(BigNumber(secret(), secretLength_), primeNumber());
    Payload bytes;
    bytes.assign(value.byteCount(), 0);
    value.toBytes(bytes.data());
    return bytes;
}

bool KeyExchange::deriveKey(const uint8_t* peerPublic, size_t length, Key& key) const
{
    const BigNumber p = primeNumber();
    const BigNumber peer(peerPublic, length);
    // Rejects 0, 1 and p-1, whose powers stay within 0, 1 and p-1 whatever the secret is; key is
    // then left untouched.
    if (peer.compare(BigNumber(2)) < 0 || peer.compare(p.minus(2)) > 0) {
        return false;
    }
    const BigNumber shared = peer.powerMod(BigNumber(secret(), secretLength_), p);
    std::array<uint8_t, kPrimeSize> bytes{};
    const size_t count = shared.byteCount();
    shared.toBytes(bytes.data());
    // Only the value's own bytes are hashed, not the whole buffer: a 95-byte result hashes 95
    // bytes. Both sides must agree on this length or their keys differ.
    key = Crypto::sha256(bytes.data(), count);
    Crypto::cleanse(bytes.data(), bytes.size());
    return true;
}

}  // namespace Cloud::Wire::Internal
