#pragma once

#include <memory>

#include "engine/Engine.h"

namespace eng {

// The scene-change state machine. ProcessEvents lets the active state proceed once a frame;
// UpdateFrame updates its transition and lets it draw; a newly committed change first finishes
// the active state.
class Engine::SceneTransitionState {
public:
    virtual ~SceneTransitionState() = default;
    // One step; returns the state that replaces this one, or null.
    virtual std::shared_ptr<SceneTransitionState> Proceed() = 0;
    virtual void Draw() {}
    virtual void UpdateTransition() {}
    virtual void Finish() {}
    // The current scene is being taken away (it keeps updating until it is).
    virtual bool IsLeavingCurrentScene() const { return false; }
};

// No change running: the current scene is shown.
class Engine::NeutralState : public SceneTransitionState {
public:
    std::shared_ptr<SceneTransitionState> Proceed() override;
    void Draw() override;
};

// A change without a transition: carried out at the next step (or when finished early).
class Engine::QuicklyChangingState : public SceneTransitionState {
public:
    QuicklyChangingState(std::shared_ptr<Scene> next, bool autoDispose);
    std::shared_ptr<SceneTransitionState> Proceed() override;
    void Draw() override;
    void Finish() override;
    bool IsLeavingCurrentScene() const override { return true; }

private:
    bool autoDispose_;
};

// The current scene fades out; the next scene has had SetUp but is neither updated nor drawn.
class Engine::FadingOutState : public SceneTransitionState {
public:
    FadingOutState(std::shared_ptr<Scene> next, std::shared_ptr<Transition> transition, bool autoDispose);
    std::shared_ptr<SceneTransitionState> Proceed() override;
    void Draw() override;
    void UpdateTransition() override;
    bool IsLeavingCurrentScene() const override { return true; }

private:
    std::shared_ptr<Transition> transition_;
    bool autoDispose_;
};

// The new scene is current and fades in over the previous one.
class Engine::FadingInState : public SceneTransitionState {
public:
    FadingInState(std::shared_ptr<Transition> transition, std::shared_ptr<Scene> previous, bool autoDispose);
    std::shared_ptr<SceneTransitionState> Proceed() override;
    void Draw() override;
    void UpdateTransition() override;
    void Finish() override;

private:
    std::shared_ptr<Transition> transition_;
    std::shared_ptr<Scene> previous_;
    bool autoDispose_;
};

}  // namespace eng
