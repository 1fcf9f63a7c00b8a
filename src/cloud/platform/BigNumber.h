#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct bignum_st;

namespace Cloud::Platform {

// A non-negative integer of any size, over OpenSSL's big numbers; wiped when freed, as the key
// exchange keeps secrets in them.
class BigNumber {
public:
    // From big-endian bytes.
    BigNumber(const uint8_t* bytes, size_t length);
    explicit BigNumber(unsigned long word);
    BigNumber(BigNumber&&) noexcept;
    BigNumber& operator=(BigNumber&&) noexcept;
    ~BigNumber();

    // this^exponent mod modulus.
    BigNumber powerMod(const BigNumber& exponent, const BigNumber& modulus) const;
    BigNumber minus(unsigned long word) const;
    // <0, 0 or >0 as this is below, equal to or above `other`.
    int compare(const BigNumber& other) const;
    // The count of big-endian bytes without leading zero bytes (0 for zero), and those bytes
    // written to `out`, which has room for byteCount() of them.
    size_t byteCount() const;
    void toBytes(uint8_t* out) const;

private:
    explicit BigNumber(bignum_st* number) : number_(number) {}

    struct Deleter {
        void operator()(bignum_st* number) const;
    };
    std::unique_ptr<bignum_st, Deleter> number_;
};

}  // namespace Cloud::Platform
