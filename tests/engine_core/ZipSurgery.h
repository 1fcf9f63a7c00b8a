#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Changes bytes of a zip package in place, the way a bad disk or download would, for the tests of
// damaged packages.
namespace ZipSurgery {

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline uint32_t Get(const std::vector<uint8_t>& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

inline void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The offset of the header with `signature` whose name (at `nameAt`, length at `lengthAt`) is
// `name`, or 0.
inline size_t FindHeader(const std::vector<uint8_t>& zip, uint32_t signature, size_t lengthAt, size_t nameAt,
                         const std::string& name)
{
    for (size_t at = 0; at + nameAt + name.size() <= zip.size(); ++at) {
        if (Get(zip, at, 4) == signature && Get(zip, at + lengthAt, 2) == name.size() &&
            std::memcmp(zip.data() + at + nameAt, name.data(), name.size()) == 0) {
            return at;
        }
    }
    ADD_FAILURE() << "no header for " << name;
    return 0;
}

// Flips one byte in the middle of the stored (or compressed, or encrypted) bytes of the entry,
// leaving every header intact. In an AES entry the byte is inside the cipher text, between the
// salt and password check before it and the authentication code after it.
inline void FlipEntryByte(const std::filesystem::path& package, const std::string& name)
{
    auto zip = ReadAll(package);
    const size_t local = FindHeader(zip, 0x04034b50, 26, 30, name);
    const bool aes = Get(zip, local + 8, 2) == 99;
    const size_t data = local + 30 + Get(zip, local + 26, 2) + Get(zip, local + 28, 2);
    const size_t stored = Get(zip, local + 18, 4);
    const size_t salt = aes ? 16 + 2 : 0, mac = aes ? 10 : 0;
    ASSERT_GT(stored, salt + mac) << name;
    zip[data + salt + (stored - salt - mac) / 2] ^= 0x20;
    WriteAll(package, zip);
}

// Makes the central directory claim `size` bytes for the entry, from `compressed` bytes.
inline void ClaimSize(const std::filesystem::path& package, const std::string& name, uint32_t size, uint32_t compressed)
{
    auto zip = ReadAll(package);
    const size_t central = FindHeader(zip, 0x02014b50, 28, 46, name);
    Put32(zip, central + 20, compressed);
    Put32(zip, central + 24, size);
    WriteAll(package, zip);
}

}  // namespace ZipSurgery
