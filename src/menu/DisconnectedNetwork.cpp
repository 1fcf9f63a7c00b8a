/*
 * Copies the scene's text into a message layer during set-up, so a maker that wants other words
 * must replace the text before the set-up runs.
 */
#include "menu/DisconnectedNetwork.h"

#include "menu/Title.h"
#include "widgets/MenuSound.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

void DisconnectedNetwork::SetUp()
{
    const auto message = ShowMessageLayer();
    message->message = this->message;
    AddLayer(message);
    message->onClose = [] { ChangeToTitle(Title::kOnline); };
    StopBGM();
}

std::shared_ptr<DisconnectedNetwork> MakeDisconnectedNetworkScene()
{
    return std::make_shared<DisconnectedNetwork>();
}

}  // namespace Kw::Scenes
