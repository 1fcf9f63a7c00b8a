// The message a screen shows when one of its layout files cannot be read.
#include "StderrCapture.h"
#include "menu/MenuTestSupport.h"
#include "widgets/MenuLayout.h"

namespace MenuTest {
namespace {

class MenuLayoutTest : public MenuFixture {};

// Closing the message leads the player back only from a screen that is still there: a screen
// closed by the same key (the pause menu's Escape) or earlier has no way back left to take.
TEST_F(MenuLayoutTest, ClosingTheUnreadMessageLeavesOnlyAScreenStillInUse)
{
    StderrCapture warnings;
    StartOnPlainScene();
    struct Case {
        const char* screen;
        bool disposedBeforeTheFrame;
        bool disposedWithTheKey;
        int leaves;
    };
    const Case cases[] = {
        {"stays", false, false, 1},
        {"closed before the player closes the message", true, false, 0},
        {"closed in the frame the player closes the message", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto screen = eng::MakeLayer2D();
        eng::Engine::GetCurrentScene()->AddLayer(screen);
        Frame();
        Kw::Scenes::MenuLayout layout;
        EXPECT_FALSE(layout.Read(u"UI/NoSuchLayout.aip", *screen));
        int leaves = 0;
        EXPECT_TRUE(layout.TellIfUnread(*screen, [&leaves] { ++leaves; }));
        Frame();
        EXPECT_TRUE(
            IsDrawn(u"画面のデータ「UI/NoSuchLayout.aip」を読み込めませんでした。\n"
                    u"データパッケージが壊れている可能性があります。"));
        if (c.disposedBeforeTheFrame) {
            screen->Dispose();
            Frame();
        }
        if (c.disposedWithTheKey) {
            screen->Dispose();
        }
        if (c.disposedBeforeTheFrame || c.disposedWithTheKey) {
            screen.reset();
        }
        Press(Keys::Escape);
        Frame();
        EXPECT_EQ(leaves, c.leaves);
        if (screen) {
            screen->Dispose();
            Frame();
        }
    }
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

}  // namespace
}  // namespace MenuTest
