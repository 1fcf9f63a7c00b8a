#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/TextTable.h"
#include "model/client/Tutorial.h"

namespace KwM::Game::Testing {

// The generated tutorial texts, in a process table whose lists are built from them: a fresh one,
// since a lookup by an earlier test builds the lists of the table it finds.
inline void LoadTutorialTexts()
{
    std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "Parameter" / "Tutorial.dat", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    TextTable table;
    table.Load(bytes);
    table.BuildBuiltin();
    TextTable::Instance() = std::move(table);
}

// What a chapter-1 run showed: the steps in the order they ran, and each change of the two
// permissions with the step in which it happened.
struct ChapterOneRun {
    struct Permission {
        int32_t step;
        bool startPermitted, freeInput;
        bool operator==(const Permission&) const = default;
    };

    std::vector<int32_t> steps;
    std::vector<Permission> permissions{{1, false, false}};
};

// The steps of chapter 1 in the order they come: the long wave lesson 16 before 15.
inline const std::vector<int32_t> kEveryLessonOfChapterOne{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                           14, 16, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

// What a player who passes every lesson in turn sees of chapter 1: every lesson in order, the start
// of the waves granted by each of the three wave lessons (7, 14 and 24) after its first wait,
// withdrawn as soon as the first two waves start and kept from the last on, running free from its
// lesson on.
inline void ExpectEveryLessonInTurn(const ChapterOneRun& run)
{
    EXPECT_EQ(run.steps, kEveryLessonOfChapterOne);
    EXPECT_EQ(run.permissions, (std::vector<ChapterOneRun::Permission>{{1, false, false},
                                                                       {7, true, false},
                                                                       {7, false, false},
                                                                       {14, true, false},
                                                                       {14, false, false},
                                                                       {23, false, true},
                                                                       {24, true, true}}));
}

// Runs updates (each given its number) until the tutorial rests in step 26 or the limit is reached.
template <class Update>
ChapterOneRun RunChapterOne(const Tutorial& tutorial, int32_t limit, Update&& update)
{
    ChapterOneRun run;
    for (int32_t count = 0; count < limit && tutorial.GetCurrentStep() != 26; ++count) {
        const int32_t step = tutorial.GetCurrentStep();
        if (step != 0 && (run.steps.empty() || run.steps.back() != step)) run.steps.push_back(step);
        update(count);
        // A change comes with the step in which it came, or (made as a step began) that step.
        const int32_t changedIn = step != 0 ? step : tutorial.GetCurrentStep();
        const ChapterOneRun::Permission now{changedIn, tutorial.Allows(Tutorial::Hold::kWaveStart),
                                            tutorial.Allows(Tutorial::Hold::kRunning)};
        const ChapterOneRun::Permission& last = run.permissions.back();
        if (now.startPermitted != last.startPermitted || now.freeInput != last.freeInput) run.permissions.push_back(now);
    }
    run.steps.push_back(tutorial.GetCurrentStep());
    return run;
}

}  // namespace KwM::Game::Testing
