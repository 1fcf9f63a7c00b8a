#pragma once

#include <memory>
#include <string>

#include "online/OnlineLoungeDialog.h"

namespace Kw::Scenes {

// The create-room dialog: a room name and a password, offered again as they were last sent, and
// the buttons Create and Cancel. Create hands over the name ("Room" when left empty) and the
// password; commas never stay in the name, since the room's full name is split at them.
class OnlineLoungeRoomLayer : public OnlineLoungeDialog {
public:
    // Read by the opener once the dialog is closed.
    std::u16string roomName;
    std::u16string password;

    const std::shared_ptr<TextBox2D>& GetNameBox() const { return nameBox_; }
    const std::shared_ptr<TextBox2D>& GetPasswordBox() const { return passwordBox_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    void OnCreate();
    void OnCancel();

    std::shared_ptr<TextBox2D> nameBox_;
    std::shared_ptr<TextBox2D> passwordBox_;
};

// The name the create-room dialog hands over for the name box's text.
std::u16string CreatedRoomName(std::u16string typed);

}  // namespace Kw::Scenes
