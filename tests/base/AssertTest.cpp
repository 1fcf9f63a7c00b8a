/*
 * Checks that KW_ASSERT ends the process with the expression, file and line when false, and lets a
 * true condition pass.
 */
#include <gtest/gtest.h>

#include "base/Assert.h"

namespace {

TEST(AssertDeathTest, ReportsExpressionFileAndLine)
{
    const int reference = 0;
    EXPECT_DEATH(KW_ASSERT(reference > 0), "Assertion failed: reference > 0, file .*AssertTest.cpp, line [0-9]+");
}

TEST(Assert, HoldingConditionDoesNothing)
{
    KW_ASSERT(1 + 1 == 2);
}

}  // namespace
