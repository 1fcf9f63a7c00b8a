#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Inlined into a write of a short literal, the size is known, and GCC then warns about the branches
// for other sizes that the size itself rules out.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

namespace RTS {

namespace detail {

// The first and the last N bytes of n (N <= n <= 2N): together they cover all n.
template <size_t N>
void CopyEnds(uint8_t* to, const uint8_t* from, size_t n)
{
    uint8_t head[N], tail[N];
    std::memcpy(head, from, N);
    std::memcpy(tail, from + n - N, N);
    std::memcpy(to, head, N);
    std::memcpy(to + n - N, tail, N);
}

}  // namespace detail

// Copies n bytes between buffers that do not overlap. Most strings of the byte format are a few
// dozen bytes, for which a call to the C library's memcpy costs more than the copy: up to 32 bytes
// are copied inline, as two overlapping loads and stores of a fixed size.
inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t n)
{
    if (n > 32) {
        std::memcpy(to, from, n);
    } else if (n >= 16) {
        detail::CopyEnds<16>(to, from, n);
    } else if (n >= 8) {
        detail::CopyEnds<8>(to, from, n);
    } else if (n >= 4) {
        detail::CopyEnds<4>(to, from, n);
    } else if (n >= 2) {
        detail::CopyEnds<2>(to, from, n);
    } else if (n == 1) {
        *to = *from;
    }
}

}  // namespace RTS

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
