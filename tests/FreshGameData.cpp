// The save and the text table are process-wide, as in the game, and a test program runs its tests
// one after another in one process: whatever a test left in them would decide what the next test
// sees, in an order that changes with --gtest_shuffle. So every test of a program that plays on
// the game's data starts from a new game's save in memory, with no file behind it, and each test
// suite from an empty text table, which a suite that shows texts fills in its own set-up.
#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "data/TextTable.h"

namespace {

class FreshGameData : public testing::EmptyTestEventListener {
    void OnTestSuiteStart(const testing::TestSuite&) override { TextTable::Instance() = TextTable(); }
    void OnTestStart(const testing::TestInfo&) override { SaveData::Instance() = SaveData(); }
};

const bool kFreshGameDataListens = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshGameData);
    return true;
}();

}  // namespace
