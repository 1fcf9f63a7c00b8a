#include "cloud/platform/SipHash.h"

#include <gtest/gtest.h>

#include <numeric>

namespace Cloud::Platform {
namespace {

// The reference vectors of SipHash-2-4: the key 00..0f and the input 00..(n-1); an input of a
// whole number of words, one without, and none.
TEST(SipHash, HashesAsTheReferenceVectorsSay)
{
    SipHash::Key key;
    std::iota(key.begin(), key.end(), uint8_t{0});
    uint8_t input[15];
    std::iota(std::begin(input), std::end(input), uint8_t{0});
    EXPECT_EQ(SipHash::hash(key, input, 0), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ(SipHash::hash(key, input, 8), 0x93f5f5799a932462ull);
    EXPECT_EQ(SipHash::hash(key, input, 15), 0xa129ca6149be45e5ull);
}

}  // namespace
}  // namespace Cloud::Platform
