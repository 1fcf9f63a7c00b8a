/*
 * Shows the options as a column of rows and edits them on a working copy, edited_. The kRows table
 * ties a row to its texts, its settings field and its kind, so one set of functions steps and
 * shows all five. SetUp must read the layouts before it makes the rows, which take their texture
 * and origin from there, and the grid comes after both. A push on a row runs through Step to
 * StepOption and ShowValue. Once OnSave or OnClose has set closing_, further input and pushes are
 * ignored.
 */
#include "menu/OptionLayer.h"

#include <cstdio>

#include "data/OptionMenuText.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kOptionLayouts[] = {u"UI/OptionUI.aip", u"UI/OptionUI_Ja.aip"};
constexpr const char16_t* kOptionFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kSelecter = u"Selecter";
constexpr const char16_t* kSave = u"Option_Save";
constexpr const char16_t* kClose = u"Option_Close";
constexpr float kDescriptionX = 530;
constexpr float kDescriptionY = 250;
constexpr float kRowHeight = 40;
constexpr float kLabelOffset = -100;
constexpr float kValueOffset = 20;
constexpr eng::Color kHiddenRow = eng::MakeColor(0, 0, 0, 0);

// Decides both the wording of a value and its range: a Volume has eleven values, 0 to 10, the
// other two kinds have two, 0 and 1.
enum class ValueKind { Level, Volume, Shown };

struct Row {
    const char16_t* name;
    std::u16string (*label)();
    std::u16string (*description)();
    // A pointer to member, so that the same table entry reads or changes whichever OptionSettings
    // it is applied to, the working copy included.
    int32_t OptionSettings::*field;
    ValueKind kind;
};

std::u16string ManualLabel() { return u"マニュアル"; }
std::u16string ManualDescription() { return u"マニュアルを表示します。"; }

// The order here is the order on the screen and the index into rows_, values_ and the grid. An
// entry left out would still compile, but its label would be null and MakeRows would call it.
constexpr std::array<Row, OptionLayer::kRowCount> kRows{{
    {u"Graphics", OptionMenuText::GraphicsQuality, OptionMenuText::GraphicsQualityDesc, &OptionSettings::graphicsLevel,
     ValueKind::Level},
    {u"VolumeBGM", OptionMenuText::VolumeBGM, OptionMenuText::VolumeBGMDesc, &OptionSettings::bgmVolume,
     ValueKind::Volume},
    {u"VolumeSE", OptionMenuText::VolumeSE, OptionMenuText::VolumeSEDesc, &OptionSettings::seVolume, ValueKind::Volume},
    {u"VolumeVoice", OptionMenuText::VolumeVoice, OptionMenuText::VolumeVoiceDesc, &OptionSettings::voiceVolume,
     ValueKind::Volume},
    {u"Manual", ManualLabel, ManualDescription, &OptionSettings::manualFlag, ValueKind::Shown},
}};

// OptionValueText and StepOption can be called from outside with any number. Row 5 or -1 fails
// here and gives an empty text or no change instead of an access outside kRows.
bool ValidRow(int32_t row)
{
    return row >= 0 && row < OptionLayer::kRowCount;
}

std::u16string Digits(int32_t value)
{
    // Widening char by char is enough, as the text holds nothing but digits and perhaps a minus
    // sign.
    const auto text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::shared_ptr<eng::TextObject2D> MakeText(const std::shared_ptr<eng::Font>& font, eng::Vector2DF position)
{
    auto text = std::make_shared<eng::TextObject2D>();
    text->SetFont(font);
    text->SetPosition(position.X, position.Y);
    return text;
}

// A button that the layouts lack is null and counts as not selected.
bool IsSelected(const std::shared_ptr<ButtonObject>& button)
{
    return button && button->IsSelected();
}

}  // namespace

std::u16string OptionValueText(int32_t row, const OptionSettings& settings)
{
    if (!ValidRow(row)) {
        return {};
    }
    const int32_t value = settings.*kRows[row].field;
    switch (kRows[row].kind) {
    case ValueKind::Level:
        return value <= 0 ? u"低い" : u"高い";
    case ValueKind::Volume:
        // A volume is kept in steps of ten percent: 7 shows as "70%".
        return Digits(value * 10) + u"%";
    case ValueKind::Shown:
        return value <= 0 ? u"非表示" : u"表示";
    }
    return {};
}

void StepOption(int32_t row, int32_t delta, OptionSettings& settings)
{
    if (!ValidRow(row)) {
        return;
    }
    const int32_t range = kRows[row].kind == ValueKind::Volume ? OptionSettings::kMaxVolume + 1 : 2;
    int32_t& value = settings.*kRows[row].field;
    // Adding the range keeps a step down from 0 from going negative. For a volume, 0 - 1 + 11
    // gives 10, and 10 + 1 + 11 = 22 gives 0; for a flag, 0 - 1 + 2 gives 1.
    value = (value + delta + range) % range;
}

// The screen below is dimmed whole, so that none of its buttons looks usable beside the panel.
void OptionLayer::SetUp()
{
    LoadConfig();
    AddBackdrop(*this);
    ReadLayouts();
    InstallSaveAndClose();
    font_ = eng::LoadFont(kOptionFont);
    // The rows' select handlers write to this text without testing it, so it is made before them.
    description_ = MakeText(font_, {kDescriptionX, kDescriptionY});
    AddObject(description_);
    // The copy is taken after LoadConfig and before MakeRows, whose calls to ShowValue already
    // print from it.
    edited_ = OptionSettings::Instance();
    MakeRows();
    MakeGrid();
    const auto cursorSound = LoadMenuSound(kCursorInSound);
    for (const auto& [name, button] : layout_.Buttons()) {
        button->cursorSound = cursorSound;
    }
    for (const auto& row : rows_) {
        row->cursorSound = cursorSound;
    }
}

// The row highlight is no sprite of its own: the rows show it while selected. A layout that lacks
// one of the three elements the screen needs is reported here, once, and the screen goes on
// without it.
void OptionLayer::ReadLayouts()
{
    bool hasSelecter = false;
    // Answers false for the picture it takes and true for the others. Should both layouts hold
    // one, the later read overwrites the texture and the origin of the earlier.
    const auto takeSelecter = [&](const LayoutPicture& picture) {
        if (picture.name != kSelecter) {
            return true;
        }
        hasSelecter = true;
        selecterTexture_ = picture.texture;
        rowOrigin_ = {static_cast<float>(picture.area.X), static_cast<float>(picture.area.Y)};
        return false;
    };
    for (const char16_t* path : kOptionLayouts) {
        layout_.Read(path, *this, takeSelecter);
    }
    layout_.AddButtons(*this);
    layout_.TellIfUnread(*this, [this] { OnClose(); });
    if (!hasSelecter || !layout_.Button(kSave) || !layout_.Button(kClose)) {
        std::fprintf(stderr, "Options: the layout lacks%s%s%s\n", hasSelecter ? "" : " \"Selecter\"",
                     layout_.Button(kSave) ? "" : " \"Option_Save\"", layout_.Button(kClose) ? "" : " \"Option_Close\"");
    }
}

void OptionLayer::InstallSaveAndClose()
{
    if (const auto save = layout_.Button(kSave)) {
        save->onPush = [this] { OnSave(); };
    }
    if (const auto close = layout_.Button(kClose)) {
        close->onPush = [this] { OnClose(); };
    }
}

void OptionLayer::MakeRows()
{
    for (int32_t row = 0; row < kRowCount; ++row) {
        // Row 0 lies on the origin and row 2 lies 80 below it. The label starts 100 to the left of
        // the row's button position and the value 20 to the right.
        const eng::Vector2DF origin = eng::Add(rowOrigin_, {0, kRowHeight * static_cast<float>(row)});
        auto button = MakeButtonObject();
        button->normalTexture = selecterTexture_;
        button->selectedTexture = selecterTexture_;
        // The button has its texture in both states; the fully transparent colour is what hides it
        // while the row is not selected.
        button->normalColor = kHiddenRow;
        button->SetPosition(origin.X, origin.Y);
        AddObject(button);
        auto label = MakeText(font_, eng::Add(origin, {kLabelOffset, 0}));
        label->SetText(kRows[row].label());
        AddObject(label);
        values_[row] = MakeText(font_, eng::Add(origin, {kValueOffset, 0}));
        AddObject(values_[row]);
        button->onPush = [this, row] { Step(row, +1); };
        button->onPushSecondary = [this, row] { Step(row, -1); };
        button->onSelect = [this, row] { description_->SetText(kRows[row].description()); };
        button->onDeselect = [this] { description_->SetText(u""); };
        rows_[row] = std::move(button);
        // Has to follow the assignment to values_[row], which it writes through.
        ShowValue(row);
    }
}

void OptionLayer::MakeGrid()
{
    grid_ = MakeButtonManager();
    // One column of seven places: the rows at 0 to 4, Save at 5 and Close at 6.
    grid_->Init(1, kRowCount + 2);
    for (int32_t row = 0; row < kRowCount; ++row) {
        grid_->SetButton(rows_[row], 0, row);
    }
    grid_->SetButton(layout_.Button(kSave), 0, kRowCount);
    grid_->SetButton(layout_.Button(kClose), 0, kRowCount + 1);
}

// Only the working copy changes; settings, file and sounds wait for the save.
void OptionLayer::Step(int32_t row, int32_t delta)
{
    StepOption(row, delta, edited_);
    ShowValue(row);
    PlayChangeSound();
}

void OptionLayer::ShowValue(int32_t row)
{
    values_[row]->SetText(OptionValueText(row, edited_));
}

// The sound plays at the SE volume in force, not at the one being edited.
void OptionLayer::PlayChangeSound()
{
    PlayMenuSound(kEnterMicroSound);
}

// On the save and close buttons the confirm input pushes; on a row, right and left step it.
void OptionLayer::UpdateAfterObjects()
{
    // Updates may still arrive between closing and removal, and a layer on top of this one must
    // not share its input.
    if (closing_ || !InputDoor::IsTopLayer(*this)) {
        return;
    }
    if (MenuInput::Up(GetInputPass())) {
        grid_->MoveUp();
    }
    if (MenuInput::Down(GetInputPass())) {
        grid_->MoveDown();
    }
    // Tested after the moves, so it goes by the selection they leave behind. The early return
    // keeps right and left from pushing Save or Close.
    if (IsSelected(layout_.Button(kSave)) || IsSelected(layout_.Button(kClose))) {
        if (MenuInput::Confirm(GetInputPass())) {
            grid_->PushSelected();
        }
        return;
    }
    if (MenuInput::Right(GetInputPass())) {
        // Runs the row's onPush, a step up, just as a click does; the secondary push below is the
        // step down.
        grid_->PushSelected();
    }
    if (MenuInput::Left(GetInputPass())) {
        grid_->PushSelectedSecondary();
    }
}

// The save sound already plays at the SE volume just saved.
void OptionLayer::OnSave()
{
    if (closing_) {
        return;
    }
    // SaveConfig takes no argument, so the copy must be in force before it is called.
    OptionSettings::Instance() = edited_;
    SaveConfig();
    PlayMenuSound(kEnterTitleSound);
    closing_ = true;
    Dispose();
}

void OptionLayer::OnClose()
{
    // Whichever of Save and Close comes first wins; a second push before the layer is gone would
    // play the sound and dispose of it again.
    if (closing_) {
        return;
    }
    PlayMenuSound(kEnterTitleSound);
    closing_ = true;
    Dispose();
}

std::shared_ptr<OptionLayer> MakeOptionLayer()
{
    return std::make_shared<OptionLayer>();
}

}  // namespace Kw::Scenes
