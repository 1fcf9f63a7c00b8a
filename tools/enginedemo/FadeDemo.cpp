/*
 * Shows one of two coloured screens and hands over to the other with a fade, over and over. SetUp
 * fills a single layer; UpdateAfterLayers counts the frames and, when the time is up, makes a new
 * scene with the other index, the same frame count and the same hook. So the hook is told of each
 * screen in turn through OnChangeFinished.
 */
#include "FadeDemo.h"

#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "engine/TransitionFade.h"

namespace EngineDemo {

namespace {

constexpr float kSquareSize = 48;

class BouncingSquare : public eng::TextureObject2D {
public:
    BouncingSquare(float x, float y, float dx, float dy) : x_(x), y_(y), dx_(dx), dy_(dy)
    {
        SetSrc(0, 0, kSquareSize, kSquareSize);
        SetColor(eng::MakeColor(255, 255, 255, 255));
        SetPosition(x_, y_);
    }

protected:
    void OnUpdate() override
    {
        x_ = Bounce(x_, dx_, eng::core::kScreenWidth);
        y_ = Bounce(y_, dy_, eng::core::kScreenHeight);
        SetPosition(x_, y_);
    }

private:
    static float Bounce(float position, float& speed, int32_t limit)
    {
        position += speed;
        // Past an edge the speed turns and the step is undone and taken the other way: from 2 at
        // speed -5 the square reaches -3, then 7. The speed is a reference, so the turn lasts.
        if (position < 0 || position + kSquareSize > static_cast<float>(limit)) {
            speed = -speed;
            position += 2 * speed;
        }
        return position;
    }

    float x_;
    float y_;
    float dx_;
    float dy_;
};

}  // namespace

eng::core::Color DemoColor(int32_t index)
{
    return index == 0 ? eng::MakeColor(40, 80, 200, 255) : eng::MakeColor(200, 60, 40, 255);
}

FadeDemo::FadeDemo(int32_t index, int32_t framesShown, ShownHook onShown)
    : index_(index), framesShown_(framesShown), onShown_(std::move(onShown))
{
}

void FadeDemo::SetUp()
{
    const auto layer = eng::MakeLayer2D();
    AddLayer(layer);

    auto backdrop = std::make_shared<eng::TextureObject2D>();
    backdrop->SetSrc(0, 0, eng::core::kScreenWidth, eng::core::kScreenHeight);
    backdrop->SetColor(DemoColor(index_));
    backdrop->SetDrawingPriority(-1);
    layer->AddObject(backdrop);

    // The squares start at (100, 60) with speed 2 up to (700, 310) with speed 7; on the second
    // screen they set off to the left.
    for (int32_t i = 0; i < 6; ++i) {
        const float speed = 2.0f + static_cast<float>(i);
        layer->AddObject(std::make_shared<BouncingSquare>(100.0f + 120.0f * static_cast<float>(i),
                                                          60.0f + 50.0f * static_cast<float>(i),
                                                          index_ == 0 ? speed : -speed, speed));
    }

    // Without the font the screen just has no label.
    if (auto font = eng::LoadFont(u"Font/Conversation.aff")) {
        auto label = std::make_shared<eng::TextObject2D>();
        label->SetFont(std::move(font));
        label->SetText(index_ == 0 ? u"シーン A" : u"シーン B");
        label->SetPosition(40, 40);
        layer->AddObject(label);
    }
}

void FadeDemo::OnChangeFinished()
{
    if (onShown_) onShown_(index_);
}

void FadeDemo::UpdateAfterLayers()
{
    // Equality asks for the change only once, even if this scene is still updated while it fades.
    if (++frame_ == framesShown_) {
        eng::Engine::ChangeSceneWithTransition(std::make_shared<FadeDemo>(1 - index_, framesShown_, onShown_),
                                               eng::MakeTransitionFade(0.5f, 0.5f), true);
    }
}

}  // namespace EngineDemo
