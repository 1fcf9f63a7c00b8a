#pragma once

#include <gtest/gtest.h>

#include <string>

// What the program says on standard error while this lives, for a test that provokes a warning:
// kept out of the run's output and read with Said(). It is let go however the scope is left, an
// assertion's early return included, so that the next capture of the process can begin.
class StderrCapture {
public:
    StderrCapture() { testing::internal::CaptureStderr(); }
    ~StderrCapture()
    {
        if (!ended_) testing::internal::GetCapturedStderr();
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture at the first call; what was said until then.
    const std::string& Said()
    {
        if (!ended_) {
            said_ = testing::internal::GetCapturedStderr();
            ended_ = true;
        }
        return said_;
    }
    // Whether the text was said.
    bool Told(const std::string& text) { return Said().find(text) != std::string::npos; }

private:
    bool ended_ = false;
    std::string said_;
};
