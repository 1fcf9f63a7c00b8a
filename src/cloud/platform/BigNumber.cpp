/*
 * Implements big-number arithmetic on OpenSSL handles that have one owner each. A new number
 * passes through checked(), which turns a null handle into std::bad_alloc before an object can
 * hold it. Operations write to a fresh result and leave the value they are called on as it was.
 */
#include "cloud/platform/BigNumber.h"

#include <new>
#include <stdexcept>

#include <openssl/bn.h>

namespace Cloud::Platform {

namespace {

BIGNUM* checked(BIGNUM* number)
{
    if (number == nullptr) {
        throw std::bad_alloc();
    }
    return number;
}

struct ContextDeleter {
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};

}  // namespace

void BigNumber::Deleter::operator()(bignum_st* number) const
{
    // BN_clear_free overwrites the digits before it releases them, which BN_free does not promise.
    BN_clear_free(number);
}

BigNumber::BigNumber(const uint8_t* bytes, size_t length) : number_(checked(BN_bin2bn(bytes, static_cast<int>(length), nullptr))) {}

BigNumber::BigNumber(unsigned long word) : number_(checked(BN_new()))
{
    BN_set_word(number_.get(), word);
}

// A moved-from number holds null, so it may only be destroyed or assigned to.
BigNumber::BigNumber(BigNumber&&) noexcept = default;
BigNumber& BigNumber::operator=(BigNumber&&) noexcept = default;
BigNumber::~BigNumber() = default;

BigNumber BigNumber::powerMod(const BigNumber& exponent, const BigNumber& modulus) const
{
    const std::unique_ptr<BN_CTX, ContextDeleter> context(BN_CTX_new());
    BigNumber result(checked(BN_new()));
    // The exponent is a secret: the constant-time path keeps its bits out of the timing.
    BN_set_flags(exponent.number_.get(), BN_FLG_CONSTTIME);
    // The null test comes first, so BN_mod_exp runs only with a context.
    if (!context || BN_mod_exp(result.number_.get(), number_.get(), exponent.number_.get(), modulus.number_.get(), context.get()) != 1) {
        throw std::runtime_error("modular exponentiation failed");
    }
    return result;
}

BigNumber BigNumber::minus(unsigned long word) const
{
    BigNumber result(checked(BN_dup(number_.get())));
    BN_sub_word(result.number_.get(), word);
    return result;
}

int BigNumber::compare(const BigNumber& other) const
{
    return BN_cmp(number_.get(), other.number_.get());
}

size_t BigNumber::byteCount() const
{
    return static_cast<size_t>(BN_num_bytes(number_.get()));
}

void BigNumber::toBytes(uint8_t* out) const
{
    // Leading zeros are not written: 256 gives the two bytes 01 00, so a fixed-width field needs
    // padding on the left.
    BN_bn2bin(number_.get(), out);
}

}  // namespace Cloud::Platform
