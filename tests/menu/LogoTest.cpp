// The logo: its music on the sound-effect path, and one change to the title at the 91st update.
#include "MenuTestSupport.h"
#include "menu/Logo.h"
#include "menu/Title.h"

namespace MenuTest {
namespace {

using LogoTest = MenuFixture;

TEST_F(LogoTest, PlaysItsMusicAsAnEffectAndAsksForTheTitleOnceAtUpdate91)
{
    OptionSettings::Instance().seVolume = 8;
    StartOn(Kw::Scenes::MakeLogoScene);
    Frame();  // update 1
    const auto plays = TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "BGM/Logo.ogg");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_EQ(CurrentBGM().playId, -1);

    for (int update = 2; update <= 90; ++update) {
        Frame();
        ASSERT_EQ(eng::Engine::GetNextScene(), nullptr) << "update " << update;
    }
    Frame();  // update 91
    const auto title = std::dynamic_pointer_cast<Kw::Scenes::Title>(eng::Engine::GetNextScene());
    ASSERT_NE(title, nullptr);
    for (int frame = 0; frame < 120 && eng::Engine::GetCurrentScene() != title; ++frame) {
        Frame();
        const auto next = eng::Engine::GetNextScene();
        ASSERT_TRUE(next == nullptr || next == title);
    }
    EXPECT_EQ(eng::Engine::GetCurrentScene(), title);
}

}  // namespace
}  // namespace MenuTest
