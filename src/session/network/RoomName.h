#pragma once

#include <optional>
#include <string>

// The full name of a room of the room service carries its fields, joined by commas: name,
// application key, version key, a random id (0-4095) and, for a room with a password, the
// password's hash. Fields are copied as they are: refusing commas is the lounge's business.

namespace Network {

// "a,b,c,<id>," followed by d when given; a new random id at every call.
std::u16string MakeRoomName(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                            const std::optional<std::u16string>& d = std::nullopt);

// "a,b,c,d," followed by e when given: the full name of a listed room whose id is d.
std::u16string JoinRoomFields(const std::u16string& a, const std::u16string& b, const std::u16string& c,
                              const std::u16string& d, const std::optional<std::u16string>& e = std::nullopt);

// The SHA-256 digest of the password's UTF-8 bytes (without any terminator), as 64 lower-case
// hexadecimal digits, so that every peer computes the same text for the same password.
std::u16string HashRoomPassword(const std::u16string& password);

}  // namespace Network
