#pragma once

#include <memory>

#include "engine/Scene.h"

namespace Kw::Scenes {

// Shown when a network game is lost: the music stops, a message box says so, and closing it
// returns to the title.
class DisconnectedNetwork : public eng::Scene {
public:
    static constexpr const char16_t* kMessage =
        u"ネットワークから切断されました。\nもしくは他のプレイヤーが切断しました。";

protected:
    void SetUp() override;
};

std::shared_ptr<DisconnectedNetwork> MakeDisconnectedNetworkScene();

}  // namespace Kw::Scenes
