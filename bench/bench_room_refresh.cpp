// The online room's refresh as a frame has it: the scene refreshes the room layer every frame and
// the room snapshot's callback once more, so one iteration is two Refresh calls on a room of two
// members with a heroine and four traps each, on the headless core over the demo data. Each icon
// keeps the path of its texture, so after the first frame no texture is loaded at all.
//
// Counters: frame_share, the two calls' median as a share of a 60 Hz frame (16.67 ms; the target
// is under 0.1 ms a frame, a share of 0.006); loads_after_first, the textures loaded after the first
// frame (0); x_uncached, the median of the same two refreshes' icon work done by loading every
// icon by path each time (what the room would do without the kept paths) over the median of the
// cached frame.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MedianTiming.h"
#include "HeadlessEngine.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "online/OnlineRoomDisplay.h"
#include "online/OnlineRoom_Layer.h"
#include "session/OnlineRoomModel.h"

namespace {

using namespace bench;

constexpr double kFrameSeconds = 1.0 / 60.0;

std::shared_ptr<KwM::Scenes::OnlineRoomModel> TwoMemberRoom()
{
    auto model = std::make_shared<KwM::Scenes::OnlineRoomModel>();
    model->members.resize(2);
    model->members[0].name = u"Ann";
    model->members[1].name = u"Bo";
    model->members[1].ready = true;
    model->parameter->setups.resize(2);
    model->parameter->setups[0].heroine = 0;
    model->parameter->setups[0].trapIds = {1, 2, 3, 0};
    model->parameter->setups[1].heroine = 17;
    model->parameter->setups[1].trapIds = {4, 5, 6, 7};
    return model;
}

void BM_RoomRefresh(benchmark::State& state)
{
    if (!StartHeadlessEngine(state, false)) {
        return;
    }
    {
        const auto model = TwoMemberRoom();
        auto scene = std::make_shared<eng::Scene>();
        const auto layer = Kw::Scenes::MakeOnlineRoomLayer(model);
        scene->AddLayer(layer);
        eng::Engine::ChangeScene(scene, true);
        Frame();
        Frame();
        const auto refreshFrame = [&] {
            layer->Refresh();
            layer->Refresh();
        };
        refreshFrame();
        const int64_t firstLoads = layer->GetIconLoads();
        for (auto _ : state) refreshFrame();

        // The same icons loaded by path on each refresh, into sprites of their own.
        std::vector<std::u16string> paths;
        for (const auto& setup : model->parameter->setups) {
            paths.push_back(Kw::Scenes::RoomHeroineIconPath(setup.heroine));
            for (const auto trap : setup.trapIds) paths.push_back(Kw::Scenes::RoomTrapIconPath(trap));
        }
        std::vector<std::shared_ptr<eng::TextureObject2D>> sprites(paths.size());
        for (auto& sprite : sprites) sprite = std::make_shared<eng::TextureObject2D>();
        const auto uncachedFrame = [&] {
            for (int call = 0; call < 2; ++call) {
                layer->Refresh();
                for (size_t i = 0; i < paths.size(); ++i) sprites[i]->SetTexture(eng::LoadTexture2D(paths[i]));
            }
        };
        const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(refreshFrame, uncachedFrame);
        for (size_t i = 0; i < paths.size(); ++i) {
            if (sprites[i]->GetTexture() == nullptr) state.SkipWithError("an icon did not load");
        }
        state.counters["frame_share"] = seconds.first / kFrameSeconds;
        state.counters["loads_after_first"] = static_cast<double>(layer->GetIconLoads() - firstLoads);
        state.counters["x_uncached"] = seconds.ratio;
        LeaveScene();
    }
    eng::Engine::Terminate();
}

}  // namespace

BENCHMARK(BM_RoomRefresh)->Unit(benchmark::kMicrosecond);
