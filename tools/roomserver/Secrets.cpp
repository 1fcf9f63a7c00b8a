#include "roomserver/Secrets.h"

#include <sys/random.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "cloud/common/Dictionary.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/Crypto.h"
#include "roomserver/Protocol.h"
#include "roomserver/Sessions.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::OperationResponse;

namespace {

constexpr size_t kSecretBytes = 16;
// The encryption mode of an authentication answer that hands out datagram keys.
constexpr uint8_t kEncryptionModeDatagram = 10;

}  // namespace

std::string Secrets::issue()
{
    std::array<uint8_t, kSecretBytes> random{};
    for (size_t filled = 0; filled < random.size();) {
        const ssize_t got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        filled += got > 0 ? static_cast<size_t>(got) : 0;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string secret;
    for (const uint8_t byte : random) {
        secret += kDigits[byte >> 4];
        secret += kDigits[byte & 15];
    }
    secrets_.emplace(secret, clock_.now());
    return secret;
}

Secrets::DatagramKeys::~DatagramKeys()
{
    Cloud::Platform::Crypto::cleanse(secret.data(), secret.size());
    Cloud::Platform::Crypto::cleanse(hmacSecret.data(), hmacSecret.size());
}

void Secrets::offerDatagramKeys(const std::string& secret, OperationResponse& response)
{
    DatagramKeys& keys = datagramKeys_[secret];
    if (!Cloud::Platform::Crypto::randomBytes(keys.secret.data(), keys.secret.size()) ||
        !Cloud::Platform::Crypto::randomBytes(keys.hmacSecret.data(), keys.hmacSecret.size())) {
        datagramKeys_.erase(secret);
        return;
    }
    Cloud::Common::Dictionary<unsigned char, Object> data;
    data.put(0, ValueObject<unsigned char>(kEncryptionModeDatagram));
    data.put(1, ValueObject<const unsigned char*>(keys.secret.data(), static_cast<int>(keys.secret.size())));
    data.put(2, ValueObject<const unsigned char*>(keys.hmacSecret.data(), static_cast<int>(keys.hmacSecret.size())));
    response.getParameters().put(Key::EncryptionData,
                                 ValueObject<Cloud::Common::Dictionary<unsigned char, Object>>(data));
}

void Secrets::encryptWithKeysOf(ClientLink& link, const JString& secret)
{
    const auto keys = datagramKeys_.find(Cloud::Common::UTF8String(secret).cstr());
    if (keys != datagramKeys_.end()) {
        link.encryptDatagrams(keys->second.secret, keys->second.hmacSecret);
    }
}

void Secrets::expire(const Sessions& sessions)
{
    const uint32_t now = clock_.now();
    if (now - lastSweep_ < kSweepPeriod) {
        return;
    }
    lastSweep_ = now;
    for (const auto& [link, session] : sessions.all()) {
        if (const auto held = secrets_.find(session.secret); held != secrets_.end()) {
            held->second = now;
        }
    }
    // The longest unused go first: those beyond the number kept, then those unused too long.
    std::vector<std::pair<uint32_t, const std::string*>> unused;
    for (const auto& [secret, lastUsed] : secrets_) {
        unused.emplace_back(now - lastUsed, &secret);
    }
    const size_t beyond = unused.size() > kMaxSecrets ? unused.size() - kMaxSecrets : 0;
    std::nth_element(unused.begin(), unused.begin() + static_cast<std::ptrdiff_t>(beyond), unused.end(),
                     std::greater<>());
    std::vector<std::string> expired;
    for (size_t i = 0; i < unused.size(); ++i) {
        if (i < beyond || unused[i].first > kLifetime) {
            expired.push_back(*unused[i].second);
        }
    }
    for (const std::string& secret : expired) {
        secrets_.erase(secret);
        datagramKeys_.erase(secret);
    }
}

}  // namespace RoomServer
