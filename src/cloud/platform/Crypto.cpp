/*
 * Wraps OpenSSL's random source, hashing, comparison, wiping and AES-CBC in static functions that
 * keep no state between calls. Both AES directions get their context from startAesCbc(), then run
 * an update step and a final step, where the final one adds or checks the padding. The context is
 * freed on every way out by its smart pointer.
 */
#include "cloud/platform/Crypto.h"

#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace Cloud::Platform {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The length is in bytes, not bits; null for another length makes startAesCbc() return an empty
// context.
const EVP_CIPHER* aesCbc(size_t keyLength)
{
    switch (keyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

// A context set up for one direction; null when the key length selects no AES. The context
// wipes its expanded key when freed.
CipherContext startAesCbc(const uint8_t* key, size_t keyLength, const uint8_t* iv, bool encrypt)
{
    const EVP_CIPHER* cipher = aesCbc(keyLength);
    CipherContext context(cipher != nullptr ? EVP_CIPHER_CTX_new() : nullptr);
    // A failed set-up ends as a null context too, so callers have a single test to make.
    if (context && EVP_CipherInit_ex(context.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) {
        context.reset();
    }
    return context;
}

bool isWholeBlocks(size_t length)
{
    // Zero is refused because padded ciphertext has at least one block: 16 and 32 pass, 0 and 20
    // do not.
    return length > 0 && length % Crypto::kBlockSize == 0;
}

}  // namespace

bool Crypto::randomBytes(uint8_t* out, size_t length)
{
    // RAND_bytes reports failure as 0 or -1, so only an exact 1 counts as success.
    return RAND_bytes(out, static_cast<int>(length)) == 1;
}

Crypto::Digest Crypto::sha256(const uint8_t* bytes, size_t length)
{
    Digest digest{};
    EVP_Digest(bytes, length, digest.data(), nullptr, EVP_sha256(), nullptr);
    return digest;
}

Crypto::Digest Crypto::hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* bytes, size_t length)
{
    Digest digest{};
    unsigned digestLength = 0;
    HMAC(EVP_sha256(), key, static_cast<int>(keyLength), bytes, length, digest.data(), &digestLength);
    return digest;
}

bool Crypto::equalInConstantTime(const uint8_t* a, const uint8_t* b, size_t length)
{
    // CRYPTO_memcmp tells equal from different but gives no order, so it cannot serve for sorting.
    return CRYPTO_memcmp(a, b, length) == 0;
}

void Crypto::cleanse(void* bytes, size_t length)
{
    OPENSSL_cleanse(bytes, length);
}

bool Crypto::aesCbcEncrypt(const uint8_t* key, size_t keyLength, uint8_t (&iv)[kBlockSize], const uint8_t* bytes, size_t length,
                           uint8_t* out)
{
    const CipherContext context = startAesCbc(key, keyLength, iv, true);
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_EncryptUpdate(context.get(), out, &written, bytes, static_cast<int>(length)) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        return false;
    }
    // For 20 bytes of text the update writes 16 and the final step 16 more, 32 in total.
    const size_t total = static_cast<size_t>(written + finalWritten);
    // Padding makes the total at least one block, so this stays inside `out`. The IV changes only
    // after success; a failed call leaves it as it was.
    std::copy(out + total - kBlockSize, out + total, iv);
    return true;
}

bool Crypto::aesCbcDecrypt(const uint8_t* key, size_t keyLength, const uint8_t (&iv)[kBlockSize], const uint8_t* bytes, size_t length,
                           uint8_t* out, size_t& plainLength)
{
    if (!isWholeBlocks(length)) {
        return false;
    }
    const CipherContext context = startAesCbc(key, keyLength, iv, false);
    int written = 0;
    int finalWritten = 0;
    // OpenSSL's final step checks every padding byte, not the last one alone.
    if (!context || EVP_DecryptUpdate(context.get(), out, &written, bytes, static_cast<int>(length)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // `plainLength` is not touched on failure, so the result must be tested before it is read.
        return false;
    }
    // The update holds the last block back until its padding is checked: 32 bytes that hide 20
    // give 16 + 4.
    plainLength = static_cast<size_t>(written + finalWritten);
    return true;
}

}  // namespace Cloud::Platform
