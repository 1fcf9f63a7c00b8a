#include "menu/FrontEndScenes.h"

namespace Kw::Scenes {

namespace {

SceneMaker& StageSelect()
{
    static SceneMaker maker;
    return maker;
}

SceneMaker& OnlineLounge()
{
    static SceneMaker maker;
    return maker;
}

StoryStarter& Starter()
{
    static StoryStarter starter;
    return starter;
}

LeftOverGameCloser& Closer()
{
    static LeftOverGameCloser closer;
    return closer;
}

}  // namespace

// clang-format off
void SetStageSelectMaker(SceneMaker maker) { StageSelect() = std::move(maker); }
void SetOnlineLoungeMaker(SceneMaker maker) { OnlineLounge() = std::move(maker); }
const SceneMaker& StageSelectMaker() { return StageSelect(); }
const SceneMaker& OnlineLoungeMaker() { return OnlineLounge(); }
void SetStoryStarter(StoryStarter starter) { Starter() = std::move(starter); }
const StoryStarter& GetStoryStarter() { return Starter(); }
void SetLeftOverGameCloser(LeftOverGameCloser closer) { Closer() = std::move(closer); }
const LeftOverGameCloser& GetLeftOverGameCloser() { return Closer(); }
// clang-format on

}  // namespace Kw::Scenes
