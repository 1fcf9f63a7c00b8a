/*
 * Checks how InputMethodHooks passes a window event along its list of handlers and when it lets go
 * of them. Each handler writes to a log shared by the test, on an event and on destruction, so one
 * comparison covers order, skipped handlers and lifetime.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/InputMethodHooks.h"

namespace {

// Keeps a reference to the log and writes to it even when destroyed, so the tests declare the log
// before the hooks and it is destroyed after them.
class RecordingHandler : public InputMethodHooks::Handler {
public:
    RecordingHandler(std::string name, std::vector<std::string>& log, bool consumes)
        : name_(std::move(name)), log_(log), consumes_(consumes)
    {
    }
    ~RecordingHandler() { log_.push_back(name_ + " destroyed"); }

    std::function<void()> duringEvent;

    bool OnWindowEvent(const void*) override
    {
        log_.push_back(name_);
        // Runs after the name is logged and before the result is returned, so a test can change
        // the list in the middle of a round.
        if (duringEvent) {
            duringEvent();
        }
        return consumes_;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool consumes_;
};

TEST(InputMethodHooksTest, OffersEventsInOrderUntilOneConsumesThem)
{
    std::vector<std::string> log;
    InputMethodHooks hooks;
    EXPECT_FALSE(hooks.OnWindowEvent(nullptr));

    auto first = std::make_shared<RecordingHandler>("first", log, false);
    auto second = std::make_shared<RecordingHandler>("second", log, true);
    auto third = std::make_shared<RecordingHandler>("third", log, false);
    hooks.Add(first);
    hooks.Add(second);
    hooks.Add(third);
    EXPECT_TRUE(hooks.OnWindowEvent(nullptr));
    // The second handler consumes the event, so the third is not asked.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    log.clear();
    hooks.Remove(second.get());
    EXPECT_FALSE(hooks.OnWindowEvent(nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST(InputMethodHooksTest, AHandlerRemovedDuringTheRoundLivesUntilTheRoundEnds)
{
    std::vector<std::string> log;
    InputMethodHooks hooks;
    auto box = std::make_shared<RecordingHandler>("box", log, false);
    auto other = std::make_shared<RecordingHandler>("other", log, false);
    box->duringEvent = [&] {
        hooks.Remove(box.get());
        // This gives up the test's own reference while the handler is still running this very
        // function, so the round has to keep the handler alive.
        box.reset();
        log.push_back("removed");
    };
    hooks.Add(box);
    hooks.Add(other);
    hooks.Add(other);  // listed twice: both entries go with one removal

    hooks.OnWindowEvent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"box", "removed", "other", "other", "box destroyed"}));
    // The two entries are both of the handler listed twice.
    EXPECT_EQ(hooks.Count(), 2u);

    hooks.Remove(other.get());
    EXPECT_EQ(hooks.Count(), 0u);
}

TEST(InputMethodHooksTest, UninstallEmptiesTheList)
{
    std::vector<std::string> log;
    InputMethodHooks hooks;
    hooks.Add(std::make_shared<RecordingHandler>("box", log, true));
    hooks.Uninstall();
    EXPECT_EQ(hooks.Count(), 0u);
    // The list was the only owner, so this line in the log shows that Uninstall released the
    // handler.
    EXPECT_EQ(log, (std::vector<std::string>{"box destroyed"}));
    EXPECT_FALSE(hooks.OnWindowEvent(nullptr));
}

}  // namespace
