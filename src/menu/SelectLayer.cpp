/*
 * Fills the two loadout screens, heroine and traps, from one shared set-up. An EditScreen constant
 * supplies the model's kind, the layouts and the positions, while the constructors add the
 * pictures that differ. SetUp connects the model's callbacks to the layer; after that the model
 * drives the screen, reporting changes of the current icon, picks and the final commit.
 */
#include "menu/SelectLayer.h"

#include "widgets/MenuSound.h"

namespace Kw::Common {

namespace {

using Model = KwM::Common::EditContentModel;

constexpr const char16_t* kPlayerLayouts[] = {u"UI/SelectPlayerUI.aip"};
constexpr const char16_t* kTrapLayouts[] = {u"UI/SelectTrapUI.aip"};

const EditScreen kPlayerScreen{
    Model::HeroineLoadout, kPlayerLayouts, u"DescriptionBase", PanelStacking::PictureUnderTextOver,
    {507, 38},             {555, 228},     {505, 270},
};
const EditScreen kTrapScreen{
    Model::TrapLoadout, kTrapLayouts, u"Name", PanelStacking::PictureThenText, {630, 55}, {558, 215}, {505, 260},
};

constexpr eng::Vector2DF kTitlePosition{82, 40};
constexpr float kPicksLeft = 271;
constexpr float kPickStep = 72;
constexpr float kPicksTop = 435;

}  // namespace

void SelectLayer::SetUp()
{
    BeginSetUp();
    ReadLayouts();
    MakeIcons([this](int32_t index) { return std::make_shared<EditIconUI>(model_, index); });
    AddNameText();
    model_->OnCurrentSet = [this] { OnSelectionChanged(); };
    model_->OnCurrentCleared = [this] { ShowNoCandidate(unknownPicture_); };
    model_->OnPicked = [this] { OnPicked(); };
    model_->OnCommitted = [this] { OnDone(); };
    AddPicture(titlePicture_, kTitlePosition);
    SetUpReturn();
}

// The model must have stored the pick before it calls this: the newest one is read from the end of
// Picks(), and a count of 0 would turn the index into a huge one.
void SelectLayer::OnPicked()
{
    const int32_t count = model_->PickCount();
    const int32_t index = model_->Picks()[static_cast<size_t>(count - 1)];
    // The count already includes the new pick, so the first picture lands at x = 271 + 72 = 343
    // and the second at 415.
    pickPictures_.push_back(AddPicture(u"UI/MenuButton/" + model_->IconKey(index) + u".png",
                                       {kPicksLeft + kPickStep * static_cast<float>(count), kPicksTop}));
    Kw::Scenes::PlayMenuSound(Kw::Scenes::kEnterMicroSound);
}

SelectPlayerLayer::SelectPlayerLayer() : SelectLayer(kPlayerScreen, u"UI/Desc/Desc_UnknownPlayer.png", u"UI/SelectPlayer/SelectPlayer_Ja.png") {}

SelectTrapLayer::SelectTrapLayer() : SelectLayer(kTrapScreen, u"UI/Desc/Desc_UnknownTrap.png", u"UI/SelectTrap/SelectTrap_Ja.png") {}

std::shared_ptr<SelectPlayerLayer> MakeSelectPlayerLayer()
{
    return std::make_shared<SelectPlayerLayer>();
}

std::shared_ptr<SelectTrapLayer> MakeSelectTrapLayer()
{
    return std::make_shared<SelectTrapLayer>();
}

}  // namespace Kw::Common
