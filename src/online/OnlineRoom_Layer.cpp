#include "online/OnlineRoom_Layer.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "base/TextConversion.h"
#include "data/TextTable.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "menu/SelectLayer.h"
#include "online/OnlineRoomDisplay.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "session/SceneGameClient.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

constexpr std::array<const char16_t*, 2> kLayouts{u"UI/OnlineRoomUI.aip", u"UI/OnlineRoomUI_Ja.aip"};
constexpr const char16_t* kLargeFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kSmallFont = u"Font/CommonSmall.aff";
// The start countdown's seconds, large in the free middle between the panels.
constexpr const char16_t* kCountdownFont = u"Font/Countdown.aff";
constexpr float kCountdownCentreX = 480;
constexpr float kCountdownCentreY = 270;
constexpr float kReadyX = 146;
constexpr float kReadyY = 436;
constexpr const char16_t* kMusic = u"BGM/Menu.ogg";
constexpr float kMusicLoopStart = 7.11f;
constexpr const char16_t* kChatHint = u"ここに文字を入力";
constexpr std::array<const char16_t*, 4> kDifficultyPictures{u"Diff_Easy", u"Diff_Normal", u"Diff_Hard",
                                                             u"Diff_Lunatic"};
// A member's row: the name, then the heroine icon below it, which ends before the next name.
constexpr float kRowStep = 100;
constexpr float kTrapStep = 45;
constexpr int32_t kOpenSelectPlayerPad = 4;
constexpr int32_t kOpenSelectTrapPad = 5;

// A key of the room's own, read through the menus' one gate like every other input: a screen that
// is leaving, or that another input of the frame has changed, opens nothing over itself.
bool KeyTaken(const eng::InputPass& reader, eng::core::Keys key)
{
    return InputDoor::For(reader).Key(key) == eng::core::ButtonState::Push && MenuInput::Take();
}

// The shortcuts that push a screen button, in the order they are read.
struct Shortcut {
    std::function<bool(const eng::InputPass&)> pushed;
    const char16_t* button;
};
std::function<bool(const eng::InputPass&)> PadShortcut(int32_t button)
{
    return [button](const eng::InputPass& reader) { return MenuInput::PadButton(reader, button); };
}
const std::array<Shortcut, 8>& Shortcuts()
{
    static const std::array<Shortcut, 8> shortcuts{{
        {MenuInput::Confirm, u"Ready"},
        {MenuInput::Cancel, u"Return"},
        {PadShortcut(10), u"SelectDiffL"},
        {PadShortcut(11), u"SelectDiffR"},
        {PadShortcut(12), u"SelectRootL"},
        {PadShortcut(13), u"SelectRootR"},
        {MenuInput::Left, u"SelectStageL"},
        {MenuInput::Right, u"SelectStageR"},
    }};
    return shortcuts;
}

void Show(eng::Object2D& object, bool shown) { object.SetIsDrawn(shown); }

// The buttons that step the room's stage choice: only the host's, and not while the countdown runs.
constexpr std::array<const char16_t*, 6> kStageControls{u"SelectDiffL", u"SelectDiffR",  u"SelectRootL",
                                                        u"SelectRootR", u"SelectStageL", u"SelectStageR"};

}  // namespace

void OnlineRoom_Layer::SetUp()
{
    ReadLayouts();
    SetUpButtons();
    MakeWidgets();
    for (const auto& picture : difficultyPictures_) {
        if (picture) {
            Show(*picture, false);
        }
    }
    PlayBGM(kMusic, kMusicLoopStart, 1.0f);
}

void OnlineRoom_Layer::ReadLayouts()
{
    for (const auto* path : kLayouts) {
        layout_.Read(path, *this);
    }
    layout_.AddButtons(*this);
    layout_.TellIfUnread(*this, [this] { OnReturn(); });
    for (size_t i = 0; i < kDifficultyPictures.size(); ++i) {
        difficultyPictures_[i] = layout_.Picture(kDifficultyPictures[i]);
    }
    static_assert(kStageControls.size() == std::tuple_size_v<decltype(stageControls_)>);
    for (size_t i = 0; i < kStageControls.size(); ++i) {
        stageControls_[i] = layout_.Button(kStageControls[i]);
    }
}

// Every handler plays its sound whether or not its action did anything.
void OnlineRoom_Layer::SetUpButtons()
{
    using Model = KwM::Scenes::OnlineRoomModel;
    const std::array<std::pair<const char16_t*, std::function<void()>>, 11> handlers{{
        {u"Ready", [this] { OnReady(); }},
        {u"Cancel", [this] { OnCancel(); }},
        {u"ChangeChara", [this] { OpenSelectPlayer(); }},
        {u"ChangeTrap", [this] { OpenSelectTrap(); }},
        {u"SelectDiffL", [this] { OnSelectDiff(Model::kBackward); }},
        {u"SelectDiffR", [this] { OnSelectDiff(Model::kForward); }},
        {u"SelectRootL", [this] { OnSelectRoot(); }},
        {u"SelectRootR", [this] { OnSelectRoot(); }},
        {u"SelectStageL", [this] { OnSelectStage(Model::kBackward); }},
        {u"SelectStageR", [this] { OnSelectStage(Model::kForward); }},
        {u"Return", [this] { OnReturn(); }},
    }};
    const auto cursorSound = LoadMenuSound(kCursorInSound);
    for (const auto& [name, handler] : handlers) {
        const auto button = layout_.Button(name);
        if (!button) {
            std::fprintf(stderr, "The online room's layout has no button \"%s\".\n", RTS::Utf16ToUtf8String(name).c_str());
            continue;
        }
        button->onPush = handler;
        button->cursorSound = cursorSound;
    }
}

void OnlineRoom_Layer::MakeWidgets()
{
    const auto large = eng::LoadFont(kLargeFont);
    const auto small = eng::LoadFont(kSmallFont);
    const auto addText = [this](const std::shared_ptr<eng::Font>& font, float x, float y) {
        auto text = std::make_shared<eng::TextObject2D>();
        text->SetFont(font);
        text->SetPosition(x, y);
        AddObject(text);
        return text;
    };
    const auto addSprite = [this](float x, float y) {
        auto sprite = std::make_shared<eng::TextureObject2D>();
        sprite->SetPosition(x, y);
        AddObject(sprite);
        return sprite;
    };
    routeName_ = addText(small, 600, 80);
    stageName_ = addText(small, 600, 110);
    for (size_t r = 0; r < rows_.size(); ++r) {
        rows_[r].name = addText(large, 85, 125 + kRowStep * static_cast<float>(r));
    }
    for (size_t r = 0; r < rows_.size(); ++r) {
        const float step = kRowStep * static_cast<float>(r);
        rows_[r].heroine.sprite = addSprite(100, 160 + step);
        for (size_t k = 0; k < rows_[r].traps.size(); ++k) {
            rows_[r].traps[k].sprite = addSprite(200 + kTrapStep * static_cast<float>(k), 165 + step);
        }
    }
    chatLog_ = addText(small, 460, 400);
    chatBox_ = MakeTextBox2D();
    chatBox_->SetPosition(460, 485);
    chatBox_->SetFont(small);
    chatBox_->SetSize(460, 24);
    chatBox_->SetClickToEdit(true);
    AddObject(chatBox_);
    // The hint stands where the typed text will, inside the box a click switches on.
    chatHint_ = addText(small, 460, 485);
    chatHint_->SetColor(eng::MakeColor(128, 128, 128, 255));
    chatHint_->SetText(kChatHint);
    readyText_ = addText(small, kReadyX, kReadyY);
    readyText_->SetColor(eng::MakeColor(255, 255, 255, 255));
    readyFont_ = small;
    countdownFont_ = eng::LoadFont(kCountdownFont);
}

bool OnlineRoom_Layer::HasSession() const { return model_->session != nullptr; }

// The room fades in from a battle while the battle still holds the game: until it hands the
// session back there is no room to leave, and the lounge would find the session still in its game.
bool OnlineRoom_Layer::IsSessionInRoom() const
{
    return !HasSession() || model_->session->GetState() == KwM::Scenes::kClientInRoom;
}

void OnlineRoom_Layer::OnReady()
{
    if (!model_->counting && HasSession()) {
        model_->session->SendReady();
    }
    PlayMenuSound(kEnterMiniSound);
}

// Also while counting: this is how a running countdown is stopped.
void OnlineRoom_Layer::OnCancel()
{
    if (HasSession()) {
        model_->session->SendCancelReady();
    }
    PlayMenuSound(kCancelSound);
}

void OnlineRoom_Layer::OnSelectDiff(int32_t direction)
{
    model_->ChangeDifficulty(direction);
    PlayMenuSound(kEnterMicroSound);
}

// With two routes both route buttons go to the other one.
void OnlineRoom_Layer::OnSelectRoot()
{
    model_->ToggleRoute();
    PlayMenuSound(kEnterMicroSound);
}

void OnlineRoom_Layer::OnSelectStage(int32_t direction)
{
    model_->ChangeStage(direction);
    PlayMenuSound(kEnterMicroSound);
}

void OnlineRoom_Layer::OnReturn()
{
    if (!model_->counting && IsSessionInRoom()) {
        if (HasSession()) {
            model_->session->LeaveRoom();
        }
        if (model_->leaveRoom) {
            model_->leaveRoom();
        }
    }
    PlayMenuSound(kEnterTitleSound);
}

void OnlineRoom_Layer::OpenSelectPlayer() { OpenEdit(Common::MakeSelectPlayerLayer()); }

void OnlineRoom_Layer::OpenSelectTrap() { OpenEdit(Common::MakeSelectTrapLayer()); }

template <typename Edit>
void OnlineRoom_Layer::OpenEdit(std::shared_ptr<Edit> layer)
{
    // The loadout screen may outlive the room when the game shuts down with it open.
    const auto self = std::weak_ptr(std::static_pointer_cast<OnlineRoom_Layer>(shared_from_this()));
    layer->onClose = [self] {
        if (const auto room = self.lock()) {
            room->ResendPlayerSetup();
        }
    };
    if (const auto scene = GetScene()) {
        scene->AddLayer(layer);
    }
    PlayMenuSound(kEnterMiniSound);
}

// Also while counting: the loadout screens open during the countdown, and the game is built with
// the setup the host holds when it ends.
void OnlineRoom_Layer::ResendPlayerSetup()
{
    if (HasSession()) {
        model_->session->SendPlayerSetup();
    }
}

void OnlineRoom_Layer::PushButton(const char16_t* name) const
{
    if (const auto button = layout_.Button(name)) {
        button->Push();
    }
}

void OnlineRoom_Layer::UpdateAfterObjects()
{
    ShowReadyText();
    Show(*chatHint_, !chatBox_->IsActive());
    if (InputDoor::IsTopLayer(*this)) {
        if (chatBox_->IsActive()) {
            ReadChatBox();
        } else {
            ReadShortcuts();
        }
    }
    chatLog_->SetText(RoomChatLog(model_->GetChatLines()));
}

// The waiting text below the buttons until the countdown runs; its seconds then stand large in
// the middle.
void OnlineRoom_Layer::ShowReadyText()
{
    const std::u16string text = model_->GetReadyText();
    readyText_->SetText(text);
    const auto& font = model_->counting && countdownFont_ ? countdownFont_ : readyFont_;
    readyText_->SetFont(font);
    if (font != countdownFont_) {
        readyText_->SetPosition(kReadyX, kReadyY);
        return;
    }
    const auto size = font->CalcTextureSize(text, eng::core::WritingDirection::Horizontal);
    readyText_->SetPosition(kCountdownCentreX - static_cast<float>(size.X) / 2.0f,
                            kCountdownCentreY - static_cast<float>(size.Y) / 2.0f);
}

// While the box takes text no other key or button is read, so typing never pushes a button.
void OnlineRoom_Layer::ReadChatBox()
{
    const auto text = chatBox_->GetText();
    if (text.size() > kRoomChatInputUnits) {
        chatBox_->SetText(CutRoomChatInput(text));
    }
    if (MenuInput::Confirm(GetInputPass())) {
        model_->SendChat(chatBox_->GetText());
        chatBox_->SetText({});
    }
}

void OnlineRoom_Layer::ReadShortcuts()
{
    for (const auto& shortcut : Shortcuts()) {
        if (shortcut.pushed(GetInputPass())) {
            PushButton(shortcut.button);
        }
    }
    if (MenuInput::PadButton(GetInputPass(), kOpenSelectPlayerPad)) {
        OpenSelectPlayer();
    }
    if (MenuInput::PadButton(GetInputPass(), kOpenSelectTrapPad) || KeyTaken(GetInputPass(), eng::core::Keys::E)) {
        OpenSelectTrap();
    }
}

void OnlineRoom_Layer::Refresh()
{
    for (size_t row = 0; row < rows_.size(); ++row) {
        RefreshRow(row);
    }
    stageName_->SetText(TextTable::Instance().GetStageName(static_cast<char16_t>(model_->routeLetter), model_->chapter));
    routeName_->SetText(RoomRouteName(model_->routeLetter));
    // A guest sees that the stage is not hers to choose, and everyone that it is fixed once the
    // countdown runs; a control that is not drawn is not pushed either.
    for (const auto& button : stageControls_) {
        if (button) {
            Show(*button, model_->CanChoose());
        }
    }
    for (size_t d = 0; d < difficultyPictures_.size(); ++d) {
        if (difficultyPictures_[d]) {
            Show(*difficultyPictures_[d], static_cast<int32_t>(d) == model_->difficulty);
        }
    }
}

// Rooms hold two members; a row without one shows nothing. A member whose setup has not arrived
// shows the generic icons.
void OnlineRoom_Layer::RefreshRow(size_t row)
{
    auto& shown = rows_[row];
    const auto& members = model_->members;
    const bool present = row < members.size();
    shown.name->SetText(present ? RoomMemberLine(members[row]) : std::u16string());
    Show(*shown.heroine.sprite, present);
    for (auto& trap : shown.traps) {
        Show(*trap.sprite, present);
    }
    if (!present) {
        return;
    }
    const auto& setups = model_->parameter->setups;
    const KwM::Game::Common::PlayerSetup none;
    const auto& setup = row < setups.size() ? setups[row] : none;
    ShowIcon(shown.heroine, RoomHeroineIconPath(setup.heroine));
    for (size_t k = 0; k < shown.traps.size(); ++k) {
        ShowIcon(shown.traps[k], RoomTrapIconPath(setup.trapIds[k]));
    }
}

void OnlineRoom_Layer::ShowIcon(Icon& icon, std::u16string path)
{
    if (path == icon.path) {
        return;
    }
    icon.sprite->SetTexture(eng::LoadTexture2D(path));
    icon.path = std::move(path);
    ++iconLoads_;
}

std::shared_ptr<OnlineRoom_Layer> MakeOnlineRoomLayer(std::shared_ptr<KwM::Scenes::OnlineRoomModel> model)
{
    return std::make_shared<OnlineRoom_Layer>(std::move(model));
}

}  // namespace Kw::Scenes
