/*
 * Computes a 64-bit keyed hash. The key seeds four words of state, the input is absorbed eight
 * bytes at a time, and a last word carries the remaining bytes and the length before the closing
 * rounds fold the state into one value.
 */
#include "cloud/platform/SipHash.h"

#include <bit>

namespace Cloud::Platform {

namespace {

uint64_t readLittleEndian(const uint8_t* bytes, size_t length)
{
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        // Built by shifts, so the result is the same on any byte order: 01 02 gives 0x0201.
        value |= uint64_t{bytes[i]} << (8 * i);
    }
    return value;
}

struct State {
    uint64_t v0, v1, v2, v3;

    void rounds(int count)
    {
        for (int i = 0; i < count; ++i) {
            v0 += v1;
            v1 = std::rotl(v1, 13) ^ v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16) ^ v2;
            v0 += v3;
            v3 = std::rotl(v3, 21) ^ v0;
            v2 += v1;
            v1 = std::rotl(v1, 17) ^ v2;
            v2 = std::rotl(v2, 32);
        }
    }
    void absorb(uint64_t word)
    {
        v3 ^= word;
        rounds(2);
        v0 ^= word;
    }
};

}  // namespace

uint64_t SipHash::hash(const Key& key, const uint8_t* bytes, size_t length)
{
    const uint64_t k0 = readLittleEndian(key.data(), 8);
    const uint64_t k1 = readLittleEndian(key.data() + 8, 8);
    State state{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
                k1 ^ 0x7465646279746573ull};
    // For 20 bytes this is 16, which leaves 4 for the last word.
    const size_t whole = length / 8 * 8;
    for (size_t at = 0; at < whole; at += 8) {
        state.absorb(readLittleEndian(bytes + at, 8));
    }
    // At most 7 bytes remain, so they never reach the top byte, which holds the length modulo 256.
    // This word is absorbed even when nothing remains.
    state.absorb((uint64_t{length & 0xFF} << 56) | readLittleEndian(bytes + whole, length - whole));
    state.v2 ^= 0xFF;
    state.rounds(4);
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace Cloud::Platform
