#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/TransitionFade.h"

namespace eng::test {
namespace {

using Entries = std::vector<std::string>;

using SceneChangeTest = EngineTest;

TEST_F(SceneChangeTest, FirstSceneIsCurrentAfterInitialize)
{
    const auto scene = Engine::GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetLayers().size(), 1u);
    EXPECT_EQ(scene->GetLayers()[0]->GetLayerType(), LayerType::Layer2D);
}

}  // namespace
}  // namespace eng::test
