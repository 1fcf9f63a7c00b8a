/*
 * Checks the hashing and the AES-CBC functions against known results and against input that must
 * be refused. The encryption tests run a round trip: the ciphertext made by one call is the input
 * of the decryption, and the IV that the encryption changes is compared with the last block. For
 * the refusals, a helper builds blocks with a chosen ending, which a table pairs with the expected
 * outcome.
 */
#include "cloud/platform/Crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cloud/wire/HexBytes.h"

namespace Cloud::Platform {
namespace {

using Wire::Testing::hex;

// Copies the digest into the vector type that hex() is compared with.
std::vector<uint8_t> digestBytes(const Crypto::Digest& digest)
{
    return {digest.begin(), digest.end()};
}

TEST(CryptoTest, DigestsMatchTheStandardVectors)
{
    // An array rather than a string literal, so there is no closing zero to hash by mistake.
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(digestBytes(Crypto::sha256(abc, 3)),
              hex("BA 78 16 BF 8F 01 CF EA 41 41 40 DE 5D AE 22 23 B0 03 61 A3 96 17 7A 9C B4 10 FF 61 F2 00 15 AD"));
    const char* key = "Jefe";
    const char* data = "what do ya want for nothing?";
    EXPECT_EQ(digestBytes(Crypto::hmacSha256(reinterpret_cast<const uint8_t*>(key), 4, reinterpret_cast<const uint8_t*>(data),
                                             std::strlen(data))),
              hex("5B DC C1 46 BF 60 75 4E 6A 04 24 26 08 95 75 C7 5A 00 3F 08 9D 27 39 83 9D EC 58 B9 64 EC 38 43"));
}

TEST(CryptoTest, AesCbcMatchesTheStandardVectorAndChainsItsIV)
{
    const std::vector<uint8_t> key = hex("60 3D EB 10 15 CA 71 BE 2B 73 AE F0 85 7D 77 81 1F 35 2C 07 3B 61 08 D7 2D 98 10 A3 09 14 DF F4");
    const std::vector<uint8_t> plain = hex("6B C1 BE E2 2E 40 9F 96 E9 3D 7E 11 73 93 17 2A");
    uint8_t iv[Crypto::kBlockSize] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The encryption overwrites the IV it is given, so decryption needs this untouched copy of the
    // starting value.
    const uint8_t firstIV[Crypto::kBlockSize] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<uint8_t> cipher(Crypto::paddedLength(plain.size()));
    // Padding is added even to whole blocks: 16 bytes of plaintext become 16 + 16 = 32.
    ASSERT_EQ(cipher.size(), 32u);
    ASSERT_TRUE(Crypto::aesCbcEncrypt(key.data(), key.size(), iv, plain.data(), plain.size(), cipher.data()));
    // Only the first block has a listed value; the second holds nothing but encrypted padding.
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 16), hex("F5 8C 4C 04 D6 E5 F1 BA 77 9E AB FB 5F 7B FB D6"));
    // The IV is left as the last ciphertext block, ready to chain the next message.
    EXPECT_EQ(std::vector<uint8_t>(iv, iv + 16), std::vector<uint8_t>(cipher.end() - 16, cipher.end()));

    std::vector<uint8_t> back(cipher.size());
    size_t backLength = 0;
    ASSERT_TRUE(Crypto::aesCbcDecrypt(key.data(), key.size(), firstIV, cipher.data(), cipher.size(), back.data(), backLength));
    // The buffer has room for 32 bytes, but only the 16 that remain once the padding is removed
    // are compared.
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + static_cast<long>(backLength)), plain);
}

// A single block whose plaintext ends as given: its padding is what the decryption checks.
std::vector<uint8_t> blockEndingIn(const std::vector<uint8_t>& ending, const uint8_t* key)
{
    std::vector<uint8_t> plain(Crypto::kBlockSize - ending.size(), 0x41);
    plain.insert(plain.end(), ending.begin(), ending.end());
    // Must equal the IV the decrypting test uses, or the first block would decrypt to other bytes
    // and the chosen ending would be lost.
    uint8_t iv[Crypto::kBlockSize] = {};
    std::vector<uint8_t> cipher(Crypto::paddedLength(plain.size()));
    Crypto::aesCbcEncrypt(key, 32, iv, plain.data(), plain.size(), cipher.data());
    // Encryption added a second block of proper padding. Dropping it makes the chosen ending the
    // last bytes, where decryption looks for padding: {2, 2} behind 14 filler bytes leaves a
    // plaintext of 14.
    cipher.resize(Crypto::kBlockSize);
    return cipher;
}

TEST(CryptoTest, DecryptionRefusesBrokenLengthsPaddingAndKeys)
{
    const uint8_t key[32] = {7};
    const uint8_t iv[Crypto::kBlockSize] = {};
    struct Case {
        const char* name;
        std::vector<uint8_t> cipher;
        size_t keyLength;
        bool accepted;
        size_t plainLength;
    };
    // A valid length, so that the case using it can be refused only for its key length.
    const std::vector<uint8_t> twoBlocks(32, 0x55);
    const Case cases[] = {
        {"padding 1", blockEndingIn({1}, key), 32, true, 15},
        {"padding 2", blockEndingIn({2, 2}, key), 32, true, 14},
        {"padding 0", blockEndingIn({0}, key), 32, false, 0},
        {"padding 17", blockEndingIn({17}, key), 32, false, 0},
        {"inconsistent padding", blockEndingIn({1, 2}, key), 32, false, 0},
        {"no block", {}, 32, false, 0},
        {"part of a block", std::vector<uint8_t>(15, 1), 32, false, 0},
        {"a block and a byte", std::vector<uint8_t>(17, 1), 32, false, 0},
        {"key of 20 bytes", twoBlocks, 20, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.cipher.size());
        // No case expects 99, so an accepted call that fails to set the length shows up.
        size_t length = 99;
        EXPECT_EQ(Crypto::aesCbcDecrypt(key, c.keyLength, iv, c.cipher.data(), c.cipher.size(), out.data(), length), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(length, c.plainLength) << c.name;
        }
    }
}

}  // namespace
}  // namespace Cloud::Platform
