#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"

namespace Kw::Scenes {

// Shown when a network game is lost: the music stops, a message box says so, and closing it
// returns to the title.
class DisconnectedNetwork : public eng::Scene {
public:
    static constexpr const char16_t* kMessage =
        u"ネットワークから切断されました。\nもしくは他のプレイヤーが切断しました。";

    // What the message box says, where the maker knows better than kMessage why the game was lost.
    std::u16string message = kMessage;

protected:
    void SetUp() override;
};

std::shared_ptr<DisconnectedNetwork> MakeDisconnectedNetworkScene();

}  // namespace Kw::Scenes
