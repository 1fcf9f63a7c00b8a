/*
 * Tests the key agreement and the payload cipher that uses keys of that kind. Two sides each make
 * a secret, swap public values and must derive the same key, while peer values outside the
 * accepted range are refused. The cipher tests use fixed keys, so their results repeat exactly,
 * and check block padding, chaining and the refusal of a wrong key.
 */
#include "cloud/wire/KeyExchange.h"

#include <gtest/gtest.h>

#include <vector>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/platform/BigNumber.h"
#include "cloud/wire/PayloadEncryptor.h"

namespace Cloud::Wire::Internal {
namespace {

using Common::Helpers::SerializerImplementation;
using Platform::BigNumber;

// The buffer must have its full size before toBytes writes into it through the raw pointer.
std::vector<uint8_t> bytesOf(const BigNumber& number)
{
    std::vector<uint8_t> bytes(number.byteCount());
    number.toBytes(bytes.data());
    return bytes;
}

TEST(KeyExchangeTest, BothSidesAgreeOnTheKeyThroughTheirPublicValues)
{
    const std::optional<KeyExchange> client = KeyExchange::create();
    const std::optional<KeyExchange> server = KeyExchange::create();
    ASSERT_TRUE(client && server);
    // A secret may be shorter than the full size, because leading zero bytes are not kept. Its
    // first byte is therefore never 0.
    EXPECT_LE(client->secretLength(), KeyExchange::kSecretSize);
    EXPECT_NE(client->secret()[0], 0);

    const Payload clientPublic = client->publicValue();
    const Payload serverPublic = server->publicValue();
    EXPECT_LE(clientPublic.size(), KeyExchange::kPrimeSize);
    EXPECT_NE(clientPublic.data()[0], 0);
    KeyExchange::Key clientKey{};
    KeyExchange::Key serverKey{};
    ASSERT_TRUE(client->deriveKey(serverPublic.data(), serverPublic.size(), clientKey));
    ASSERT_TRUE(server->deriveKey(clientPublic.data(), clientPublic.size(), serverKey));
    EXPECT_EQ(clientKey, serverKey);

    // A side rebuilt from its stored secret (leading zero bytes and all) is the same side.
    std::vector<uint8_t> padded(3, 0);
    // Three zero bytes in front leave the number unchanged, so the rebuilt side must drop them and
    // derive the same key.
    padded.insert(padded.end(), client->secret(), client->secret() + client->secretLength());
    const KeyExchange stored(padded.data(), padded.size());
    KeyExchange::Key storedKey{};
    ASSERT_TRUE(stored.deriveKey(serverPublic.data(), serverPublic.size(), storedKey));
    EXPECT_EQ(storedKey, clientKey);
}

TEST(KeyExchangeTest, PublicValueIsTheGeneratorRaisedToTheSecret)
{
    const uint8_t secret[] = {0, 0, 3};
    const KeyExchange side(secret, sizeof secret);
    EXPECT_EQ(side.secretLength(), 1u);
    const Payload value = side.publicValue();
    // The value is written high byte first: 0x29 * 256 + 0x98 = 10496 + 152 = 10648. It is smaller
    // than the prime, so the reduction leaves it as it is.
    EXPECT_EQ(std::vector<uint8_t>(value.begin(), value.end()), std::vector<uint8_t>({0x29, 0x98}));  // 22^3 = 10648
}

TEST(KeyExchangeTest, PeerValuesOutsideTwoToPrimeMinusTwoAreRefused)
{
    const BigNumber p(KeyExchange::prime().data(), KeyExchange::kPrimeSize);
    // No bytes at all stand for the number 0.
    const std::vector<uint8_t> zero;
    const std::vector<uint8_t> one = {1};
    const std::vector<uint8_t> two = {2};
    // The numbers 0, 1 and p - 1 would give a shared value that is known or nearly so whatever the
    // secret, hence the range 2 to p - 2. One with zero bytes in front is still one, and a value
    // longer than the prime is refused as well.
    const struct {
        std::vector<uint8_t> value;
        bool accepted;
    } cases[] = {
        {zero, false},
        {one, false},
        {{0, 0, 1}, false},
        {two, true},
        {bytesOf(p.minus(2)), true},
        {bytesOf(p.minus(1)), false},
        {bytesOf(p), false},
        {std::vector<uint8_t>(KeyExchange::kPrimeSize + 1, 0xFF), false},
    };
    const std::optional<KeyExchange> side = KeyExchange::create();
    ASSERT_TRUE(side);
    for (const auto& c : cases) {
        KeyExchange::Key key{};
        // A mark to recognise: a refused value must leave the caller's key as it was.
        key.fill(0xAB);
        EXPECT_EQ(side->deriveKey(c.value.data(), c.value.size(), key), c.accepted) << c.value.size();
        if (!c.accepted) {
            EXPECT_EQ(key[0], 0xAB);
        }
    }
}

std::vector<uint8_t> encrypted(const PayloadEncryptor& cipher, const std::vector<uint8_t>& plain)
{
    SerializerImplementation out;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(cipher.encrypt(plain.data(), plain.size(), out));
    return {out.getData(), out.getData() + out.getSize()};
}

TEST(PayloadEncryptorTest, BodiesPadToWholeBlocksAndComeBackExactly)
{
    uint8_t key[PayloadEncryptor::kKeySize] = {};
    key[5] = 9;
    const PayloadEncryptor cipher(key);
    // Lengths 0 to 40 pass the block boundaries at 16 and 32, where padding changes most.
    for (size_t n = 0; n <= 40; ++n) {
        std::vector<uint8_t> plain(n);
        for (size_t i = 0; i < n; ++i) {
            plain[i] = static_cast<uint8_t>(i * 7);
        }
        const std::vector<uint8_t> sealed = encrypted(cipher, plain);
        // Padding is always added, so a whole number of blocks grows by one more: 0 and 15 bytes
        // give 16, 16 bytes give 32, and 40 give 48.
        EXPECT_EQ(sealed.size(), (n / 16 + 1) * 16) << n;
        SerializerImplementation back;
        ASSERT_TRUE(cipher.decrypt(sealed.data(), sealed.size(), back)) << n;
        EXPECT_EQ(std::vector<uint8_t>(back.getData(), back.getData() + back.getSize()), plain) << n;
    }
}

TEST(PayloadEncryptorTest, ZeroIVGivesEqualCiphertextForEqualBodiesWhileBlocksStillChain)
{
    const uint8_t key[PayloadEncryptor::kKeySize] = {1, 2, 3};
    const PayloadEncryptor cipher(key);
    const std::vector<uint8_t> twoEqualBlocks(32, 0x61);
    const std::vector<uint8_t> sealed = encrypted(cipher, twoEqualBlocks);
    // Each block is mixed with the ciphertext before it, so two equal blocks of plain text must
    // come out different.
    EXPECT_NE(std::vector<uint8_t>(sealed.begin(), sealed.begin() + 16), std::vector<uint8_t>(sealed.begin() + 16, sealed.begin() + 32));
    EXPECT_EQ(encrypted(cipher, twoEqualBlocks), sealed);

    const uint8_t otherKey[PayloadEncryptor::kKeySize] = {1, 2, 4};
    SerializerImplementation out;
    // A wrong key is noticed by the padding it leaves at the end. Other fixed inputs could by
    // chance end in bytes that pass as padding, so changing the keys or the text may change this
    // result.
    EXPECT_FALSE(PayloadEncryptor(otherKey).decrypt(sealed.data(), sealed.size(), out));
    // Nothing of the failed decryption may reach the caller's output.
    EXPECT_EQ(out.getSize(), 0u);
}

}  // namespace
}  // namespace Cloud::Wire::Internal
