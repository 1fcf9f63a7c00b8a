/*
 * Carries out scene changes as a chain of states. A quick change swaps the scenes in one step; a
 * change with a transition passes through fading out and fading in, paced by what the core
 * transition reports, and both ways end in the neutral state. The states share Engine's current_
 * and next_, so the order in which a step reads, moves and clears them matters.
 */
#include "engine/SceneTransitionState.h"

#include "engine/Scene.h"
#include "engine/Transition.h"

namespace eng {

namespace {

core::Scene* CoreSceneOf(const std::shared_ptr<Scene>& scene)
{
    return scene ? scene->GetCoreScene() : nullptr;
}

}  // namespace

std::shared_ptr<Engine::SceneTransitionState> Engine::NeutralState::Proceed()
{
    // A current scene that was disposed outside a change is replaced by none. The quick change
    // raises no hooks on it, since Finish skips a scene that is not alive.
    if (current_ && !current_->GetIsAlive()) {
        return std::make_shared<QuicklyChangingState>(nullptr, false);
    }
    return nullptr;
}

void Engine::NeutralState::Draw()
{
    DrawCurrentScene();
}

Engine::QuicklyChangingState::QuicklyChangingState(std::shared_ptr<Scene> next, bool autoDispose)
    : autoDispose_(autoDispose)
{
    // next_ is Engine's and not a member of this state, so it cannot stand in the initialiser
    // list.
    next_ = std::move(next);
}

std::shared_ptr<Engine::SceneTransitionState> Engine::QuicklyChangingState::Proceed()
{
    Finish();
    return std::make_shared<NeutralState>();
}

void Engine::QuicklyChangingState::Draw()
{
    DrawCurrentScene();
}

void Engine::QuicklyChangingState::Finish()
{
    // The old scene gets its last hooks, and its disposal is asked for, before the new one is
    // activated.
    if (current_ && current_->GetIsAlive()) {
        current_->RaiseOnDeactivated();
        current_->RaiseOnLeave();
        // A change to the scene that is already current keeps it.
        if (autoDispose_ && current_ != next_) {
            current_->Dispose();
        }
    }
    if (next_ && next_->GetIsAlive()) {
        next_->RaiseOnActivated();
        next_->RaiseOnChangeFinished();
        ShowScene(next_);
    } else {
        // A next scene that died while waiting is not shown. It still becomes current_ below, and
        // the neutral state's next step then clears it.
        ShowScene(nullptr);
    }
    current_ = std::move(next_);
    next_.reset();
}

Engine::FadingOutState::FadingOutState(std::shared_ptr<Scene> next, std::shared_ptr<Transition> transition,
                                       bool autoDispose)
    : transition_(std::move(transition)), autoDispose_(autoDispose)
{
    next_ = std::move(next);
}

std::shared_ptr<Engine::SceneTransitionState> Engine::FadingOutState::Proceed()
{
    // The scenes are swapped only once the core transition reports its change point; until then
    // this state stays.
    if (!transition_->GetCoreTransition()->GetIsSceneChanged()) {
        return nullptr;
    }
    if (current_) {
        current_->RaiseOnDeactivated();
    }
    if (next_) {
        next_->RaiseOnActivated();
    }
    ShowScene(next_);
    // Takes current_ before the next line overwrites it; the fading-in state then holds the old
    // scene until it has left.
    auto fadingIn = std::make_shared<FadingInState>(transition_, current_, autoDispose_);
    current_ = std::move(next_);
    next_.reset();
    return fadingIn;
}

void Engine::FadingOutState::Draw()
{
    // The next scene's place stays null, so only the current one is drawn.
    core_->DrawSceneToWindowWithTransition(nullptr, CoreSceneOf(current_), transition_->GetCoreTransition());
}

void Engine::FadingOutState::UpdateTransition()
{
    transition_->Update();
}

Engine::FadingInState::FadingInState(std::shared_ptr<Transition> transition, std::shared_ptr<Scene> previous,
                                     bool autoDispose)
    : transition_(std::move(transition)), previous_(std::move(previous)), autoDispose_(autoDispose)
{
}

std::shared_ptr<Engine::SceneTransitionState> Engine::FadingInState::Proceed()
{
    if (!transition_->GetCoreTransition()->IsFinished()) {
        return nullptr;
    }
    if (previous_) {
        previous_->RaiseOnLeave();
        // In a change to the scene already current both pointers are equal, and disposing the
        // previous one would take away the scene on show.
        if (autoDispose_ && previous_ != current_) {
            previous_->Dispose();
        }
    }
    if (current_ && current_->GetIsAlive()) {
        current_->RaiseOnChangeFinished();
    }
    return std::make_shared<NeutralState>();
}

void Engine::FadingInState::Draw()
{
    core_->DrawSceneToWindowWithTransition(CoreSceneOf(current_), CoreSceneOf(previous_),
                                           transition_->GetCoreTransition());
}

void Engine::FadingInState::UpdateTransition()
{
    transition_->Update();
}

void Engine::FadingInState::Finish()
{
    // When the fade is cut short, the disposal that Proceed would have done at its end is made up
    // for here. A scene already disposed is left alone.
    if (previous_ && autoDispose_ && previous_->GetIsAlive() && previous_ != current_) {
        previous_->Dispose();
    }
}

}  // namespace eng
