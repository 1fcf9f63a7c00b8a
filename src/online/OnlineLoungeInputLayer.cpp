/*
 * Asks for a room's password and keeps the answer for the opener; a layout that cannot be read
 * ends like Cancel, with confirmed still false.
 */
#include "online/OnlineLoungeInputLayer.h"

#include "online/OnlineLoungeLayout.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

void OnlineLoungeInputLayer::SetUp()
{
    ReadLoungeLayout(layout_, u"UI/OnlineLounge_InputUI.aip", *this, [this] { Close(kCancelSound); });
    passwordBox_ = AddTextBox(400, 204, u"", true);
    SetUpLoungeButton(layout_, u"Connect", [this] { OnConnect(); });
    SetUpLoungeButton(layout_, u"Cancel", [this] { Close(kCancelSound); });
}

void OnlineLoungeInputLayer::OnConnect()
{
    confirmed = true;
    // Copied before Close, so the opener's callback finds it.
    password = passwordBox_->GetText();
    Close(kEnterMiniSound);
}

}  // namespace Kw::Scenes
