#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cloud/platform/Crypto.h"
#include "cloud/wire/Payload.h"

namespace Cloud::Wire::Internal {

// Whole datagrams encrypted and authenticated, as the room service asks for them: the peer id,
// the flags 0x01 and the challenge in the clear, then a 16-byte IV, the AES-CBC ciphertext of the
// rest of the plain header (command count, sent time) and the commands, and an HMAC-SHA256 over
// everything before it. Each datagram's IV is the previous one's last ciphertext block.
class DatagramEncryptor {
public:
    static constexpr size_t kClearSize = 7;
    static constexpr size_t kIVSize = Platform::Crypto::kBlockSize;
    static constexpr size_t kMacSize = Platform::Crypto::kDigestSize;
    // The clear part, the IV, one block and the MAC: nothing shorter can be a datagram.
    static constexpr size_t kMinimumSize = kClearSize + kIVSize + Platform::Crypto::kBlockSize + kMacSize;
    // The fragment size while datagrams are encrypted: room for the IV, the padding and the MAC
    // within the 1200 bytes of a datagram.
    static constexpr size_t kFragmentSize = 1091;

    // None when the encryption secret is no AES key (16, 24 or 32 bytes), the HMAC secret is
    // empty, or no random IV could be drawn.
    static std::optional<DatagramEncryptor> create(const uint8_t* secret, size_t secretLength, const uint8_t* hmacSecret,
                                                   size_t hmacSecretLength);
    DatagramEncryptor(DatagramEncryptor&& other) noexcept;
    DatagramEncryptor& operator=(DatagramEncryptor&&) = delete;
    ~DatagramEncryptor();

    // The length of the encrypted form of a plain datagram of `plainLength` bytes.
    static size_t sealedSize(size_t plainLength);

    // Turns the plain datagram (12-byte header, commands behind) in `datagram` into its encrypted
    // form in place; the buffer has room for sealedSize(length) bytes. Returns the new length.
    size_t seal(uint8_t* datagram, size_t length);

    enum class OpenError { None, TooShort, Mac, Padding };
    // Checks the MAC (in constant time) before anything else is read, then writes the plain form
    // of the datagram to `plain`, which has room for `length` bytes. Nothing of a datagram that
    // fails is usable.
    OpenError open(const uint8_t* datagram, size_t length, uint8_t* plain, size_t& plainLength) const;

private:
    DatagramEncryptor() = default;
    Platform::Crypto::Digest mac(const uint8_t* bytes, size_t length) const;

    std::array<uint8_t, 32> key_{};
    size_t keyLength_ = 0;
    Payload hmacKey_;
    uint8_t iv_[kIVSize] = {};
};

}  // namespace Cloud::Wire::Internal
