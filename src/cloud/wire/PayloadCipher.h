#pragma once

#include <cstddef>
#include <cstdint>

namespace Cloud::Common::Helpers {
class SerializerImplementation;
}

namespace Cloud::Wire::Internal {

// Encrypts and decrypts message bodies with the key the key exchange agreed on.
class PayloadCipher {
public:
    virtual ~PayloadCipher() = default;
    // Appends the encrypted body (a multiple of 16 bytes) to `out`.
    virtual bool encrypt(const uint8_t* body, size_t length, Common::Helpers::SerializerImplementation& out) const = 0;
    // Appends the plain body to `out`; false when the bytes are no body encrypted with the key.
    virtual bool decrypt(const uint8_t* body, size_t length, Common::Helpers::SerializerImplementation& out) const = 0;
};

}  // namespace Cloud::Wire::Internal
