/*
 * Holds a scene's layers with the frame collected from them, and the state of a transition between
 * two scenes. A drawing runs from BeginDrawing through PrepareLayer for the layers to show to
 * EndDrawing, which fills the frame in the order they were prepared. The transition draws nothing
 * itself: it records flags and two quads for others to read.
 */
#pragma once

#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/DrawItem.h"
#include "engine/core/impl/Layer2DImpl.h"

namespace eng::core {

class SceneImpl : public Counted<Scene> {
public:
    void AddLayer(Layer2D* layer) override;
    void RemoveLayer(Layer2D* layer) override;
    void BeginDrawing() override { prepared_.clear(); }
    void PrepareLayer(Layer2D* layer) override;
    // Takes the frames of the prepared layers; they stay the scene's picture until it draws again.
    void EndDrawing() override;

    // Shared with whoever keeps a frame's drawing for later (the recorder).
    std::shared_ptr<const SceneFrame> Frame() const { return frame_; }

private:
    // Shares ownership of the layers; AddLayer ignores null and a layer already present.
    std::vector<Ref<Layer2D>> layers_;
    // Plain pointers that rely on layers_ to keep their targets alive. PrepareLayer accepts only
    // layers held there, and RemoveLayer drops a layer from this list before releasing it.
    std::vector<Layer2DImpl*> prepared_;
    // Never null, so Frame works before the first drawing. EndDrawing swaps in a new object when
    // someone else still holds this one, so a kept frame does not change.
    std::shared_ptr<SceneFrame> frame_ = std::make_shared<SceneFrame>();
};

class TransitionImpl : public Counted<Transition> {
public:
    struct Quad {
        std::array<Vector2DF, 4> positions{};
        std::array<Color, 4> colors{};
        std::array<Vector2DF, 4> uvs{};
    };

    bool GetIsSceneChanged() const override { return changed_; }
    void ChangeScene() override { changed_ = true; }
    bool IsFinished() const override { return finished_; }
    void Finish() override { finished_ = true; }
    void DrawPreviousScene(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4]) override
    {
        previous_ = MakeQuad(positions, colors, uvs);
    }
    void DrawNextScene(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4]) override
    {
        next_ = MakeQuad(positions, colors, uvs);
    }

    const Quad& Previous() const { return previous_; }
    const Quad& Next() const { return next_; }

private:
    // Copies four elements from each array, so the caller's arrays need not outlive the call, but
    // each must hold at least four.
    static Quad MakeQuad(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4])
    {
        Quad quad;
        std::copy(positions, positions + 4, quad.positions.begin());
        std::copy(colors, colors + 4, quad.colors.begin());
        std::copy(uvs, uvs + 4, quad.uvs.begin());
        return quad;
    }

    // Both flags only ever go from false to true, so a transition object serves for one change.
    bool changed_ = false;
    bool finished_ = false;
    // Until the owner says otherwise: the previous scene fully shown, the next one hidden.
    Quad previous_{{Vector2DF{0, 0}, Vector2DF{1, 0}, Vector2DF{1, 1}, Vector2DF{0, 1}},
                   {Color{}, Color{}, Color{}, Color{}},
                   {Vector2DF{0, 0}, Vector2DF{1, 0}, Vector2DF{1, 1}, Vector2DF{0, 1}}};
    Quad next_{{Vector2DF{0, 0}, Vector2DF{1, 0}, Vector2DF{1, 1}, Vector2DF{0, 1}},
               {Color{255, 255, 255, 0}, Color{255, 255, 255, 0}, Color{255, 255, 255, 0}, Color{255, 255, 255, 0}},
               {Vector2DF{0, 0}, Vector2DF{1, 0}, Vector2DF{1, 1}, Vector2DF{0, 1}}};
};

}  // namespace eng::core
