/*
 * Turns plain datagrams into their encrypted form and back, moving the header fields between the
 * two layouts. After seal the peer id stays at 0, the flags at 2, the challenge moves to 3, the IV
 * sits at 7, the ciphertext at 23 and the MAC at the end. The encrypted body is the command count,
 * the sent time and the commands. open checks and undoes this without changing the object, while
 * seal depends on the IV carried from one datagram to the next, so sealing has an order and
 * opening has none.
 */
#include "cloud/wire/DatagramEncryptor.h"

#include <algorithm>

#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Datagram.h"

namespace Cloud::Wire::Internal {

using Platform::Crypto;

namespace {

// The plain header's fields that travel encrypted: command count and sent time.
constexpr size_t kHiddenHeaderSize = 5;
// These offsets must match what Datagram::finish writes and Datagram::readHeader reads.
constexpr size_t kPlainCountOffset = 3;
constexpr size_t kPlainChallengeOffset = 8;

}  // namespace

std::optional<DatagramEncryptor> DatagramEncryptor::create(const uint8_t* secret, size_t secretLength, const uint8_t* hmacSecret,
                                                           size_t hmacSecretLength)
{
    if (!Crypto::isAesKeyLength(secretLength) || hmacSecretLength == 0) {
        return std::nullopt;
    }
    DatagramEncryptor encryptor;
    if (!Crypto::randomBytes(encryptor.iv_, kIVSize)) {
        return std::nullopt;
    }
    std::copy(secret, secret + secretLength, encryptor.key_.begin());
    encryptor.keyLength_ = secretLength;
    encryptor.hmacKey_ = Payload(hmacSecret, hmacSecretLength);
    // The local object's destructor wipes its own copy of the key once the move is done.
    return std::optional<DatagramEncryptor>(std::move(encryptor));
}

// The array key is copied rather than emptied, so the source keeps its bytes until its destructor
// wipes them. The IV comes along so that the new object continues the chain; the source must not
// seal any more.
DatagramEncryptor::DatagramEncryptor(DatagramEncryptor&& other) noexcept
    : key_(other.key_), keyLength_(other.keyLength_), hmacKey_(std::move(other.hmacKey_))
{
    std::copy(std::begin(other.iv_), std::end(other.iv_), iv_);
}

DatagramEncryptor::~DatagramEncryptor()
{
    Crypto::cleanse(key_.data(), key_.size());
    Crypto::cleanse(hmacKey_.data(), hmacKey_.size());
}

// A plain datagram of 100 bytes has a body of 100 - 12 + 5 = 93 bytes, padded to 96, which gives 7
// + 16 + 96 + 32 = 151. The plain length must be at least the 12 header bytes, as the subtraction
// is unsigned.
size_t DatagramEncryptor::sealedSize(size_t plainLength)
{
    return kClearSize + kIVSize + Crypto::paddedLength(plainLength - Datagram::kHeaderSize + kHiddenHeaderSize) + kMacSize;
}

Crypto::Digest DatagramEncryptor::mac(const uint8_t* bytes, size_t length) const
{
    return Crypto::hmacSha256(hmacKey_.data(), hmacKey_.size(), bytes, length);
}

size_t DatagramEncryptor::seal(uint8_t* datagram, size_t length)
{
    // The body: command count, sent time, commands.
    std::array<uint8_t, Datagram::kMaxSize> body;
    const size_t bodyLength = length - Datagram::kHeaderSize + kHiddenHeaderSize;
    // The body and the challenge are taken out before anything is written: the new challenge at 3
    // to 6 covers the count and part of the sent time, and the IV at 7 to 22 covers the old
    // challenge and the first commands.
    body[0] = datagram[kPlainCountOffset];
    std::copy(datagram + 4, datagram + 8, body.begin() + 1);
    std::copy(datagram + Datagram::kHeaderSize, datagram + length, body.begin() + kHiddenHeaderSize);
    const uint32_t challenge = BigEndian::read32(datagram + kPlainChallengeOffset);

    datagram[2] = Datagram::kEncrypted;
    BigEndian::write32(datagram + 3, challenge);
    // Copied out before the encryption is given iv_, as the datagram must carry the IV its own
    // ciphertext was made with and not the one meant for the next.
    std::copy(std::begin(iv_), std::end(iv_), datagram + kClearSize);
    uint8_t* cipherText = datagram + kClearSize + kIVSize;
    Crypto::aesCbcEncrypt(key_.data(), keyLength_, iv_, body.data(), bodyLength, cipherText);
    const size_t macOffset = kClearSize + kIVSize + Crypto::paddedLength(bodyLength);
    // The MAC covers the clear fields, the IV and the ciphertext, so all of them must be in their
    // final form by now.
    const Crypto::Digest digest = mac(datagram, macOffset);
    std::copy(digest.begin(), digest.end(), datagram + macOffset);
    return macOffset + kMacSize;
}

DatagramEncryptor::OpenError DatagramEncryptor::open(const uint8_t* datagram, size_t length, uint8_t* plain, size_t& plainLength) const
{
    // From 71 bytes on, at least one cipher block lies between the IV and the MAC, so none of the
    // subtractions below can wrap.
    if (length < kMinimumSize) {
        return OpenError::TooShort;
    }
    const size_t macOffset = length - kMacSize;
    if (!Crypto::equalInConstantTime(mac(datagram, macOffset).data(), datagram + macOffset, kMacSize)) {
        return OpenError::Mac;
    }
    uint8_t iv[kIVSize];
    // The IV is taken from the datagram, so lost or reordered datagrams do not matter here, and
    // the sending chain in iv_ is left alone.
    std::copy(datagram + kClearSize, datagram + kClearSize + kIVSize, iv);
    // The body lands where the plain header's hidden fields belong, the commands behind them.
    uint8_t* body = plain + Datagram::kHeaderSize - kHiddenHeaderSize;
    size_t bodyLength = 0;
    if (!Crypto::aesCbcDecrypt(key_.data(), keyLength_, iv, datagram + kClearSize + kIVSize, macOffset - kClearSize - kIVSize, body,
                               bodyLength) ||
        bodyLength < kHiddenHeaderSize) {
        return OpenError::Padding;
    }
    // The body was written from offset 7 on: count at 7, sent time at 8 to 11, commands already in
    // place at 12. Moving the sent time to 4 to 7 overwrites the count, hence the copy; the
    // challenge can go to 8 only after that.
    const uint8_t count = body[0];
    std::copy(body + 1, body + kHiddenHeaderSize, plain + 4);
    plain[kPlainCountOffset] = count;
    // The clear fields are read after the body has been written, so `plain` and `datagram` must be
    // separate buffers.
    std::copy(datagram, datagram + 2, plain);
    plain[2] = Datagram::kPlain;
    std::copy(datagram + 3, datagram + kClearSize, plain + kPlainChallengeOffset);
    plainLength = bodyLength - kHiddenHeaderSize + Datagram::kHeaderSize;
    return OpenError::None;
}

}  // namespace Cloud::Wire::Internal
