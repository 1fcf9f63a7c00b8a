/*
 * Converts 16-bit and 32-bit integers to and from network byte order one byte at a time, so
 * neither the host's endianness nor the buffer's alignment matters.
 */
#pragma once

#include <cstdint>

namespace Cloud::Wire::Internal::BigEndian {

inline uint16_t read16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline uint32_t read32(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before the shift: as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

inline void write16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

inline void write32(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

}  // namespace Cloud::Wire::Internal::BigEndian
