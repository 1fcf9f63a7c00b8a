#pragma once

#include <memory>
#include <string>

#include "online/OnlineLoungeDialog.h"

namespace Kw::Scenes {

// The password dialog before joining a room that has one: one masked box, Connect and Cancel.
class OnlineLoungeInputLayer : public OnlineLoungeDialog {
public:
    // Read by the opener once the dialog is closed.
    std::u16string password;

    const std::shared_ptr<TextBox2D>& GetPasswordBox() const { return passwordBox_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override { CutText(*passwordBox_); }

private:
    void OnConnect();

    std::shared_ptr<TextBox2D> passwordBox_;
};

}  // namespace Kw::Scenes
