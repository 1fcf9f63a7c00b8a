/*
 * Shows the saved story stage as text and waits for one key choice. Confirm copies the saved
 * selection into the shared stage in play, writes the save, starts the offline session and hands
 * it to the loading scene; cancel goes back to the title. Either choice sets leaving_, which ends
 * input handling for this scene object.
 */
#include "app/game/StageSelectStub.h"

#include "battle/Loading.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "data/TextTable.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TransitionFade.h"
#include "menu/MenuInput.h"
#include "menu/MenuSound.h"
#include "menu/Title.h"
#include "session/SessionSlots.h"

namespace {

// One second, shared by the music fade and both halves of the screen transition, so that sound and
// picture go out together.
constexpr float kFadeSeconds = 1.0f;

}  // namespace

void StageSelectStub::SetUp()
{
    const auto layer = eng::MakeLayer2D();
    AddLayer(layer);
    const SaveData& save = SaveData::Instance();
    auto text = std::make_shared<eng::TextObject2D>();
    text->SetFont(eng::LoadFont(u"Font/ConversationUI.aff"));
    text->SetText(u"ステージ選択（準備中）\n\n" + StageKey::Text(save.selectedRoute, save.selectedChapter) + u"  " +
                  TextTable::Instance().GetStageName(save.selectedRoute, save.selectedChapter) +
                  u"\n\nEnter：出撃　　Esc：タイトルへ");
    text->SetPosition(120, 180);
    layer->AddObject(text);
}

void StageSelectStub::UpdateAfterLayers()
{
    // Updates may still arrive while the transition runs; without this check a second press would
    // start another session or scene change.
    if (leaving_) {
        return;
    }
    if (Kw::Scenes::MenuInput::Confirm()) {
        leaving_ = true;
        StartStage();
    } else if (Kw::Scenes::MenuInput::Cancel()) {
        leaving_ = true;
        Kw::Scenes::PlayMenuSound(Kw::Scenes::kCancelSound);
        Kw::Scenes::ChangeToTitle();
    }
}

// The saved selection becomes the stage in play; a session that does not start leaves the loading
// scene without a game, which says so and comes back here.
void StageSelectStub::StartStage()
{
    Kw::Scenes::PlayMenuSound(Kw::Scenes::kEnterTitleSound);
    SaveData& save = SaveData::Instance();
    KwM::Scenes::CurrentStageInPlay() = {save.selectedRoute, save.selectedChapter, save.selectedDifficulty, false};
    save.Save();
    KwM::Scenes::StartOfflineSession();
    Kw::Scenes::FadeOutBGM(kFadeSeconds);
    eng::Engine::ChangeSceneWithTransition(std::make_shared<Kw::Game::Loading>(KwM::Scenes::GetOfflineSession()),
                                           eng::MakeTransitionFade(kFadeSeconds, kFadeSeconds), true);
}

std::shared_ptr<eng::Scene> MakeStageSelectStub()
{
    return std::make_shared<StageSelectStub>();
}
