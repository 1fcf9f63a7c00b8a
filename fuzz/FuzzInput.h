#pragma once

// What the fuzz targets share: the check that stops a run on a broken property, and a reader of
// their bytes as a stream of small decisions and of floats that are mostly ordinary model
// coordinates and sometimes any bit pattern (NaN, infinities, huge values).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Aborts, so that libFuzzer keeps the input and the corpus replay fails, when a property is broken.
inline void Check(bool condition)
{
    if (!condition) std::abort();
}

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Done() const { return m_position >= m_size; }
    uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }

    // Around -256 ... 3840 in steps of 1/16, or (one time in 16) a raw float.
    float Coordinate()
    {
        const uint8_t how = Byte();
        if (how < 16) {
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const int high = Byte();
        const int low = Byte();
        return static_cast<float>((high << 8 | low) - 4096) * 0.0625f + static_cast<float>(how) * 0.001f;
    }

    // A size: a coordinate made non-negative and smaller, or the raw float as it came.
    float Size()
    {
        const float value = Coordinate();
        return std::isfinite(value) ? std::fabs(value) * 0.25f : value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};
