#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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

// The input the player gives: the keyboard and mouse, or the pad. In the model they differ where
// a trap slot is chosen: a key chooses its slot, the pad's L2 and R2 go round the slots.
enum class Input { kKeyboard, kPad };

inline const char* NameOf(Input input)
{
    return input == Input::kPad ? "pad" : "keyboard";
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
    std::vector<Permission> permissions{{Tutorial::kOpening, false, false}};
};

// The steps of a chapter's lessons in the order they come, as the table has them.
inline std::vector<int32_t> LessonsOfChapter(int32_t chapter)
{
    std::vector<int32_t> steps;
    for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
        if (lesson.chapter == chapter) steps.push_back(lesson.step);
    }
    return steps;
}

// The row of the chapter's lesson of the step.
inline const Tutorial::Lesson& LessonOf(int32_t chapter, Tutorial::Step step)
{
    for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
        if (lesson.chapter == chapter && lesson.step == step) return lesson;
    }
    ADD_FAILURE() << "no lesson " << step << " in chapter " << chapter;
    return Tutorial::Lessons().front();
}

inline const char* NameOf(Tutorial::Ask ask)
{
    switch (ask) {
    case Tutorial::Ask::kRest: return "rests";
    case Tutorial::Ask::kReading: return "reading";
    case Tutorial::Ask::kWalk: return "walking";
    case Tutorial::Ask::kTurn: return "turning";
    case Tutorial::Ask::kAttack: return "attacking";
    case Tutorial::Ask::kAttackTurned: return "attacking turned";
    case Tutorial::Ask::kWave: return "a wave running";
    case Tutorial::Ask::kWaveOver: return "the wave over";
    case Tutorial::Ask::kTrapSlot: return "a trap slot";
    case Tutorial::Ask::kOnAttack: return "the attack back";
    case Tutorial::Ask::kTrapSwitch: return "a switch of trap slots";
    case Tutorial::Ask::kFaceAlongX: return "facing along x";
    case Tutorial::Ask::kTrapPlaced: return "a trap placed";
    case Tutorial::Ask::kSub1: return "Sub1";
    case Tutorial::Ask::kSub2: return "Sub2";
    case Tutorial::Ask::kSpell: return "the spell";
    case Tutorial::Ask::kRun: return "running";
    }
    return "?";
}

// A lesson as a failure names it: its chapter, step, text key and what it asks.
inline std::string Describe(int32_t chapter, int32_t step)
{
    std::ostringstream out;
    out << "chapter " << chapter << " step " << step;
    for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
        if (lesson.chapter != chapter || lesson.step != step) continue;
        out << " (text \"" << std::string(lesson.text.begin(), lesson.text.end()) << "\", asks " << NameOf(lesson.ask)
            << ")";
    }
    return out.str();
}

// Whether the run met the chapter's lessons in the order they come; if not, which lesson it stopped
// at or which it met out of turn.
inline testing::AssertionResult MetInTurn(int32_t chapter, const std::vector<int32_t>& steps)
{
    const std::vector<int32_t> lessons = LessonsOfChapter(chapter);
    for (size_t i = 0; i < lessons.size(); ++i) {
        if (i == steps.size()) {
            return testing::AssertionFailure() << "the run stopped at " << Describe(chapter, steps.back()) << " before "
                                               << Describe(chapter, lessons[i]);
        }
        if (steps[i] != lessons[i]) {
            return testing::AssertionFailure()
                   << "after " << Describe(chapter, lessons[i - 1]) << " came " << Describe(chapter, steps[i])
                   << " where " << Describe(chapter, lessons[i]) << " comes";
        }
    }
    if (steps.size() > lessons.size()) {
        return testing::AssertionFailure()
               << "the run went on past the chapter's end to " << Describe(chapter, steps[lessons.size()]);
    }
    return testing::AssertionSuccess();
}

// What a player who passes every lesson in turn sees of chapter 1: every lesson in order, the start
// of the waves granted by each of the three wave lessons as it is reached, withdrawn as soon as the
// first two waves start and kept from the last on, running free from its lesson on.
inline void ExpectEveryLessonInTurn(const ChapterOneRun& run)
{
    EXPECT_TRUE(MetInTurn(1, run.steps));
    EXPECT_EQ(run.permissions, (std::vector<ChapterOneRun::Permission>{{Tutorial::kOpening, false, false},
                                                                       {Tutorial::kFirstWave, true, false},
                                                                       {Tutorial::kFirstWave, false, false},
                                                                       {Tutorial::kSecondWave, true, false},
                                                                       {Tutorial::kSecondWave, false, false},
                                                                       {Tutorial::kRun, false, true},
                                                                       {Tutorial::kLastWave, true, true}}));
}

// Runs updates (each given its number) until the tutorial rests at the chapter's end or the limit
// is reached.
template <class Update>
ChapterOneRun RunChapterOne(const Tutorial& tutorial, int32_t limit, Update&& update)
{
    ChapterOneRun run;
    for (int32_t count = 0; count < limit && tutorial.GetCurrentStep() != Tutorial::kChapter1Over; ++count) {
        const int32_t step = tutorial.GetCurrentStep();
        if (step != 0 && (run.steps.empty() || run.steps.back() != step)) run.steps.push_back(step);
        update(count);
        // A change comes with the step in which it came, or (made as a step began) that step.
        const int32_t changedIn = step != 0 ? step : tutorial.GetCurrentStep();
        const ChapterOneRun::Permission now{changedIn, tutorial.Allows(Tutorial::Hold::kWaveStart),
                                            tutorial.Allows(Tutorial::Hold::kRunning)};
        const ChapterOneRun::Permission& last = run.permissions.back();
        if (now.startPermitted != last.startPermitted || now.freeInput != last.freeInput)
            run.permissions.push_back(now);
    }
    const int32_t last = tutorial.GetCurrentStep();
    if (last != Tutorial::kNone && (run.steps.empty() || run.steps.back() != last)) run.steps.push_back(last);
    return run;
}

}  // namespace KwM::Game::Testing
