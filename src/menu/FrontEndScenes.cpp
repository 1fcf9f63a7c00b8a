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

}  // namespace

void SetStageSelectMaker(SceneMaker maker) { StageSelect() = std::move(maker); }
void SetOnlineLoungeMaker(SceneMaker maker) { OnlineLounge() = std::move(maker); }
const SceneMaker& StageSelectMaker() { return StageSelect(); }
const SceneMaker& OnlineLoungeMaker() { return OnlineLounge(); }

}  // namespace Kw::Scenes
