#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "services/TextBox2D.h"
#include "session/OnlineRoomModel.h"
#include "widgets/MenuLayout.h"

namespace Kw::Scenes {

// The whole screen of an online room: two member rows (name with its ready mark, heroine icon,
// four trap icons), the chosen stage, route and difficulty, the waiting or countdown text, the
// last chat lines and a chat box, and eleven buttons. It shows what the room model holds and acts
// only through the model and the session: every wish goes to the host, and the change comes back
// with the next room snapshot. Keys and the gamepad count only while it is the top layer.
class OnlineRoom_Layer : public eng::Layer2D {
public:
    static constexpr int32_t kRows = 2;
    static constexpr int32_t kTrapSlots = 4;

    // A sprite that remembers the path of its texture, so that showing the same icon again loads
    // nothing.
    struct Icon {
        std::shared_ptr<eng::TextureObject2D> sprite;
        std::u16string path;
    };
    struct Row {
        std::shared_ptr<eng::TextObject2D> name;
        Icon heroine;
        std::array<Icon, kTrapSlots> traps;
    };

    explicit OnlineRoom_Layer(std::shared_ptr<KwM::Scenes::OnlineRoomModel> model) : model_(std::move(model)) {}

    // Rewrites everything that shows the model.
    void Refresh();
    // Lay a loadout screen over the room; once it closes, the player's setup goes to the host.
    void OpenSelectPlayer();
    void OpenSelectTrap();
    // Sends this player's name, heroine and traps as the save data holds them, the countdown
    // running or not.
    void ResendPlayerSetup();

    std::shared_ptr<ButtonObject> GetButton(const std::u16string& name) const { return layout_.Button(name); }
    const Row& GetRow(int32_t row) const { return rows_[static_cast<size_t>(row)]; }
    const eng::TextureObject2D* GetDifficultyPicture(int32_t difficulty) const
    {
        return difficultyPictures_[static_cast<size_t>(difficulty)].get();
    }
    const eng::TextObject2D& GetRouteName() const { return *routeName_; }
    const eng::TextObject2D& GetStageName() const { return *stageName_; }
    const eng::TextObject2D& GetReadyText() const { return *readyText_; }
    const eng::TextObject2D& GetChatLog() const { return *chatLog_; }
    const eng::TextObject2D& GetChatHint() const { return *chatHint_; }
    TextBox2D& GetChatBox() const { return *chatBox_; }
    const MenuLayout& GetLayout() const { return layout_; }
    // Icon textures loaded since the layer was set up.
    int64_t GetIconLoads() const { return iconLoads_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    void ReadLayouts();
    void SetUpButtons();
    void MakeWidgets();
    void ShowReadyText();
    void ReadChatBox();
    void ReadShortcuts();
    void RefreshRow(size_t row);
    void ShowIcon(Icon& icon, std::u16string path);
    void PushButton(const char16_t* name) const;
    template <typename Edit>
    void OpenEdit(std::shared_ptr<Edit> layer);
    bool HasSession() const;
    bool IsSessionInRoom() const;

    void OnReady();
    void OnCancel();
    void OnSelectDiff(int32_t direction);
    void OnSelectRoot();
    void OnSelectStage(int32_t direction);
    void OnReturn();

    std::shared_ptr<KwM::Scenes::OnlineRoomModel> model_;
    MenuLayout layout_;
    std::array<std::shared_ptr<eng::TextureObject2D>, 4> difficultyPictures_;
    std::array<std::shared_ptr<ButtonObject>, 6> stageControls_;  // shown only while the stage may be chosen
    std::shared_ptr<eng::TextObject2D> routeName_, stageName_;
    std::array<Row, kRows> rows_;
    std::shared_ptr<eng::TextObject2D> readyText_;
    std::shared_ptr<eng::core::Font> readyFont_;
    std::shared_ptr<eng::core::Font> countdownFont_;
    std::shared_ptr<TextBox2D> chatBox_;
    std::shared_ptr<eng::TextObject2D> chatLog_, chatHint_;
    int64_t iconLoads_ = 0;
};

std::shared_ptr<OnlineRoom_Layer> MakeOnlineRoomLayer(std::shared_ptr<KwM::Scenes::OnlineRoomModel> model);

}  // namespace Kw::Scenes
