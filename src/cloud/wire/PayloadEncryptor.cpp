/*
 * Runs message bodies through AES-CBC in a temporary buffer and appends the result to the caller's
 * output once the crypto call has succeeded, so a failure adds nothing.
 */
#include "cloud/wire/PayloadEncryptor.h"

#include "cloud/common/SerializerImplementation.h"
#include "cloud/platform/Crypto.h"
#include "cloud/wire/Payload.h"

namespace Cloud::Wire::Internal {

using Platform::Crypto;

bool PayloadEncryptor::encrypt(const uint8_t* body, size_t length, Common::Helpers::SerializerImplementation& out) const
{
    uint8_t iv[Crypto::kBlockSize] = {};
    Payload cipherText;
    // PKCS#7 always adds padding, so a 16-byte body takes 32 bytes.
    cipherText.assign(Crypto::paddedLength(length), 0);
    if (!Crypto::aesCbcEncrypt(key_, kKeySize, iv, body, length, cipherText.data())) {
        return false;
    }
    out.pushBytes(cipherText.data(), cipherText.size());
    return true;
}

bool PayloadEncryptor::decrypt(const uint8_t* body, size_t length, Common::Helpers::SerializerImplementation& out) const
{
    static constexpr uint8_t kZeroIV[Crypto::kBlockSize] = {};
    Payload plain;
    plain.assign(length, 0);
    size_t plainLength = 0;
    if (!Crypto::aesCbcDecrypt(key_, kKeySize, kZeroIV, body, length, plain.data(), plainLength)) {
        return false;
    }
    // `plain` is as long as the ciphertext; plainLength leaves out the padding.
    out.pushBytes(plain.data(), plainLength);
    return true;
}

}  // namespace Cloud::Wire::Internal
