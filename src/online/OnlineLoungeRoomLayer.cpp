/*
 * Collects the name and password for a new room, starting from the saved ones. Commas are taken
 * out of the box on each update and once more when the name is handed over. The results are set
 * before Close, because the opener reads them after it.
 */
#include "online/OnlineLoungeRoomLayer.h"

#include <algorithm>

#include "data/SaveData.h"
#include "online/OnlineLoungeLayout.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kRoomLayout = u"UI/OnlineLounge_RoomUI.aip";

}  // namespace

std::u16string CreatedRoomName(std::u16string typed)
{
    // Erased before the test for empty, so a name of nothing but commas also becomes Room.
    std::erase(typed, u',');
    return typed.empty() ? u"Room" : typed;
}

void OnlineLoungeRoomLayer::SetUp()
{
    ReadLoungeLayout(layout_, kRoomLayout, *this, [this] { OnCancel(); });
    const auto& save = SaveData::Instance();
    nameBox_ = AddTextBox(392, 156, save.roomName, false);
    passwordBox_ = AddTextBox(400, 204, save.roomPassword, true);
    SetUpLoungeButton(layout_, u"Create", [this] { OnCreate(); });
    SetUpLoungeButton(layout_, u"Cancel", [this] { OnCancel(); });
}

void OnlineLoungeRoomLayer::OnCreate()
{
    confirmed = true;
    roomName = CreatedRoomName(nameBox_->GetText());
    password = passwordBox_->GetText();
    Close(kEnterMiniSound);
}

void OnlineLoungeRoomLayer::OnCancel() { Close(kCancelSound); }

void OnlineLoungeRoomLayer::UpdateAfterObjects()
{
    if (nameBox_->GetText().find(u',') != std::u16string::npos) {
        std::u16string name = nameBox_->GetText();
        std::erase(name, u',');
        nameBox_->SetText(name);
    }
    // Cut after the commas are out, so they cost no units: abcd,efgh keeps all eight letters.
    CutText(*nameBox_);
    CutText(*passwordBox_);
}

}  // namespace Kw::Scenes
