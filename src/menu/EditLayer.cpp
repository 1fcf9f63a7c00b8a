/*
 * Builds and runs the common part of an edit screen: a grid of candidate icons, a panel about the
 * current one and a Return button. BeginSetUp makes the model, the grid and the panel objects, so
 * it must run before ReadLayouts, which places the panel among the layout's pictures, and before
 * MakeIcons; SetUpReturn needs the buttons that ReadLayouts adds. Each update passes menu input to
 * the grid or to Return, which either withdraws a decision or commits the model. Closing is a
 * separate step that disposes the layer once.
 */
#include "menu/EditLayer.h"

#include <cstdio>

#include "base/TextConversion.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"

namespace Kw::Common {

namespace {

using Kw::Scenes::ButtonManager;
using Kw::Scenes::LayoutPicture;

constexpr const char16_t* kLargeFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kSmallFont = u"Font/CommonSmall.aff";
constexpr const char16_t* kReturn = u"Return";

std::shared_ptr<eng::TextObject2D> MakeText(const std::shared_ptr<eng::Font>& font, eng::Vector2DF position)
{
    auto text = std::make_shared<eng::TextObject2D>();
    text->SetFont(font);
    text->SetPosition(position.X, position.Y);
    return text;
}

void ReportMissing(const std::u16string& what)
{
    std::fprintf(stderr, "Menu: the edit screen's layout lacks \"%s\"\n", RTS::Utf16ToUtf8String(what).c_str());
}

}  // namespace

void EditLayer::BeginSetUp()
{
    largeFont_ = eng::LoadFont(kLargeFont);
    smallFont_ = eng::LoadFont(kSmallFont);
    cursorSound_ = Kw::Scenes::LoadMenuSound(Kw::Scenes::kCursorInSound);
    model_ = KwM::Common::MakeEditContentModel();
    // Lists the candidates, which MakeIcons later counts to know how many icons to make.
    model_->SetMode(screen_.mode);
    iconGrid_ = Kw::Scenes::MakeButtonManager();
    iconGrid_->Init(model_->IconColumns(), KwM::Common::EditContentModel::kIconRows);
    picture_ = std::make_shared<eng::TextureObject2D>();
    picture_->SetPosition(screen_.picturePosition.X, screen_.picturePosition.Y);
    // The name and the description are made but not added yet: the order of adding is left to
    // AddNameText and the panel's stacking.
    name_ = MakeText(largeFont_, screen_.namePosition);
    description_ = MakeText(smallFont_, screen_.descriptionPosition);
}

// Without the anchor the panel's picture and description are never added, so never seen; without
// Return, cancel still leaves the screen.
void EditLayer::ReadLayouts(std::initializer_list<const char16_t*> required)
{
    for (const char16_t* path : screen_.layouts) {
        layout_.Read(
            path, *this, [this](const LayoutPicture& picture) { return AddPanelBefore(picture); },
            [this](const LayoutPicture& picture) { AddPanelAfter(picture); });
    }
    layout_.AddButtons(*this);
    layout_.TellIfUnread(*this, [this] { OnReturn(); });
    if (!anchored_) {
        ReportMissing(screen_.anchor);
    }
    for (const char16_t* name : required) {
        // A missing button is reported and the set-up goes on, so later code must allow for
        // getting none, as SetUpReturn does.
        if (!layout_.Button(name)) {
            ReportMissing(name);
        }
    }
    if (!layout_.Button(kReturn)) {
        ReportMissing(kReturn);
    }
}

bool EditLayer::AddPanelBefore(const LayoutPicture& picture)
{
    // The flag lasts across all the layouts, so a second picture with the anchor's name does not
    // add the panel again.
    if (anchored_ || picture.name != screen_.anchor) {
        return true;
    }
    anchored_ = true;
    switch (screen_.stacking) {
    case PanelStacking::PictureUnderTextOver:
        AddObject(picture_);
        // Holds the description back for AddPanelAfter; the other two stackings add both objects
        // here.
        textAfterAnchor_ = true;
        break;
    case PanelStacking::PictureThenText:
        AddObject(picture_);
        AddObject(description_);
        break;
    case PanelStacking::TextThenPicture:
        AddObject(description_);
        AddObject(picture_);
        break;
    }
    return true;
}

void EditLayer::AddPanelAfter(const LayoutPicture&)
{
    if (textAfterAnchor_) {
        // Cleared so that the pictures that follow the anchor do not add the description again.
        textAfterAnchor_ = false;
        AddObject(description_);
    }
}

void EditLayer::MakeIcons(const IconMaker& make)
{
    const int32_t columns = model_->IconColumns();
    for (int32_t index = 0; index < model_->CandidateCount(); ++index) {
        auto icon = make(index);
        GiveCursorSound(*icon);
        AddObject(icon);
        // The same row and column rule as EditIconPosition, so moves on the grid match what is
        // seen: index 7 with five columns is column 2, row 1. The cap of 25 candidates keeps the
        // row within the grid's five.
        iconGrid_->SetButton(icon, index % columns, index / columns);
        icons_.push_back(std::move(icon));
    }
}

void EditLayer::AddNameText()
{
    AddObject(name_);
}

void EditLayer::SetUpReturn()
{
    if (const auto button = layout_.Button(kReturn)) {
        button->onPush = [this] { OnReturn(); };
        GiveCursorSound(*button);
    }
}

std::shared_ptr<eng::TextureObject2D> EditLayer::AddPicture(const std::u16string& path, eng::Vector2DF position)
{
    auto sprite = std::make_shared<eng::TextureObject2D>();
    sprite->SetTexture(eng::LoadTexture2D(path));
    sprite->SetPosition(position.X, position.Y);
    AddObject(sprite);
    return sprite;
}

std::shared_ptr<eng::TextObject2D> EditLayer::AddText(const std::shared_ptr<eng::Font>& font, eng::Vector2DF position)
{
    auto text = MakeText(font, position);
    AddObject(text);
    return text;
}

// Once the model has committed the grid no longer moves, but cancel still answers with its sound.
void EditLayer::UpdateAfterObjects()
{
    if (!InputDoor::IsTopLayer(*this)) {
        return;
    }
    if (!closing_) {
        Navigate();
    }
    if (Kw::Scenes::MenuInput::Cancel(GetInputPass())) {
        PushReturn();
    }
}

void EditLayer::Navigate()
{
    StepGrid(*iconGrid_, true);
}

// The tests are independent rather than exclusive, so one update can both move and confirm.
// Confirm comes last and therefore pushes the button that the moves have reached. Without
// sideways, left and right are ignored.
void EditLayer::StepGrid(ButtonManager& grid, bool sideways) const
{
    using namespace Kw::Scenes;
    if (MenuInput::Up(GetInputPass())) {
        grid.MoveUp();
    }
    if (MenuInput::Down(GetInputPass())) {
        grid.MoveDown();
    }
    if (sideways && MenuInput::Left(GetInputPass())) {
        grid.MoveLeft();
    }
    if (sideways && MenuInput::Right(GetInputPass())) {
        grid.MoveRight();
    }
    if (MenuInput::Confirm(GetInputPass())) {
        grid.PushSelected();
    }
}

// Return as a click would push it: only while it is enabled and shown.
void EditLayer::PushReturn()
{
    if (const auto button = layout_.Button(kReturn)) {
        button->Push();
    } else {
        OnReturn();
    }
}

void EditLayer::OnSelectionChanged()
{
    ShowPanel(model_->CurrentName(), CurrentDescriptionPicture(), model_->CurrentDescription());
}

void EditLayer::ShowPanel(const std::u16string& name, const std::u16string& picture, const std::u16string& description)
{
    name_->SetText(name);
    // An empty path clears the picture instead of loading a file, so the last candidate's picture
    // does not stay.
    picture_->SetTexture(picture.empty() ? nullptr : eng::LoadTexture2D(picture));
    description_->SetText(description);
}

std::u16string EditLayer::CurrentDescriptionPicture() const
{
    return u"UI/Desc/Desc_" + model_->CurrentIconKey() + u".png";
}

// A decided trap is left for the icons again, whatever the cursor holds, so that the rows can
// never keep the player.
void EditLayer::OnReturn()
{
    // On a decided trap the first return goes back to the icons and only the next one commits. The
    // model is tested because OnRelease drops it.
    if (model_ && model_->IsDecided()) {
        model_->ClearDecided();
    } else if (model_) {
        // A repeated return is harmless to the save, as Commit acts once, but the sound below
        // plays each time.
        model_->Commit();
    }
    Kw::Scenes::PlayMenuSound(Kw::Scenes::kCancelSound);
}

void EditLayer::OnDone()
{
    // The flag keeps a second call from disposing the layer again, and it also stops Navigate in
    // UpdateAfterObjects.
    if (!closing_) {
        closing_ = true;
        Dispose();
    }
}

// The model goes with the layer rather than at the commit, which may still be running through it.
void EditLayer::OnRelease()
{
    // The layer's reference is gone before onClose runs, so that callback cannot reach the model
    // through the layer.
    model_.reset();
    if (onClose) {
        onClose();
    }
}

}  // namespace Kw::Common
