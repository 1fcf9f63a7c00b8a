#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "online/OnlineLoungeModel.h"
#include "widgets/ButtonManager.h"
#include "widgets/ButtonObject.h"
#include "widgets/MenuLayout.h"

namespace Kw::Scenes {

class OnlineLounge;

// The lounge's room list: the first ten rooms of the model's list as rows of a name and a state,
// the buttons CreateRoom, ReviewRoom and Return, and the menu music. Only rooms that can be joined
// can be chosen, by the mouse or by the row cursor that keys and the gamepad move. It decides
// nothing itself: a chosen room goes to the lounge scene (password dialog) or to the model (join).
class OnlineLounge_Layer : public eng::Layer2D {
public:
    static constexpr int32_t kRowCount = 10;
    static constexpr float kRowStep = 35;
    static constexpr float kNameOffset = 30;
    static constexpr float kStateOffset = 200;

    struct RoomRow {
        std::shared_ptr<ButtonObject> button;
        std::shared_ptr<eng::TextureObject2D> hover;
        std::shared_ptr<eng::TextObject2D> name;
        std::shared_ptr<eng::TextObject2D> state;
    };

    explicit OnlineLounge_Layer(std::shared_ptr<KwM::Scenes::OnlineLoungeModel> model);

    // The rooms the rows show; replaced by the scene before it calls RefreshPage.
    std::vector<Network::RoomInfo> rooms;
    void RefreshPage();

    const std::array<RoomRow, kRowCount>& GetRows() const { return rows_; }
    const std::shared_ptr<ButtonManager>& GetRowCursor() const { return rowCursor_; }
    const MenuLayout& GetLayout() const { return layout_; }

protected:
    void SetUp() override;
    void UpdateAfterObjects() override;

private:
    void BuildRows(eng::Vector2DF background, eng::Vector2DF hover);
    void ShowHoverWhileSelected(int32_t row);
    void ShowRoom(int32_t row, const Network::RoomInfo& room);
    void EmptyRow(int32_t row);
    void OnCreateRoom();
    void OnReviewRoom();
    void OnReturn();
    void OnRoomPushed(int32_t index);
    OnlineLounge* Lounge() const;

    std::shared_ptr<KwM::Scenes::OnlineLoungeModel> model_;
    std::array<RoomRow, kRowCount> rows_;
    MenuLayout layout_;
    std::shared_ptr<ButtonObject> createRoom_;
    std::shared_ptr<ButtonObject> reviewRoom_;
    std::shared_ptr<ButtonObject> return_;
    std::shared_ptr<eng::Texture2D> rowTexture_;
    std::shared_ptr<eng::Texture2D> hoverTexture_;
    std::shared_ptr<ButtonManager> rowCursor_;
};

// The sentence a row shows for a room by its lounge state.
std::u16string RoomStateText(const Network::RoomInfo& room);

}  // namespace Kw::Scenes
