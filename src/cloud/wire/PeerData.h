#pragma once

#include <array>
#include <cstdint>

#include "cloud/common/JString.h"

namespace Cloud::Wire {

class WireListener;

// The settings the peer's facade, core and transports share, with their defaults. Nothing in the
// game changes the channel count, time-outs, allowance, warning sizes, checksum flag, unreliable
// limit or quick resends after construction.
class PeerData {
public:
    static constexpr size_t kInitHeaderSize = 41;
    static constexpr size_t kApplicationNameSize = 32;
    static constexpr size_t kPayloadKeySize = 32;

    explicit PeerData(WireListener* listener);
    PeerData(const PeerData&) = delete;
    PeerData& operator=(const PeerData&) = delete;
    ~PeerData();

    // The application's name in the init header: its code-page bytes cut at 32, zeros behind.
    void setApplicationName(const Common::JString& name);
    // Marks in the init header whether the connection goes over IPv6.
    void setIPv6(bool ipv6);
    const std::array<uint8_t, kInitHeaderSize>& getInitHeader() const { return initHeader_; }

    // The key-exchange secret (pooled bytes, owned) and the payload key it gave (kPayloadKeySize
    // bytes); both are wiped when replaced or forgotten.
    void setSecret(const uint8_t* bytes, unsigned length);
    const uint8_t* getSecret() const { return secret_; }
    unsigned getSecretLength() const { return secretLength_; }
    void setPayloadKey(const uint8_t* key);
    const uint8_t* getPayloadKey() const { return payloadKey_; }
    // Forgets the secret and the key with the ready flag: a new connection needs a new exchange.
    void clearKeyMaterial();

    WireListener* listener;
    uint8_t channelCount = 20;
    uint32_t disconnectTimeout = 10000;
    uint32_t sentCountAllowance = 5;
    uint32_t pingInterval = 2000;
    unsigned publicKeyLength = 0;
    bool payloadEncryptionReady = false;
    uint16_t warningSizeOutgoingReliable = 100;
    uint16_t warningSizeOutgoingUnreliable = 100;
    uint16_t warningSizeOutgoingAcks = 100;
    uint16_t warningSizeIncomingReliable = 100;
    uint16_t warningSizeIncomingUnreliable = 100;
    uint16_t warningSizeSentReliable = 100;
    bool crcEnabled = false;
    uint32_t trafficStatsElapsed = 0;
    // 0 while traffic statistics are off.
    uint32_t trafficStatsStart = 0;
    // 0 for no limit.
    uint32_t unreliableCommandLimit = 0;
    uint8_t quickResendAttempts = 0;

private:
    uint8_t* secret_ = nullptr;
    unsigned secretLength_ = 0;
    uint8_t* payloadKey_ = nullptr;
    std::array<uint8_t, kInitHeaderSize> initHeader_;
};

}  // namespace Cloud::Wire
