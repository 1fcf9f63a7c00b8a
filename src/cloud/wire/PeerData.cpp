/*
 * Assembles the 41-byte init header in place and owns the key bytes of the encrypted connection.
 * The constructor writes the header's start, the two header setters then overwrite only their own
 * bytes of it, and key blocks are replaced or dropped through one helper that wipes them first.
 */
#include "cloud/wire/PeerData.h"

#include <algorithm>
#include <cstring>

#include "cloud/common/ANSIString.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/platform/Crypto.h"

namespace Cloud::Wire {

namespace {

constexpr size_t kApplicationNameOffset = 9;
constexpr size_t kClientVersionByte = 5;
constexpr uint8_t kIPv6Bit = 0x80;

// The magic, protocol 1.6, the client kind 17 and the client version 4.1.6.0.
constexpr uint8_t kHeaderStart[kApplicationNameOffset] = {0xF3, 0x00, 0x01, 0x06, 0x11, 0x41, 0x06, 0x00, 0x00};

// Frees key material, wiped first so that no later owner of the block can read it.
void freeBytes(uint8_t*& bytes, size_t length)
{
    if (bytes != nullptr) {
        Platform::Crypto::cleanse(bytes, length);
    }
    Common::MemoryManagement::deallocateArray(bytes);
    bytes = nullptr;
}

}  // namespace

PeerData::PeerData(WireListener* listener) : listener(listener)
{
    initHeader_.fill(0);
    std::copy(std::begin(kHeaderStart), std::end(kHeaderStart), initHeader_.begin());
}

PeerData::~PeerData()
{
    clearKeyMaterial();
}

void PeerData::setApplicationName(const Common::JString& name)
{
    const Common::ANSIString bytes(name);
    uint8_t* field = initHeader_.data() + kApplicationNameOffset;
    std::fill(field, field + kApplicationNameSize, 0);
    // A name of 40 bytes keeps its first 32 and then has no zero behind it; the fill before keeps
    // a shorter name from leaving an earlier one's tail.
    std::memcpy(field, bytes.cstr(), std::min<size_t>(bytes.size(), kApplicationNameSize));
}

void PeerData::setIPv6(bool ipv6)
{
    uint8_t& version = initHeader_[kClientVersionByte];
    // With the bit the version byte 0x41 becomes 0xC1, and clearing it gives 0x41 back.
    version = static_cast<uint8_t>(ipv6 ? version | kIPv6Bit : version & ~kIPv6Bit);
}

void PeerData::setSecret(const uint8_t* bytes, unsigned length)
{
    // Freed while secretLength_ still holds the old block's size, so `bytes` must not point into
    // the current secret.
    freeBytes(secret_, secretLength_);
    secret_ = Common::MemoryManagement::allocateArray<uint8_t>(length);
    std::copy(bytes, bytes + length, secret_);
    secretLength_ = length;
}

void PeerData::setPayloadKey(const uint8_t* key)
{
    freeBytes(payloadKey_, kPayloadKeySize);
    payloadKey_ = Common::MemoryManagement::allocateArray<uint8_t>(kPayloadKeySize);
    std::copy(key, key + kPayloadKeySize, payloadKey_);
}

void PeerData::clearKeyMaterial()
{
    freeBytes(secret_, secretLength_);
    secretLength_ = 0;
    freeBytes(payloadKey_, kPayloadKeySize);
    payloadEncryptionReady = false;
}

}  // namespace Cloud::Wire
