#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Cloud::Platform {

// The cryptography the client library needs, over OpenSSL's libcrypto: secure random bytes,
// SHA-256, HMAC-SHA256, AES in CBC mode with PKCS#7 padding, constant-time comparison and wiping.
class Crypto {
public:
    static constexpr size_t kBlockSize = 16;
    static constexpr size_t kDigestSize = 32;
    using Digest = std::array<uint8_t, kDigestSize>;

    // False when the random source failed (nothing usable was written then).
    static bool randomBytes(uint8_t* out, size_t length);
    static Digest sha256(const uint8_t* bytes, size_t length);
    static Digest hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* bytes, size_t length);
    // Compares without leaking through timing where the first difference lies.
    static bool equalInConstantTime(const uint8_t* a, const uint8_t* b, size_t length);
    // Overwrites memory that held key material so that it cannot be optimised away.
    static void cleanse(void* bytes, size_t length);

    // An AES key of 16, 24 or 32 bytes selects AES-128, -192 or -256.
    static bool isAesKeyLength(size_t length) { return length == 16 || length == 24 || length == 32; }
    // The ciphertext length for `length` bytes of plaintext: always at least one byte of padding.
    static size_t paddedLength(size_t length) { return (length / kBlockSize + 1) * kBlockSize; }

    // Encrypts `length` bytes into `out`, which has room for paddedLength(length) bytes. With `iv`
    // updated (not null) the last ciphertext block is left in it, as CBC chaining continues.
    static bool aesCbcEncrypt(const uint8_t* key, size_t keyLength, uint8_t (&iv)[kBlockSize], const uint8_t* bytes, size_t length,
                              uint8_t* out);
    // Decrypts `length` bytes (a whole number of blocks) into `out`, which has room for `length`
    // bytes, and sets `plainLength`. False, with nothing to use in `out`, when the length is no
    // whole number of blocks or the padding is not exactly PKCS#7.
    static bool aesCbcDecrypt(const uint8_t* key, size_t keyLength, const uint8_t (&iv)[kBlockSize], const uint8_t* bytes, size_t length,
                              uint8_t* out, size_t& plainLength);
};

}  // namespace Cloud::Platform
