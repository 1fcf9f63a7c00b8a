#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "battle/DebugCommands.h"
#include "engine/core/Input.h"
#include "model/command/ClientCommands.h"

namespace Kw::Game::test {
namespace {

using eng::core::ButtonState;
using eng::core::Keys;

// The keys pushed in one frame.
class PushedKeys : public eng::core::Keyboard {
public:
    ButtonState GetKeyState(Keys key) const override
    {
        return pushed.contains(key) ? ButtonState::Push : ButtonState::Free;
    }

    std::set<Keys> pushed;
};

// Feeds one frame a push of each key in turn; the ids of the commands they gave.
std::vector<int32_t> Feed(DebugCommands& debug, const std::vector<Keys>& keys, bool offline)
{
    std::vector<int32_t> ids;
    for (const Keys key : keys) {
        PushedKeys frame;
        frame.pushed = {key};
        if (const auto command = debug.Poll(frame, offline)) {
            ids.push_back(command->GetId());
        }
    }
    return ids;
}

TEST(DebugCommandsTest, TheSequenceSurvivesOtherKeysAndArmsTheThreeCommands)
{
    DebugCommands debug;
    // The debug keys do nothing before; wrong keys in between leave the sequence where it is.
    EXPECT_TRUE(Feed(debug, {Keys::K, Keys::J, Keys::W, Keys::U, Keys::J, Keys::M, Keys::A, Keys::B}, true).empty());
    EXPECT_EQ(debug.GetPosition(), 4);
    EXPECT_FALSE(debug.IsArmed());
    EXPECT_TRUE(Feed(debug, {Keys::O}, true).empty());
    EXPECT_TRUE(debug.IsArmed());
    EXPECT_EQ(Feed(debug, {Keys::K, Keys::F, Keys::N, Keys::J, Keys::W}, true),
              (std::vector<int32_t>{KwM::Game::Command_C2S_Cheat_KillAll::kId, KwM::Game::Command_C2S_Cheat_Full::kId,
                                    KwM::Game::Command_C2S_Cheat_EndWave::kId}));
}

TEST(DebugCommandsTest, AGameThatIsNotOfflineNeverArmsThem)
{
    DebugCommands debug;
    EXPECT_TRUE(Feed(debug, {Keys::J, Keys::U, Keys::M, Keys::B, Keys::O, Keys::K, Keys::N}, false).empty());
    EXPECT_EQ(debug.GetPosition(), 0);
    Feed(debug, {Keys::J, Keys::U, Keys::M, Keys::B, Keys::O}, true);
    EXPECT_TRUE(debug.IsArmed());
    EXPECT_TRUE(Feed(debug, {Keys::N}, false).empty());  // armed offline, then online: still nothing
}

}  // namespace
}  // namespace Kw::Game::test
