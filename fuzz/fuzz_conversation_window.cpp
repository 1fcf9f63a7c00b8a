// Any bytes as a conversation script (after a first byte that chooses how the player confirms and
// fast-forwards, as in fuzz_conversation), played through the conversation window of the HUD on the
// headless engine core: every update fills the view, the window plays its sounds and music and
// draws it in a frame. Nothing may crash or leak; no drawn picture comes from a name that leaves its
// folder, and the window's picture cache holds no more than the distinct names it was shown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/ConversationWindow.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "engine/core/Recorder.h"
#include "model/conversation/Conversation.h"

namespace {

class DrawingLayer : public eng::Layer2D {
public:
    std::function<void()> draw;

protected:
    void DrawExtra() override
    {
        if (draw) {
            draw();
        }
    }
};

void Frame()
{
    eng::Engine::ProcessEvents();
    eng::Engine::UpdateFrame();
}

// The engine on its headless core with the demo data mounted and a scene of one drawing layer,
// started once for the whole run and ended before the process's own statics go.
DrawingLayer& StartEngine()
{
    static std::shared_ptr<DrawingLayer> layer;
    static const bool started = [] {
        eng::Engine::SetCoreLibraryPath(KW_GAME_DIR "/libEngine_core.so");
        eng::InitOptions options;
        options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
        options.waitVSync = 0;
        if (!eng::Engine::Initialize(u"fuzz_conversation_window", 960, 540, options)) {
            return false;
        }
        std::atexit([] {
            layer.reset();
            eng::Engine::Terminate();
        });
        if (!eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR))) {
            return false;
        }
        layer = std::make_shared<DrawingLayer>();
        auto scene = std::make_shared<eng::Scene>();
        scene->AddLayer(layer);
        eng::Engine::ChangeScene(scene, true);
        Frame();
        return true;
    }();
    if (!started) {
        std::fprintf(stderr, "conversation window: the engine did not start\n");
        std::abort();
    }
    return *layer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DrawingLayer& layer = StartEngine();
    if (size == 0) {
        return 0;
    }
    const uint8_t pattern = data[0];
    KwM::Game::Conversation conversation;
    if (!conversation.LoadScript(std::vector<uint8_t>(data + 1, data + size))) {
        return 0;
    }
    Kw::Game::ConversationWindow window;
    KwM::Game::ConversationView view;
    std::set<std::u16string> names;
    layer.draw = [&] { window.Draw(layer, view, 0); };
    for (int update = 0; update < 400 && conversation.IsWaiting(); ++update) {
        conversation.Update((pattern >> (update % 8)) & 1, (pattern & 0x81) == 0x81);
        conversation.StorePreviousValues();
        conversation.Draw(view);
        for (const auto& image : view.images) {
            names.insert(image.name);
        }
        window.Play(view);
        Frame();
        for (const auto& draw : eng::Engine::GetCore()->GetRecorder()->GetDraws()) {
            if (draw.texture.find("..") != std::string::npos) {
                std::abort();
            }
        }
        // The key help (two pictures) and the next marker besides the script's own pictures.
        if (window.GetCachedPictureCount() > names.size() + 3) {
            std::abort();
        }
    }
    layer.draw = nullptr;
    return 0;
}
