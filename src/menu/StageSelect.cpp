#include "menu/StageSelect.h"

#include <algorithm>
#include <cstdio>

#include "data/SaveData.h"
#include "engine/Engine.h"
#include "menu/FrontEndScenes.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

void StageSelect::SetUp()
{
    model_ = KwM::Scenes::MakeStageSelectModel();
    model_->gamepadFlag = InputDoor::PromptKind() != GamepadState::PromptKind::KeyboardMouse ? 1 : 0;
    layer_ = MakeStageSelectLayer(model_);
    AddLayer(layer_);
    AddOverlay();
    BuildNotices();
    PlayBGM(kMenuMusic, kMenuMusicLoopStart, 1.0f);
}

// Heroine rewards first, then trap rewards, then the menu notices, each in list order.
void StageSelect::BuildNotices()
{
    const auto& save = SaveData::Instance();
    for (const uint8_t heroine : save.newHeroineNotices) {
        AddNotice(model_->GetCharacterRewardText(heroine));
    }
    for (const uint8_t trap : save.newTrapNotices) {
        AddNotice(model_->GetTrapRewardText(trap));
    }
    for (const int32_t kind : save.messageNotices) {
        AddNotice(model_->GetMenuText(kind));
    }
}

void StageSelect::AddNotice(std::u16string text)
{
    auto notice = ShowMessageLayer();
    notice->message = std::move(text);
    notices_.push_back(std::move(notice));
}

void StageSelect::AddOverlay()
{
    overlay_ = eng::MakeLayer2D();
    AddLayer(overlay_);
}

void StageSelect::DisposeOverlay()
{
    if (overlay_) {
        overlay_->Dispose();
        overlay_.reset();
    }
}

void StageSelect::OnChangeFinished()
{
    arrivedIn_ = eng::Engine::GetFrameNumber();
}

// The scene that led here (a battle above all) is disposed at the end of the frame in which the
// change finished, and a battle closes its offline game as it goes: an offline game still open a
// frame later has no battle, and would refuse every stage start until the game restarts.
void StageSelect::CloseLeftOverGame()
{
    if (!arrivedIn_ || *arrivedIn_ == eng::Engine::GetFrameNumber()) {
        return;
    }
    arrivedIn_.reset();
    // The game of a stage this screen has just started is no left-over.
    if (eng::Engine::IsLeavingCurrentScene()) {
        return;
    }
    if (const auto& close = GetLeftOverGameCloser(); close && close()) {
        std::fprintf(stderr, "Stage select: closed an offline game that no battle ran\n");
    }
}

void StageSelect::UpdateAfterLayers()
{
    CloseLeftOverGame();
    if (frame_ == kBlockedFrames) {
        DisposeOverlay();
    }
    // A message the screen put up itself (a layout it could not read, a stage that would not
    // start) stays on top of the notices, which wait until it is closed.
    if (frame_ >= kBlockedFrames && nextNotice_ == 0 && !notices_.empty() && !overlay_ && !IsMessageOpen(*this)) {
        ShowNextNotice();
    } else if (frame_ >= kBlockedFrames && !overlay_ && InputDoor::IsTopLayer(*layer_)) {
        ShowNextPlayerNotice(*this);
    }
    ++frame_;
}

// One overlay lies under the notices from the first to the last: each closed notice puts up the
// next in the same commit, so no frame between two lets the screen below take an input. The lists
// are emptied and saved as the last one closes, before the screen can start a stage (which saves
// too); a game that ends while a notice is open shows them all again next time.
void StageSelect::ShowNextNotice()
{
    if (!overlay_) {
        AddOverlay();
    }
    const auto& notice = notices_[nextNotice_++];
    notice->onClose = [scene = std::weak_ptr(std::static_pointer_cast<StageSelect>(shared_from_this())),
                       closed = std::weak_ptr(notice)] {
        const auto self = scene.lock();
        const auto shown = closed.lock();
        if (self && shown && shown->ClosedByPlayer()) {
            self->OnNoticeClosed();
        }
    };
    AddLayer(notice);
}

void StageSelect::OnNoticeClosed()
{
    if (nextNotice_ < notices_.size()) {
        ShowNextNotice();
        return;
    }
    auto& save = SaveData::Instance();
    save.newHeroineNotices.clear();
    save.newTrapNotices.clear();
    save.messageNotices.clear();
    save.Save();
    DisposeOverlay();
}

std::shared_ptr<StageSelect> MakeStageSelectScene()
{
    return std::make_shared<StageSelect>();
}

}  // namespace Kw::Scenes
