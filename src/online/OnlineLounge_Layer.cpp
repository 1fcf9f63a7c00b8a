/*
 * Shows the room list in ten fixed rows and turns mouse, key and gamepad input into calls on the
 * lounge scene or the model. SetUp reads the layout, builds the rows from two of its pictures and
 * then fills them. RefreshPage fills the rows from rooms, a copy of the model's list, so row r
 * stands for index r, which OnRoomPushed looks up again in the model itself. Keys and gamepad push
 * the same button objects as the mouse and so share their callbacks.
 */
#include "online/OnlineLounge_Layer.h"

#include "online/LoungeRoomList.h"
#include "online/OnlineLounge.h"
#include "online/OnlineLoungeLayout.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kLoungeLayout = u"UI/OnlineLoungeUI.aip";
constexpr const char16_t* kNameFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kStateFont = u"Font/CommonSmall.aff";
constexpr int32_t kCreateRoomPadButton = 4;
constexpr int32_t kReviewRoomPadButton = 5;

void DoNothing() {}

std::shared_ptr<eng::TextObject2D> MakeText(const char16_t* font, eng::Vector2DF position)
{
    auto text = std::make_shared<eng::TextObject2D>();
    text->SetFont(eng::LoadFont(font));
    text->SetPosition(position.X, position.Y);
    return text;
}

}  // namespace

// The state outranks the password: a full room with a password reads as being played, and a
// joinable room without one gets no text.
std::u16string RoomStateText(const Network::RoomInfo& room)
{
    switch (room.loungeState) {
    case KwM::Scenes::kLoungeRoomFull:
    case KwM::Scenes::kLoungeRoomClosed:
        return u"プレイ中です。";
    case KwM::Scenes::kLoungeRoomOtherVersion:
        return u"バージョンが異なります。";
    default:
        return room.passwordHash.empty() ? u"" : u"パスワードが必要です。";
    }
}

OnlineLounge_Layer::OnlineLounge_Layer(std::shared_ptr<KwM::Scenes::OnlineLoungeModel> model) : model_(std::move(model)) {}

void OnlineLounge_Layer::SetUp()
{
    // Both corners are filled by the picture filter while the layout is read, and stay at zero if
    // the layout has no such picture.
    eng::Vector2DF background{};
    eng::Vector2DF hover{};
    // The row pictures become the rows' looks, not sprites of their own.
    ReadLoungeLayout(
        layout_, kLoungeLayout, *this, [this] { OnReturn(); },
        [&](const LayoutPicture& picture) {
            const eng::Vector2DF corner{static_cast<float>(picture.area.X), static_cast<float>(picture.area.Y)};
            if (picture.name == u"RoomBackground") {
                rowTexture_ = picture.texture;
                background = corner;
                return false;
            }
            if (picture.name == u"RoomHover") {
                hoverTexture_ = picture.texture;
                hover = corner;
                return false;
            }
            return true;
        });
    createRoom_ = SetUpLoungeButton(layout_, u"CreateRoom", [this] { OnCreateRoom(); });
    reviewRoom_ = SetUpLoungeButton(layout_, u"ReviewRoom", [this] { OnReviewRoom(); });
    return_ = SetUpLoungeButton(layout_, u"Return", [this] { OnReturn(); });
    BuildRows(background, hover);
    // Rooms handed over before the layer was set up show now.
    RefreshPage();
    PlayBGM(kMenuMusic, kMenuMusicLoopStart, 1.0f);
}

void OnlineLounge_Layer::BuildRows(eng::Vector2DF background, eng::Vector2DF hover)
{
    rowCursor_ = MakeButtonManager();
    // One column of ten rows; SetButton below takes the column first and then the row.
    rowCursor_->Init(1, kRowCount);
    for (int32_t r = 0; r < kRowCount; ++r) {
        // Row 0 sits at the corner of the layout's picture and the others follow in steps of 35,
        // so row 3 is 105 further down.
        const float d = kRowStep * static_cast<float>(r);
        RoomRow& row = rows_[r];
        row.button = MakeButtonObject();
        row.button->SetTexture(rowTexture_);
        row.button->normalTexture = rowTexture_;
        row.button->selectedTexture = rowTexture_;
        row.button->SetPosition(background.X, background.Y + d);
        AddObject(row.button);
        rowCursor_->SetButton(row.button, 0, r);
        row.hover = std::make_shared<eng::TextureObject2D>();
        row.hover->SetTexture(hoverTexture_);
        row.hover->SetPosition(hover.X, hover.Y + d);
        AddObject(row.hover);
        row.name = MakeText(kNameFont, {background.X + kNameOffset, background.Y + d});
        AddObject(row.name);
        row.state = MakeText(kStateFont, {background.X + kStateOffset, background.Y + d});
        AddObject(row.state);
        // A row stays hidden until RefreshPage has a room for it.
        row.button->SetIsDrawn(false);
        row.hover->SetIsDrawn(false);
        ShowHoverWhileSelected(r);
    }
}

// EmptyRow replaces both callbacks, so ShowRoom has to set them again whenever a row gets a room.
void OnlineLounge_Layer::ShowHoverWhileSelected(int32_t r)
{
    rows_[r].button->onSelect = [this, r] { rows_[r].hover->SetIsDrawn(true); };
    rows_[r].button->onDeselect = [this, r] { rows_[r].hover->SetIsDrawn(false); };
}

void OnlineLounge_Layer::RefreshPage()
{
    // rowCursor_ is null until BuildRows has run, and so are the row objects. A call before that
    // only leaves rooms in place for the refresh at the end of SetUp.
    if (!rowCursor_) {
        return;
    }
    for (int32_t r = 0; r < kRowCount; ++r) {
        // With three rooms, rows 0 to 2 show them and rows 3 to 9 are emptied; an eleventh room
        // gets no row.
        if (static_cast<size_t>(r) < rooms.size()) {
            ShowRoom(r, rooms[static_cast<size_t>(r)]);
        } else {
            EmptyRow(r);
        }
    }
}

void OnlineLounge_Layer::ShowRoom(int32_t r, const Network::RoomInfo& room)
{
    RoomRow& row = rows_[r];
    row.name->SetText(ShownRoomName(room.name));
    row.state->SetText(RoomStateText(room));
    row.button->SetIsDrawn(true);
    row.hover->SetIsDrawn(false);
    // A room that is full, closed or of another version stays visible but cannot be chosen.
    row.button->enabled = room.loungeState == KwM::Scenes::kLoungeRoomJoinable;
    row.button->onPush = [this, r] { OnRoomPushed(r); };
    ShowHoverWhileSelected(r);
}

// The emptied button stays registered in the row cursor. Its callbacks are therefore replaced as
// well, or selecting it would bring the hover picture back on a row without a room.
void OnlineLounge_Layer::EmptyRow(int32_t r)
{
    RoomRow& row = rows_[r];
    row.name->SetText(u"");
    row.state->SetText(u"");
    row.button->SetIsDrawn(false);
    row.hover->SetIsDrawn(false);
    row.button->enabled = false;
    row.button->onPush = DoNothing;
    row.button->onSelect = DoNothing;
    row.button->onDeselect = DoNothing;
}

void OnlineLounge_Layer::UpdateAfterObjects()
{
    // Keys and gamepad are read only while this layer is on top, so a confirm meant for a dialog
    // does not also push a row beneath it.
    if (!InputDoor::IsTopLayer(*this)) {
        return;
    }
    // The cursor moves before the confirm is read, so when both come in one update the newly
    // selected row is pushed.
    if (MenuInput::Up(GetInputPass())) {
        rowCursor_->MoveUp();
    }
    if (MenuInput::Down(GetInputPass())) {
        rowCursor_->MoveDown();
    }
    if (MenuInput::Confirm(GetInputPass())) {
        rowCursor_->PushSelected();
    }
    if (MenuInput::PadButton(GetInputPass(), kCreateRoomPadButton)) {
        // The three buttons exist even when the layout lacks them, since SetUpLoungeButton then
        // returns a disabled one.
        createRoom_->Push();
    }
    if (MenuInput::PadButton(GetInputPass(), kReviewRoomPadButton)) {
        reviewRoom_->Push();
    }
    if (MenuInput::Cancel(GetInputPass())) {
        return_->Push();
    }
}

void OnlineLounge_Layer::OnCreateRoom()
{
    if (OnlineLounge* lounge = Lounge()) {
        lounge->OpenCreateRoomDialog();
    }
    PlayMenuSound(kEnterMiniSound);
}

void OnlineLounge_Layer::OnReviewRoom()
{
    // Unless the session is connected the model keeps its old list, and the rows are simply filled
    // with that again.
    model_->RefreshRoomList();
    rooms = model_->roomList;
    RefreshPage();
    PlayMenuSound(kEnterMiniSound);
}

// Runs as well when the message about an unreadable layout is closed, so the player can leave
// without a Return button.
void OnlineLounge_Layer::OnReturn()
{
    if (OnlineLounge* lounge = Lounge()) {
        lounge->ReturnToTitle();
    }
    PlayMenuSound(kEnterTitleSound);
}

// The model's list is what the rows were copied from; a room that has left it is not joined.
void OnlineLounge_Layer::OnRoomPushed(int32_t index)
{
    const std::vector<Network::RoomInfo> listed = model_->roomList;
    // Row 5 pushed when the model is down to five rooms, 0 to 4, does nothing.
    if (index < 0 || static_cast<size_t>(index) >= listed.size()) {
        return;
    }
    if (!listed[static_cast<size_t>(index)].passwordHash.empty()) {
        // Joining has to wait for the password, so only the index goes to the scene; a room
        // without one is joined directly below.
        if (OnlineLounge* lounge = Lounge()) {
            lounge->OpenPasswordDialog(index);
        }
        return;
    }
    model_->JoinRoom(index, std::nullopt);
}

// Null when the layer is in no scene or in one of another type, so callers test the result before
// using it.
OnlineLounge* OnlineLounge_Layer::Lounge() const { return dynamic_cast<OnlineLounge*>(GetScene().get()); }

}  // namespace Kw::Scenes
