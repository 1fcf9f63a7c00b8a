/*
 * Keeps four replaceable functions for the whole process, each in a function-local static of its
 * own. The setters move a new function into its slot, and the getters hand out a reference to the
 * slot, so a later set shows through it.
 */
#include "menu/FrontEndScenes.h"

namespace Kw::Scenes {

namespace {

// Made on first use and empty until set; an empty std::function tests false and throws when
// called.
SceneMaker& TheStageSelectMaker()
{
    static SceneMaker maker;
    return maker;
}

SceneMaker& TheOnlineLoungeMaker()
{
    static SceneMaker maker;
    return maker;
}

StoryStarter& TheStoryStarter()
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
void SetStageSelectMaker(SceneMaker maker) { TheStageSelectMaker() = std::move(maker); }
void SetOnlineLoungeMaker(SceneMaker maker) { TheOnlineLoungeMaker() = std::move(maker); }
const SceneMaker& StageSelectMaker() { return TheStageSelectMaker(); }
const SceneMaker& OnlineLoungeMaker() { return TheOnlineLoungeMaker(); }
void SetStoryStarter(StoryStarter starter) { TheStoryStarter() = std::move(starter); }
const StoryStarter& GetStoryStarter() { return TheStoryStarter(); }
void SetLeftOverGameCloser(LeftOverGameCloser closer) { Closer() = std::move(closer); }
const LeftOverGameCloser& GetLeftOverGameCloser() { return Closer(); }
// clang-format on

}  // namespace Kw::Scenes
