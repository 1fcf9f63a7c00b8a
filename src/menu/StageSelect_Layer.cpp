/*
 * Runs the stage select screen: a page of chapter rows, the description of the row under the
 * cursor, and the buttons for route, difficulty, page and edit screens. SetUp builds the widgets
 * once; later changes only refill them. The model holds route, difficulty and selected chapter,
 * the layer the page and the row grid, and the two must be brought together again after a change,
 * rows first and the description last. Keyboard and gamepad shortcuts push the same buttons as the
 * pointer, and a route switch waits for the end of the frame's input.
 */
#include "menu/StageSelect_Layer.h"

#include <algorithm>
#include <utility>

#include "data/SaveData.h"
#include "data/TextTable.h"
#include "engine/Engine.h"
#include "engine/TransitionFade.h"
#include "menu/FrontEndScenes.h"
#include "menu/ReinforcePlayerLayer.h"
#include "menu/ReinforceTrapLayer.h"
#include "menu/SelectLayer.h"
#include "menu/StageSelect.h"
#include "menu/Title.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

namespace {

constexpr std::array<const char16_t*, 3> kStageSelectLayouts{u"UI/StageSelect_Base.aip", u"UI/StageSelect_Stage.aip",
                                                             u"UI/StageSelect_Loadout.aip"};
constexpr const char16_t* kLargeFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kSmallFont = u"Font/CommonSmall.aff";
constexpr const char16_t* kUnknownStagePicture = u"UI/Desc/Desc_UnknownStage.png";
constexpr const char16_t* kIconFolder = u"UI/StageSelectIcon/StageSelectIcon_";
constexpr const char16_t* kUnknown = u"???";
constexpr float kRowStep = 35;
constexpr int32_t kLastChapter = 255;
constexpr float kRouteMarkStep = 73;
// Times above an hour of frames are not worth showing.
constexpr int32_t kLongestShownTime = 216000;
constexpr int32_t kFramesPerSecond = 60;
constexpr float kStartFadeSeconds = 1.0f;
constexpr const char16_t* kStartFailedText = u"ステージを開始できませんでした。";

// Indexed by the model's difficulty, so the order must follow its numbers: 0 easy, 1 normal, 2
// hard.
constexpr std::array<const char16_t*, 4> kDifficultyPictures{u"Diff_Easy", u"Diff_Normal", u"Diff_Hard",
                                                             u"Diff_Lunatic"};

// The edit buttons in the order they are locked, with the screen each opens and the picture naming
// its gamepad button.
using EditScreen = KwM::Scenes::StageSelectModel::EditScreen;
struct EditButton {
    const char16_t* name;
    EditScreen screen;
    const char16_t* hotKey;
};
constexpr std::array<EditButton, 4> kEditButtons{{
    {u"SelectChara", EditScreen::kSelectCharacter, u"HotKey_SelectChara"},
    {u"SelectTrap", EditScreen::kSelectTrap, u"HotKey_SelectTrap"},
    {u"ReinforceChara", EditScreen::kReinforceCharacter, u"HotKey_ReinChara"},
    {u"ReinforceTrap", EditScreen::kReinforceTrap, u"HotKey_ReinTrap"},
}};

// The gamepad buttons that push a screen button.
struct PadShortcut {
    int32_t padButton;
    const char16_t* button;
};
// Button 9 is read through MenuInput::Cancel and the others by number, so changing its entry also
// means changing the test in UpdateAfterObjects.
constexpr std::array<PadShortcut, 7> kPadShortcuts{{
    {4, u"SelectChara"},
    {5, u"SelectTrap"},
    {2, u"ReinforceChara"},
    {3, u"ReinforceTrap"},
    {10, u"SelectDiffL"},
    {11, u"SelectDiffR"},
    {9, u"Return"},
}};
constexpr std::array<int32_t, 2> kRoutePadButtons{12, 13};

void Show(eng::Object2D& object, bool shown)
{
    object.SetIsDrawn(shown);
}

// Stops updates as well as drawing. The two route buttons lie on the same spot, so the hidden one
// must not react to a click meant for the other.
void ShowButton(ButtonObject& button, bool shown)
{
    button.SetIsDrawn(shown);
    button.SetIsUpdated(shown);
}

std::u16string Decimal(int32_t value)
{
    // The digits and the minus sign are ASCII, so each char can be widened to char16_t as it is.
    const auto text = std::to_string(value);
    return {text.begin(), text.end()};
}

}  // namespace

// The order matters: the layouts supply the pictures and places that the marks and rows are built
// from, and the refreshes need those widgets in place. RestoreSelection comes last because it
// loads the saved difficulty, which runs the onChange set just before it.
void StageSelect_Layer::SetUp()
{
    ReadLayouts();
    SetUpButtons();
    MakeWidgets();
    LockEditButtons();
    CreateUnclearedIcons();
    BuildStagePage();
    RefreshRouteDisplay();
    RefreshDifficultyDisplay();
    RefreshStageRows();
    RefreshPageText();
    RefreshLoadoutIcons();
    // Covers only what a new difficulty alters directly. Page count, arrows and description are
    // left to the code that made the change, which may still have to choose the page.
    model_->onChange = [this] {
        RefreshRouteDisplay();
        RefreshDifficultyDisplay();
        RefreshStageRows();
    };
    RestoreSelection();
}

// The row, hover, star and route-mark pictures are patterns the layer places itself.
bool StageSelect_Layer::TakeLayoutPicture(const LayoutPicture& picture)
{
    const std::array<std::pair<const char16_t*, Mark*>, 6> marks{{{u"StageSelected", &rowPicture_},
                                                                 {u"StageHover", &hoverPicture_},
                                                                 {u"StarCompleted", &fullStar_},
                                                                 {u"StarUncompleted", &emptyStar_},
                                                                 {u"StarHalfCompleted", &halfStar_},
                                                                 {u"UncompletedStoryIcon", &unclearedPicture_}}};
    // A mark keeps the picture's place along with its texture, because the rows, stars and route
    // marks are set out as offsets from it.
    for (const auto& [name, mark] : marks) {
        if (picture.name == name) {
            *mark = {picture.texture, static_cast<float>(picture.area.X), static_cast<float>(picture.area.Y)};
            return false;
        }
    }
    return true;
}

void StageSelect_Layer::ReadLayouts()
{
    layout_.SetUnnamedButton(u"SelectChara");
    for (const auto* path : kStageSelectLayouts) {
        layout_.Read(path, *this, [this](const LayoutPicture& picture) { return TakeLayoutPicture(picture); });
    }
    const auto cursorSound = LoadMenuSound(kCursorInSound);
    for (const auto& [name, button] : layout_.Buttons()) {
        button->cursorSound = cursorSound;
    }
    layout_.AddButtons(*this);
    layout_.TellIfUnread(*this, [this] { OnReturn(); });
    routeBaseF_ = layout_.Picture(u"Base_Frimble");
    routeBaseT_ = layout_.Picture(u"Base_Tressily");
    for (size_t i = 0; i < kDifficultyPictures.size(); ++i) {
        difficultyPictures_[i] = layout_.Picture(kDifficultyPictures[i]);
    }
    if (routeBaseT_) {
        Show(*routeBaseT_, false);
    }
}

void StageSelect_Layer::SetUpButtons()
{
    // The route buttons only note the wish here; UpdateAfterObjects carries it out. The edit
    // screens are made anew at each push, so each opening starts with a fresh layer.
    const std::array<std::pair<const char16_t*, std::function<void()>>, 11> handlers{{
        {u"Return", [this] { OnReturn(); }},
        {u"Root_F", [this] { pendingRoute_ = u'F'; }},
        {u"Root_T", [this] { pendingRoute_ = u'T'; }},
        {u"SelectPageLeft", [this] { OnPage(-1); }},
        {u"SelectPageRight", [this] { OnPage(1); }},
        {u"SelectDiffL", [this] { OnDifficulty(0); }},
        {u"SelectDiffR", [this] { OnDifficulty(1); }},
        {u"SelectChara", [this] { OpenEdit(Common::MakeSelectPlayerLayer(), true); }},
        {u"SelectTrap", [this] { OpenEdit(Common::MakeSelectTrapLayer(), false); }},
        {u"ReinforceChara", [this] { OpenEdit(Common::MakeReinforcePlayerLayer(), false); }},
        {u"ReinforceTrap", [this] { OpenEdit(Common::MakeReinforceTrapLayer(), false); }},
    }};
    for (const auto& [name, handler] : handlers) {
        if (const auto button = layout_.Button(name)) {
            button->onPush = handler;
        }
    }
    // Both start hidden; RefreshRouteDisplay shows the one that leads to the other route once that
    // is open.
    for (const auto* route : {u"Root_F", u"Root_T"}) {
        if (const auto button = layout_.Button(route)) {
            ShowButton(*button, false);
        }
    }
}

std::shared_ptr<eng::TextObject2D> StageSelect_Layer::AddText(const std::shared_ptr<eng::Font>& font, float x, float y,
                                                              const std::u16string& text)
{
    auto object = std::make_shared<eng::TextObject2D>();
    object->SetFont(font);
    object->SetText(text);
    object->SetPosition(x, y);
    AddObject(object);
    return object;
}

std::shared_ptr<eng::TextureObject2D> StageSelect_Layer::AddSprite(float x, float y)
{
    auto sprite = std::make_shared<eng::TextureObject2D>();
    sprite->SetPosition(x, y);
    AddObject(sprite);
    return sprite;
}

void StageSelect_Layer::MakeWidgets()
{
    const auto large = eng::LoadFont(kLargeFont);
    const auto small = eng::LoadFont(kSmallFont);
    auto& texts = TextTable::Instance();
    pageText_ = AddText(large, 350, 475);
    stageTitle_ = AddText(large, 570, 40);
    descriptionPicture_ = AddSprite(600, 75);
    // Label and value pairs a line of the large font apart, beside the picture and above the text.
    AddText(large, 850, 78, texts.Get(u"Menu_Score"));
    scoreValue_ = AddText(large, 850, 102, kUnknown);
    AddText(large, 850, 134, texts.Get(u"Menu_Time"));
    timeValue_ = AddText(large, 850, 158, kUnknown);
    descriptionText_ = AddText(small, 570, 210);
    AddText(small, 590, 320, u"プレイヤー");
    heroineIcon_ = AddSprite(661, 345);
    // The mark stands just inside the icon's corner, clear of its frame.
    fixedMark_ = AddText(small, 664, 347, u"固定");
    fixedMark_->SetColor(eng::MakeColor(255, 200, 200, 255));
    Show(*fixedMark_, false);
    AddText(small, 590, 420, u"トラップ");
    for (size_t slot = 0; slot < trapIcons_.size(); ++slot) {
        // 45 pixels a slot: 583, 628, 673 and so on.
        trapIcons_[slot] = AddSprite(583 + 45 * static_cast<float>(slot), 450);
    }
}

// Each edit button waits for its screen to open; the hot-key pictures name gamepad buttons and so
// show only when the prompts are the gamepad's.
void StageSelect_Layer::LockEditButtons()
{
    const bool keyboard = InputDoor::PromptKind() == GamepadState::PromptKind::KeyboardMouse;
    for (const auto& edit : kEditButtons) {
        const auto hotKey = layout_.Picture(edit.hotKey);
        const auto button = layout_.Button(edit.name);
        const bool locked = !model_->IsEditScreenOpen(edit.screen);
        if (locked && button) {
            button->enabled = false;
            Show(*button, false);
        }
        if (!hotKey) {
            continue;
        }
        if (locked || keyboard) {
            Show(*hotKey, false);
        } else {
            hotKey->SetDrawingPriority(1);
        }
    }
}

void StageSelect_Layer::CreateUnclearedIcons()
{
    for (size_t route = 0; route < unclearedMarks_.size(); ++route) {
        auto& mark = unclearedMarks_[route];
        // The index is the route number HasUnclearedStage takes, 0 for 'F' and 1 for 'T'; the
        // second mark lies 73 pixels below the first.
        mark = AddSprite(unclearedPicture_.x, unclearedPicture_.y + kRouteMarkStep * static_cast<float>(route));
        mark->SetTexture(unclearedPicture_.texture);
        Show(*mark, false);
    }
}

// Makes the fixed set of rows that the pages share: turning a page gives the same widgets new
// text, stars and callbacks. The marks must have been read from the layouts before, as their
// places and textures are used here.
void StageSelect_Layer::BuildStagePage()
{
    rowGrid_ = MakeButtonManager();
    rowGrid_->Init(1, kRowsPerPage);
    const auto font = eng::LoadFont(kSmallFont);
    const auto cursorSound = LoadMenuSound(kCursorInSound);
    // The layout gives two star places and the third is as far beyond the second: with patterns at
    // x 100 and 120 it would be 2 * 120 - 100 = 140.
    const std::array<std::pair<float, float>, kStarSlots> starPlaces{
        {{fullStar_.x, fullStar_.y}, {emptyStar_.x, emptyStar_.y}, {2 * emptyStar_.x - fullStar_.x, emptyStar_.y}}};
    // The order must be that of StarLook, since ShowOpenRow shows the sprite whose index equals
    // the look.
    const std::array<std::shared_ptr<eng::Texture2D>, 3> starLooks{fullStar_.texture, emptyStar_.texture,
                                                                   halfStar_.texture};
    for (int32_t i = 0; i < kRowsPerPage; ++i) {
        auto& row = rows_[static_cast<size_t>(i)];
        const float step = kRowStep * static_cast<float>(i);
        row.button = MakeButtonObject();
        row.button->normalTexture = rowPicture_.texture;
        row.button->selectedTexture = rowPicture_.texture;
        // Fully transparent either way: the button only takes the cursor and the push, and the
        // hover picture shows which row is selected.
        row.button->normalColor = eng::MakeColor(0, 0, 0, 0);
        row.button->selectedColor = eng::MakeColor(0, 0, 0, 0);
        row.button->SetPosition(rowPicture_.x, rowPicture_.y + step);
        row.button->cursorSound = cursorSound;
        AddObject(row.button);
        rowGrid_->SetButton(row.button, 0, i);
        row.hover = AddSprite(hoverPicture_.x - 17, hoverPicture_.y + step);
        row.hover->SetTexture(hoverPicture_.texture);
        Show(*row.hover, false);
        row.name = AddText(font, rowPicture_.x + 18, rowPicture_.y + step + 3);
        for (size_t slot = 0; slot < starPlaces.size(); ++slot) {
            // The three looks lie on top of one another in each slot, so changing a star is only a
            // matter of which one is drawn.
            for (size_t look = 0; look < starLooks.size(); ++look) {
                auto& star = row.stars[slot][look];
                star = AddSprite(starPlaces[slot].first + 25, starPlaces[slot].second + step);
                star->SetTexture(starLooks[look]);
            }
        }
    }
    rowGrid_->KeepSelection();
}

// Opens on the saved route, difficulty and the page of the saved chapter, with its row selected
// (or the last open row above it).
void StageSelect_Layer::RestoreSelection()
{
    const auto& save = SaveData::Instance();
    // The route goes first, without a callback; LoadSavedDifficulty then runs onChange with both
    // in place.
    model_->SetRoute(save.selectedRoute);
    model_->LoadSavedDifficulty();
    // Needed before the page is worked out, because it sets pageCount_ for the modulo below.
    RefreshPageText();
    // Chapters are one byte in a stage key; a damaged save's chapter beyond that opens page 1.
    const int32_t chapter = save.selectedChapter >= 1 && save.selectedChapter <= kLastChapter ? save.selectedChapter : 1;
    // The modulo keeps a chapter beyond the open pages in range. Were a page 10 rows long and 2
    // pages open, chapter 14 would give page 13 / 10 = 1 and row 3, while chapter 25 would give 24
    // / 10 = 2, wrapped to page 0, and the clamp below would pick row 9.
    currentPage_ = ((chapter - 1) / kRowsPerPage) % pageCount_;
    RefreshStageRows();
    RefreshPageText();
    RefreshPageArrows();
    rowGrid_->SelectAt(std::clamp(chapter - 1 - kRowsPerPage * currentPage_, 0, kRowsPerPage - 1));
    DescribeSelectedRow();
}

// The callbacks hold the chapter they were made for, so this must run after every change of route,
// difficulty or page, or a push would start the stage the row held before.
void StageSelect_Layer::RefreshStageRows()
{
    const int32_t open = model_->CountStages();
    for (int32_t index = 0; index < kRowsPerPage; ++index) {
        auto& row = rows_[static_cast<size_t>(index)];
        const int32_t chapter = kRowsPerPage * currentPage_ + index + 1;
        if (chapter <= open) {
            ShowOpenRow(row, chapter, index);
            continue;
        }
        // A blank row loses its callbacks as well as its text, so nothing of the chapter it held
        // can be described or started.
        row.name->SetText({});
        Show(*row.hover, false);
        row.button->enabled = false;
        row.button->onPush = {};
        row.button->onSelect = {};
        row.button->onDeselect = {};
        for (auto& slot : row.stars) {
            for (auto& star : slot) {
                Show(*star, false);
            }
        }
    }
}

// Full stars are the ranks won with the heroine that plays the stage, half stars the further
// ranks won with others.
void StageSelect_Layer::ShowOpenRow(Row& row, int32_t chapter, int32_t index)
{
    row.name->SetText(TextTable::Instance().GetStageName(model_->Route(), chapter));
    row.button->enabled = true;
    row.button->onPush = [this, chapter] { StartBattle(chapter); };
    row.button->onSelect = [this, chapter, index] { ShowStageDescription(chapter, index); };
    row.button->onDeselect = [this, index] { ShowUnknownStage(index); };
    const int32_t own = model_->GetHeroineRank(chapter);
    const auto* record = model_->FindStageData(KwM::Scenes::StageSelectModel::MakeStageKey(
        model_->Route(), chapter, static_cast<int8_t>(model_->Difficulty())));
    const int32_t best = record ? record->bestRank : 0;
    for (int32_t slot = 0; slot < kStarSlots; ++slot) {
        // With ranks of 1 for this heroine and 2 overall, the first three slots become full, half,
        // empty.
        const StarLook look = slot < own ? FullStar : slot < best ? HalfStar : EmptyStar;
        for (size_t shown = 0; shown < 3; ++shown) {
            Show(*row.stars[static_cast<size_t>(slot)][shown], shown == look);
        }
    }
}

void StageSelect_Layer::RefreshRouteDisplay()
{
    const auto routeF = layout_.Button(u"Root_F");
    const auto routeT = layout_.Button(u"Root_T");
    for (const auto& button : {routeF, routeT}) {
        if (button) {
            ShowButton(*button, false);
        }
    }
    const bool onF = model_->Route() == u'F';
    if (routeBaseF_) {
        Show(*routeBaseF_, onF);
    }
    if (routeBaseT_) {
        Show(*routeBaseT_, !onF);
    }
    const auto& other = onF ? routeT : routeF;
    // Tested at the current difficulty, so a change of difficulty can make the button appear or
    // vanish.
    if (other && model_->IsOpen(onF ? u'T' : u'F', 1, model_->Difficulty())) {
        ShowButton(*other, true);
    }
    for (int32_t route = 0; route < 2; ++route) {
        Show(*unclearedMarks_[static_cast<size_t>(route)], model_->HasUnclearedStage(route));
    }
}

void StageSelect_Layer::RefreshDifficultyDisplay()
{
    const bool choosable = model_->EasyAllowed() || model_->HardAllowed();
    for (const auto* name : {u"SelectDiffL", u"SelectDiffR"}) {
        if (const auto button = layout_.Button(name)) {
            ShowButton(*button, choosable);
        }
    }
    for (size_t i = 0; i < difficultyPictures_.size(); ++i) {
        if (difficultyPictures_[i]) {
            Show(*difficultyPictures_[i], static_cast<int32_t>(i) == model_->Difficulty());
        }
    }
}

// A route without an open chapter still has one (empty) page, so the page arithmetic never
// divides by zero.
void StageSelect_Layer::RefreshPageText()
{
    // Rounds up: with 10 rows a page, 21 chapters would make (21 + 9) / 10 = 3 pages. The stored
    // count is what OnPage and RefreshPageArrows work with, so call this before them.
    pageCount_ = std::max(1, (model_->CountStages() + kRowsPerPage - 1) / kRowsPerPage);
    pageText_->SetText(Decimal(currentPage_ + 1) + u"/" + Decimal(pageCount_));
}

// Needed after a change of route or difficulty only; turning a page leaves the count as it is.
void StageSelect_Layer::RefreshPageArrows()
{
    const bool paged = pageCount_ != 1;
    for (const auto* name : {u"SelectPageLeft", u"SelectPageRight"}) {
        if (const auto button = layout_.Button(name)) {
            button->enabled = paged;
            Show(*button, paged);
        }
    }
}

void StageSelect_Layer::RefreshLoadoutIcons()
{
    const auto& save = SaveData::Instance();
    auto& texts = TextTable::Instance();
    uint8_t heroine = 0;
    // selectedChapter is -1 while no row is selected. A forced heroine is shown in place of the
    // saved one, which stays stored and returns with the next free stage.
    const bool fixed = model_->QueryStageRecord(model_->Route(), model_->selectedChapter, heroine);
    if (!fixed) {
        heroine = save.selectedHeroine;
    }
    // The id that stands for no particular heroine takes the general Player icon, as an empty trap
    // slot (0) takes Trap below.
    heroineIconPath_ = std::u16string(kIconFolder) +
                       (heroine == KwM::Scenes::StageSelectModel::kAnyHeroine ? u"Player" : texts.GetHeroineKey(heroine)) +
                       u".png";
    heroineIcon_->SetTexture(eng::LoadTexture2D(heroineIconPath_));
    for (size_t slot = 0; slot < trapIcons_.size(); ++slot) {
        const uint8_t trap = save.trapLoadout[slot];
        trapIconPaths_[slot] = std::u16string(kIconFolder) + (trap == 0 ? u"Trap" : texts.GetTrapKey(trap)) + u".png";
        trapIcons_[slot]->SetTexture(eng::LoadTexture2D(trapIconPaths_[slot]));
    }
    Show(*fixedMark_, fixed);
}

void StageSelect_Layer::ShowDescriptionPicture(const std::u16string& path)
{
    descriptionPath_ = path;
    descriptionPicture_->SetTexture(eng::LoadTexture2D(path));
}

void StageSelect_Layer::ShowStageDescription(int32_t chapter, int32_t index)
{
    auto& texts = TextTable::Instance();
    // Set before RefreshLoadoutIcons, which asks the model whether this very chapter forces a
    // heroine.
    model_->selectedChapter = chapter;
    stageTitle_->SetText(texts.GetStageName(model_->Route(), chapter));
    ShowDescriptionPicture(u"UI/Desc/Desc_" + model_->GetStageNameKey(chapter) + u".png");
    // A chapter won by the heroine that plays it shows her score even when it is 0; "???" is for
    // one she never won, whoever else did.
    scoreValue_->SetText(model_->HasHeroineBest(chapter) ? Decimal(model_->GetHeroineScore(chapter)) : kUnknown);
    const int32_t time = model_->GetHeroineTime(chapter);
    // 5400 frames show as 90 seconds. The value for a stage never won, 107374182, is over the
    // limit of 216000 and so shows as unknown too.
    timeValue_->SetText(time <= kLongestShownTime ? Decimal(time / kFramesPerSecond) : kUnknown);
    descriptionText_->SetText(texts.GetStageDescription(model_->Route(), chapter));
    Show(*rows_[static_cast<size_t>(index)].hover, true);
    RefreshLoadoutIcons();
}

// Must run before the next row's select callback when the cursor moves, or it would wipe the new
// description and chapter.
void StageSelect_Layer::ShowUnknownStage(int32_t index)
{
    model_->selectedChapter = -1;
    stageTitle_->SetText({});
    ShowDescriptionPicture(kUnknownStagePicture);
    scoreValue_->SetText(kUnknown);
    timeValue_->SetText(kUnknown);
    descriptionText_->SetText({});
    Show(*rows_[static_cast<size_t>(index)].hover, false);
    RefreshLoadoutIcons();
}

// Refreshes everything, since SetRoute runs no callback and the page may have changed after
// CycleDifficulty ran its own. The page count must precede the arrows, and the rows the
// description, which depends on their enabled flags.
void StageSelect_Layer::RefreshAfterChoice()
{
    RefreshRouteDisplay();
    RefreshDifficultyDisplay();
    RefreshStageRows();
    RefreshPageText();
    RefreshPageArrows();
    DescribeSelectedRow();
    PlayMenuSound(kEnterMicroSound);
}

// The cursor keeps its row when the route, the difficulty or the page changes under it, and the
// row now holds another chapter: the description follows, so that what is shown is what a confirm
// starts. A row left blank hands the selection to the last open row of the page, so that Enter
// still has a stage to start; only a page without one has nothing selected.
void StageSelect_Layer::DescribeSelectedRow()
{
    const int32_t index = rowGrid_->SelectedIndex();
    if (index < 0) {
        return;
    }
    if (GetRow(index).button->enabled) {
        ShowStageDescription(kRowsPerPage * currentPage_ + index + 1, index);
        return;
    }
    // With 10 rows a page, 13 open chapters and page 1 this would be min(3, 10) - 1 = 2; a page
    // with none open gives -1, which leaves nothing selected.
    const int32_t lastOpen = std::min(model_->CountStages() - kRowsPerPage * currentPage_, kRowsPerPage) - 1;
    rowGrid_->SelectAt(lastOpen, false);
    // RefreshStageRows has already taken the blank row's onDeselect away, so the description must
    // be cleared from here.
    if (lastOpen < 0) {
        ShowUnknownStage(index);
    }
}

void StageSelect_Layer::OnRoute(char16_t route)
{
    // Back to the first page before anything is redrawn, since the other route may have fewer
    // pages.
    currentPage_ = 0;
    model_->SetRoute(route);
    RefreshAfterChoice();
}

// The chapter under the cursor stays there when it is open on the new difficulty too; otherwise
// the list starts again from its first page.
void StageSelect_Layer::OnDifficulty(int32_t direction)
{
    const int32_t chapter = model_->selectedChapter;
    model_->CycleDifficulty(direction);
    // CountStages now answers for the new difficulty. A chapter still open lies on the current
    // page, so that page exists there too; with none selected (-1) the list starts over.
    if (chapter < 1 || chapter > model_->CountStages()) {
        currentPage_ = 0;
    }
    RefreshAfterChoice();
}

void StageSelect_Layer::OnPage(int32_t step)
{
    // Wraps at both ends; adding pageCount_ keeps the sum from going negative: page 0 of 3 with
    // step -1 gives (0 + 3 - 1) % 3 = 2.
    currentPage_ = (currentPage_ + pageCount_ + step) % pageCount_;
    RefreshStageRows();
    RefreshPageText();
    DescribeSelectedRow();
    PlayMenuSound(kEnterMicroSound);
}

// The makers return different layer types, which the template takes as they are. refreshRows is
// for the choice of heroine, as the full stars in the rows count the ranks of the heroine who
// plays.
template <typename Edit>
void StageSelect_Layer::OpenEdit(std::shared_ptr<Edit> layer, bool refreshRows)
{
    // The edit screen may outlive this screen when the game shuts down with it open.
    const auto self = std::weak_ptr(std::static_pointer_cast<StageSelect_Layer>(shared_from_this()));
    layer->onClose = [self, refreshRows] {
        const auto screen = self.lock();
        if (!screen) {
            return;
        }
        if (refreshRows) {
            screen->RefreshStageRows();
        }
        screen->RefreshLoadoutIcons();
    };
    if (const auto scene = GetScene()) {
        scene->AddLayer(layer);
    }
    PlayMenuSound(kEnterMiniSound);
}

void StageSelect_Layer::AddOverlay()
{
    if (const auto scene = std::dynamic_pointer_cast<StageSelect>(GetScene())) {
        scene->AddOverlay();
    }
}

// A stage that cannot start says so and leaves the player on this screen.
void StageSelect_Layer::StartBattle(int32_t chapter)
{
    // Laid down first so that no second push gets through while the scene changes; on success
    // nothing here takes it off again.
    AddOverlay();
    model_->selectedChapter = chapter;
    auto& save = SaveData::Instance();
    save.selectedRoute = static_cast<char16_t>(model_->Route());
    save.selectedDifficulty = model_->Difficulty();
    save.selectedChapter = chapter;
    // Written before the stage is started, so the choice is kept even when the start fails.
    save.Save();
    const auto& start = GetStoryStarter();
    const auto next = start ? start({static_cast<char16_t>(model_->Route()), chapter, model_->Difficulty()}) : nullptr;
    // No starter set and a starter that returns nothing end alike. The overlay has to go again
    // here, or the screen would stay deaf to input.
    if (!next) {
        if (const auto scene = std::dynamic_pointer_cast<StageSelect>(GetScene())) {
            scene->DisposeOverlay();
            auto message = ShowMessageLayer();
            message->message = kStartFailedText;
            scene->AddLayer(message);
        }
        PlayMenuSound(kCancelSound);
        return;
    }
    eng::Engine::ChangeSceneWithTransition(next, eng::MakeTransitionFade(kStartFadeSeconds, kStartFadeSeconds), true);
    FadeOutBGM(kMusicFadeSeconds);
    PlayMenuSound(kEnterTitleSound);
}

// Leaves without storing route, difficulty or chapter; in this layer StartBattle is the place that
// writes them.
void StageSelect_Layer::OnReturn()
{
    AddOverlay();
    ChangeToTitle(Title::kStory);
    FadeOutBGM(kMusicFadeSeconds);
    PlayMenuSound(kEnterTitleSound);
}

void StageSelect_Layer::PushButton(const char16_t* name) const
{
    // A name the layout lacks is ignored, so a shortcut without its button does nothing.
    if (const auto button = layout_.Button(name)) {
        button->Push();
    }
}

void StageSelect_Layer::UpdateAfterObjects()
{
    // A layer above the screen (the first frames, a notice, an edit screen) may have moved the
    // pointer; once the screen can be used again the pointer goes back onto the selected row.
    if (!InputDoor::IsTopLayer(*this)) {
        covered_ = true;
        return;
    }
    // The exchange stands first in the condition, so the flag is cleared even when no row is
    // selected.
    if (const int32_t row = rowGrid_->SelectedIndex(); std::exchange(covered_, false) && row >= 0) {
        rowGrid_->SelectAt(row);
    }
    if (MenuInput::Up(GetInputPass())) {
        rowGrid_->MoveUp();
    }
    if (MenuInput::Down(GetInputPass())) {
        rowGrid_->MoveDown();
    }
    if (MenuInput::Left(GetInputPass())) {
        PushButton(u"SelectPageLeft");
    }
    if (MenuInput::Right(GetInputPass())) {
        PushButton(u"SelectPageRight");
    }
    if (MenuInput::Confirm(GetInputPass())) {
        rowGrid_->PushSelected();
    }
    for (const auto& shortcut : kPadShortcuts) {
        if (shortcut.padButton == 9 ? MenuInput::Cancel(GetInputPass())
                                    : MenuInput::PadButton(GetInputPass(), shortcut.padButton)) {
            PushButton(shortcut.button);
        }
    }
    for (const int32_t padButton : kRoutePadButtons) {
        if (MenuInput::PadButton(GetInputPass(), padButton)) {
            // The push only sets pendingRoute_, so the switch still happens below, in this same
            // frame.
            PushButton(model_->Route() == u'F' ? u"Root_T" : u"Root_F");
        }
    }
    // The two route buttons share one spot, one shown at a time: the switch waits until every
    // button has read this frame's click, or the button it shows would take the click as well and
    // switch straight back.
    if (const char16_t route = std::exchange(pendingRoute_, u'\0')) {
        // The exchange has already emptied pendingRoute_, so one push switches once.
        OnRoute(route);
    }
}

std::shared_ptr<StageSelect_Layer> MakeStageSelectLayer(std::shared_ptr<KwM::Scenes::StageSelectModel> model)
{
    return std::make_shared<StageSelect_Layer>(std::move(model));
}

}  // namespace Kw::Scenes
