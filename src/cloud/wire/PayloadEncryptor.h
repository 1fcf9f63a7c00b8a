#pragma once

#include "cloud/wire/PayloadCipher.h"

namespace Cloud::Wire::Internal {

// Message bodies under the key the key exchange agreed on (or the application installed):
// AES-256 in CBC mode with PKCS#7 padding and an all-zero initialisation vector. The zero IV is
// the protocol's: equal bodies give equal ciphertext, which a listener can see; the room service
// would not read anything else.
class PayloadEncryptor : public PayloadCipher {
public:
    static constexpr size_t kKeySize = 32;

    // `key` holds kKeySize bytes and outlives this object.
    explicit PayloadEncryptor(const uint8_t* key) : key_(key) {}

    bool encrypt(const uint8_t* body, size_t length, Common::Helpers::SerializerImplementation& out) const override;
    // Refuses a length that is no whole number of blocks and padding that is not exactly PKCS#7:
    // no correct sender makes either, so the body is dropped rather than read with its padding.
    bool decrypt(const uint8_t* body, size_t length, Common::Helpers::SerializerImplementation& out) const override;

private:
    const uint8_t* key_;
};

}  // namespace Cloud::Wire::Internal
