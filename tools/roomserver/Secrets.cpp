/*
 * Issues self-contained login secrets as hex text, checks them when they come back, and derives
 * datagram keys from them. Issuing packs a flag, the time and random bytes into fields and appends
 * a MAC over them; reading reverses that and yields the fields only if the MAC matches. Both the
 * age check and the key derivation start from those verified fields. The one shared state is the
 * key drawn at construction, so a secret from another instance is refused.
 */
#include "roomserver/Secrets.h"

#include <sys/random.h>

#include "cloud/common/Dictionary.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/BigEndian.h"
#include "roomserver/Protocol.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Platform::Crypto;
using Cloud::Wire::OperationResponse;
namespace BigEndian = Cloud::Wire::Internal::BigEndian;

namespace {

constexpr uint8_t kWithDatagramKeys = 1;
// The encryption mode of an authentication answer that hands out datagram keys.
constexpr uint8_t kEncryptionModeDatagram = 10;
constexpr char kDigits[] = "0123456789abcdef";
// Field layout: byte 0 holds the flags, bytes 1 to 8 the time, bytes 9 to 16 the random part.
constexpr size_t kIssuedAt = 1;
constexpr size_t kRandom = kIssuedAt + 8;

// Straight from the system: the cryptography library's generator would be set up, and take its
// memory, for this alone.
void fillRandom(uint8_t* bytes, size_t length)
{
    // The system may deliver fewer bytes than asked, so the loop resumes where it stopped; an
    // interrupted call returns -1, counts as zero and is repeated.
    for (size_t filled = 0; filled < length;) {
        const ssize_t got = ::getrandom(bytes + filled, length - filled, 0);
        filled += got > 0 ? static_cast<size_t>(got) : 0;
    }
}

// Lower case only, as issue writes it, so a secret has a single accepted spelling; -1 marks any
// other character.
int digitValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    return digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : -1;
}

}  // namespace

Secrets::Secrets(const ServiceTime& time) : time_(time)
{
    fillRandom(key_.data(), key_.size());
}

Secrets::~Secrets()
{
    Crypto::cleanse(key_.data(), key_.size());
}

Crypto::Digest Secrets::mac(Purpose purpose, const Fields& fields) const
{
    // The purpose leads the input, so the same fields give unrelated digests for the secret and
    // for each key, and the secret's visible MAC reveals neither key.
    std::array<uint8_t, 1 + kFieldsSize> input{static_cast<uint8_t>(purpose)};
    std::copy(fields.begin(), fields.end(), input.begin() + 1);
    return Crypto::hmacSha256(key_.data(), key_.size(), input.data(), input.size());
}

std::string Secrets::issue(bool withDatagramKeys)
{
    Fields fields{withDatagramKeys ? kWithDatagramKeys : uint8_t{0}};
    const uint64_t now = time_.now();
    BigEndian::write32(fields.data() + kIssuedAt, static_cast<uint32_t>(now >> 32));
    BigEndian::write32(fields.data() + kIssuedAt + 4, static_cast<uint32_t>(now));
    fillRandom(fields.data() + kRandom, fields.size() - kRandom);
    const Crypto::Digest sealed = mac(Purpose::Secret, fields);
    std::string secret;
    const auto append = [&secret](uint8_t byte) {
        secret += kDigits[byte >> 4];
        secret += kDigits[byte & 15];
    };
    for (const uint8_t byte : fields) {
        append(byte);
    }
    // Only the first 16 bytes of the digest go out, making 17 + 16 = 33 bytes, or 66 digits.
    for (size_t i = 0; i < kMacSize; ++i) {
        append(sealed[i]);
    }
    return secret;
}

std::optional<Secrets::Fields> Secrets::read(const std::string& secret) const
{
    std::array<uint8_t, kFieldsSize + kMacSize> bytes{};
    // The exact length keeps the digit indexes below in range.
    if (secret.size() != 2 * bytes.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = digitValue(secret[2 * i]);
        const int low = digitValue(secret[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For example, "a7" gives 10 << 4 | 7 = 167.
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    Fields fields{};
    std::copy_n(bytes.begin(), kFieldsSize, fields.begin());
    const Crypto::Digest expected = mac(Purpose::Secret, fields);
    if (!Crypto::equalInConstantTime(expected.data(), bytes.data() + kFieldsSize, kMacSize)) {
        return std::nullopt;
    }
    return fields;
}

bool Secrets::issued(const std::string& secret) const
{
    const std::optional<Fields> fields = read(secret);
    if (!fields) {
        return false;
    }
    const uint64_t issuedAt = uint64_t{BigEndian::read32(fields->data() + kIssuedAt)} << 32 |
                              BigEndian::read32(fields->data() + kIssuedAt + 4);
    // Unsigned milliseconds: a secret issued at 1000 still passes at 86401000 and fails one later.
    return time_.now() - issuedAt <= kLifetime;
}

std::optional<std::array<Secrets::KeyBytes, 2>> Secrets::datagramKeysOf(const std::string& secret) const
{
    const std::optional<Fields> fields = read(secret);
    if (!fields || ((*fields)[0] & kWithDatagramKeys) == 0) {
        return std::nullopt;
    }
    // Recomputed from the fields on every call, so the keys offered and those later used on the
    // link agree. Age is not considered here.
    return std::array<KeyBytes, 2>{mac(Purpose::DatagramKey, *fields), mac(Purpose::DatagramHmacKey, *fields)};
}

void Secrets::offerDatagramKeys(const std::string& secret, OperationResponse& response) const
{
    std::optional<std::array<KeyBytes, 2>> keys = datagramKeysOf(secret);
    if (!keys) {
        return;
    }
    const auto bytes = [](const KeyBytes& key) {
        return ValueObject<const unsigned char*>(key.data(), static_cast<int>(key.size()));
    };
    Cloud::Common::Dictionary<unsigned char, Object> data;
    data.put(0, ValueObject<unsigned char>(kEncryptionModeDatagram));
    data.put(1, bytes((*keys)[0]));
    data.put(2, bytes((*keys)[1]));
    response.getParameters().put(Key::EncryptionData,
                                 ValueObject<Cloud::Common::Dictionary<unsigned char, Object>>(data));
    // The size spans both key arrays, so one call wipes the pair.
    Crypto::cleanse(keys->data(), sizeof *keys);
}

void Secrets::encryptWithKeysOf(ClientLink& link, const JString& secret) const
{
    std::optional<std::array<KeyBytes, 2>> keys = datagramKeysOf(Cloud::Common::UTF8String(secret).cstr());
    if (keys) {
        link.encryptDatagrams((*keys)[0], (*keys)[1]);
        Crypto::cleanse(keys->data(), sizeof *keys);
    }
}

}  // namespace RoomServer
