/*
 * Builds the comma-joined full names of rooms and turns passwords into hexadecimal digests.
 * MakeRoomName draws an id and JoinRoomFields is given one, but both go through JoinFields, so
 * equal fields give equal names.
 */
#include "session/network/RoomName.h"

#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "base/TextConversion.h"

namespace Network {

namespace {

constexpr uint32_t kRoomIdRange = 4096;

uint32_t FreshSeed()
{
    try {
        return std::random_device()();
    } catch (const std::exception&) {
        // No non-deterministic source on this machine: the clock still differs between calls.
        return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

// Each fixed field brings its own comma, so a name without the last field still ends in one: "x"
// and "y" give "x,y,".
std::u16string JoinFields(std::initializer_list<const std::u16string*> fields, const std::optional<std::u16string>& last)
{
    std::u16string name;
    for (const std::u16string* field : fields) {
        name += *field;
        name += u',';
    }
    if (last) {
        name += *last;
    }
    return name;
}

}  // namespace

std::u16string MakeRoomName(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                            const std::optional<std::u16string>& d)
{
    std::mt19937 engine(FreshSeed());
    // 4096 divides the engine's 32-bit range evenly, so no id is favoured. Two calls may still
    // draw the same one.
    const uint32_t id = engine() % kRoomIdRange;
    const std::u16string idText = RTS::AStringFromCString(std::to_string(id).c_str());
    return JoinFields({&a, &b, &c, &idText}, d);
}

std::u16string JoinRoomFields(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                              const std::u16string& d, const std::optional<std::u16string>& e)
{
    return JoinFields({&a, &b, &c, &d}, e);
}

std::u16string HashRoomPassword(const std::u16string& password)
{
    std::vector<uint8_t> utf8;
    const size_t length = RTS::Utf16ToUtf8(password, utf8);  // the terminator it appends is not hashed
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(utf8.data(), length, digest, &digestLength, EVP_sha256(), nullptr);
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string text;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // The high half of the byte comes first, so 0xa3 becomes "a3" and 32 bytes become 64
        // digits.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xf];
    }
    return text;
}

}  // namespace Network
