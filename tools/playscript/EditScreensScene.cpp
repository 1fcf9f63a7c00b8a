/*
 * Builds a scene with one layer, a row of four buttons that each lay a loadout or upgrade layer
 * over it, on top of a save filled with fixed values. The save is written first, then the scene
 * and its layer are made, and the buttons come from kOpeners when that layer is set up. Key or
 * stick input moves the grid's selection or pushes the selected button, whose onPush leads to
 * Open. When the opened layer closes, its onClose callback puts that opener's message under the
 * row.
 */
#include "EditScreensScene.h"

#include <array>
#include <functional>

#include "data/SaveData.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/TextObject2D.h"
#include "menu/ReinforcePlayerLayer.h"
#include "menu/ReinforceTrapLayer.h"
#include "menu/SelectLayer.h"
#include "services/InputDoor.h"
#include "widgets/ButtonManager.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"

namespace PlayScript {

namespace {

using Kw::Scenes::ButtonObject;

// The buttons, left to right, with the face they borrow, the layer they open and what the scene
// says once that layer has closed.
struct Opener {
    const char16_t* face;
    std::function<std::shared_ptr<Kw::Common::EditLayer>()> make;
    const char16_t* closed;
};
// The closing callbacks keep a reference to an element of this array, so it has to outlive every
// layer opened from it, as a namespace-scope constant does.
const std::array<Opener, 4> kOpeners{{
    {u"Tavel", [] { return Kw::Common::MakeSelectPlayerLayer(); }, u"ヒロイン選択を閉じました"},
    {u"AttackingFloor", [] { return Kw::Common::MakeSelectTrapLayer(); }, u"トラップ選択を閉じました"},
    {u"HomeLifeUp", [] { return Kw::Common::MakeReinforcePlayerLayer(); }, u"プレイヤー強化を閉じました"},
    {u"CannonTower", [] { return Kw::Common::MakeReinforceTrapLayer(); }, u"トラップ強化を閉じました"},
}};
constexpr float kLeft = 300;
constexpr float kTop = 234;
constexpr float kStep = 100;
constexpr float kClosedTop = 340;

// Eighteen heroines, two traps (so that picking both completes the trap loadout), 60 points and a
// few levels bought already.
void PrepareSave()
{
    // The reset has to come first, or it would undo the values set below.
    auto& save = SaveData::Instance();
    save.Reset();
    save.stageRecords.clear();
    save.unlockedHeroines = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21};
    save.unlockedTraps = {3, 11};
    save.reinforcePoints = 60;
    // Heroine 1 and trap 11 are both in the unlocked lists above, so the bought levels belong to
    // entries that are unlocked.
    save.heroineLevels[1] = {2, 0, 0};
    save.trapLevels[11] = {0, 4, 5};
}

class OpenerLayer : public eng::Layer2D {
protected:
    void SetUp() override
    {
        // One column for each opener and a single row, so button i sits at column i, row 0.
        grid_.Init(static_cast<int32_t>(kOpeners.size()), 1);
        for (size_t i = 0; i < kOpeners.size(); ++i) {
            auto button = Kw::Scenes::MakeButtonObject();
            button->normalTexture = eng::LoadTexture2D(u"UI/MenuButton/" + std::u16string(kOpeners[i].face) + u".png");
            button->selectedTexture =
                eng::LoadTexture2D(u"UI/MenuButton/" + std::u16string(kOpeners[i].face) + u"_Selected.png");
            // The buttons start at x = 300, 400, 500 and 600.
            button->SetPosition(kLeft + kStep * static_cast<float>(i), kTop);
            // The index is captured by value because the loop variable is gone by the time a
            // button is pushed.
            button->onPush = [this, i] { Open(kOpeners[i]); };
            AddObject(button);
            grid_.SetButton(button, static_cast<int32_t>(i), 0);
        }
        closed_ = std::make_shared<eng::TextObject2D>();
        closed_->SetFont(eng::LoadFont(u"Font/ConversationUI.aff"));
        closed_->SetPosition(kLeft, kClosedTop);
        AddObject(closed_);
    }

    void UpdateAfterObjects() override
    {
        using namespace Kw::Scenes;
        // While an opened layer lies on top, the same key presses are meant for it; without this
        // check a confirm there would also push the button here and open another layer.
        if (!InputDoor::IsTopLayer(*this)) {
            return;
        }
        if (MenuInput::Left(GetInputPass())) {
            grid_.MoveLeft();
        }
        if (MenuInput::Right(GetInputPass())) {
            grid_.MoveRight();
        }
        if (MenuInput::Confirm(GetInputPass())) {
            grid_.PushSelected();
        }
    }

private:
    // As a real opener does: the layer on top, then the opening sound.
    void Open(const Opener& opener)
    {
        const auto layer = opener.make();
        GetScene()->AddLayer(layer);
        layer->onClose = [this, &opener] { closed_->SetText(opener.closed); };
        // Cleared on opening, so that the message only shows once this layer has closed, even when
        // the same button is pushed twice running.
        closed_->SetText(u"");
        Kw::Scenes::PlayMenuSound(Kw::Scenes::kEnterMiniSound);
    }

    Kw::Scenes::ButtonManager grid_;
    std::shared_ptr<eng::TextObject2D> closed_;
};

}  // namespace

std::shared_ptr<eng::Scene> MakeEditScreensScene()
{
    PrepareSave();
    auto scene = std::make_shared<eng::Scene>();
    scene->AddLayer(std::make_shared<OpenerLayer>());
    return scene;
}

}  // namespace PlayScript
