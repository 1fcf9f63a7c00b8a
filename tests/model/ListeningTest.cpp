// The door through which scenes and screens hear their models: a listening takes out what it filled
// as it goes, and only what the notices still hold of its own, whichever goes first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "model/common/Listening.h"

namespace KwM {
namespace {

// A model with two notices, and who hears them.
struct Model {
    Notice<> first;
    Notice<int> second;
};

struct Heard {
    std::string text;

    // Fills both notices, each with a function that writes its mark.
    Listening Both(Model& model, char mark)
    {
        return Listening([this, &model, mark](Listening::Ears& ears) {
            ears.Listen(model.first, [this, mark] { text += mark; });
            ears.Listen(model.second, [this, mark](int) { text += mark; });
        });
    }
    // What raising the first and then the second notice now reaches ('-' for nothing).
    std::string Raise(const Model& model)
    {
        text.clear();
        for (const auto& raise :
             {std::function<void()>([&] { model.first(); }), std::function<void()>([&] { model.second(0); })}) {
            const size_t before = text.size();
            raise();
            if (text.size() == before) text += '-';
        }
        return text;
    }
};

// Where a kept function writes: being a plain function, it reaches nothing of its listener.
std::string* keptInto = nullptr;

TEST(ListeningTest, ALeavingListenerTakesOutOnlyWhatTheNoticesStillHoldOfItsOwn)
{
    // Each case gives the listening that stays while the notices are raised.
    const struct {
        const char* what;
        std::function<Listening(Model&, Heard&)> run;
        const char* reached;
    } cases[] = {
        {"heard", [](Model& m, Heard& h) { return h.Both(m, 'a'); }, "aa"},
        {"closed",
         [](Model& m, Heard& h) {
             Listening closed = h.Both(m, 'a');
             closed.Close();
             return closed;
         },
         "--"},
        {"gone",
         [](Model& m, Heard& h) {
             h.Both(m, 'a');
             return Listening();
         },
         "--"},
        {"replaced by a later listener before it goes",
         [](Model& m, Heard& h) {
             const Listening first = h.Both(m, 'a');
             return h.Both(m, 'b');
         },
         "bb"},
        {"moved to another that stays",
         [](Model& m, Heard& h) {
             Listening moved = h.Both(m, 'a');
             return Listening(std::move(moved));
         },
         "aa"},
        {"given another listening's functions",
         [](Model& m, Heard& h) {
             Listening listening = h.Both(m, 'a');
             listening =
                 Listening([&m, &h](Listening::Ears& ears) { ears.Listen(m.second, [&h](int) { h.text += 'b'; }); });
             return listening;
         },
         "-b"},
        {"kept for good",
         [](Model& m, Heard& h) {
             keptInto = &h.text;
             Listening([&m](Listening::Ears& ears) { ears.Keep(m.first, [] { *keptInto += 'k'; }); });
             return Listening();
         },
         "k-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        Heard heard;
        const Listening staying = c.run(model, heard);
        EXPECT_EQ(heard.Raise(model), c.reached);
    }
}

// A screen stops listening from inside what it hears (the room as it leaves): the function runs to
// its end, and nothing is heard after.
TEST(ListeningTest, AFunctionThatClosesItsListeningRunsToItsEnd)
{
    Model model;
    std::string text;
    Listening listening;
    listening = Listening([&](Listening::Ears& ears) {
        ears.Listen(model.first, [&] {
            listening.Close();
            text += "to its end";
        });
    });
    model.first();
    model.first();
    EXPECT_EQ(text, "to its end");
    EXPECT_FALSE(model.first);
}

// A scene may hold its listening after the model it heard is gone (the HUD's, once the session has
// ended its world): closing it then touches nothing.
TEST(ListeningTest, AListeningThatOutlivesItsModelClosesOnNothing)
{
    Heard heard;
    auto model = std::make_unique<Model>();
    Listening listening = heard.Both(*model, 'a');
    model.reset();
    listening.Close();
    model = std::make_unique<Model>();
    EXPECT_EQ(heard.Raise(*model), "--");
}

// A copy of a model is a new model that nobody hears yet.
TEST(ListeningTest, ACopyOfAModelIsHeardByNobody)
{
    Model model;
    Heard heard;
    const Listening listening = heard.Both(model, 'a');
    const Model copy = model;
    EXPECT_EQ(heard.Raise(copy), "--");
    EXPECT_EQ(heard.Raise(model), "aa");
}

}  // namespace
}  // namespace KwM
