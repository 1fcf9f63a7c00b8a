#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "session/SceneGameClient.h"

namespace KwM::Scenes {
namespace {

TEST(SceneGameClientTest, ClearedStageEntriesListRunsOfChaptersFromTheFirst)
{
    SaveData& save = SaveData::Instance();
    const auto saved = save.stageRecords;
    save.stageRecords.clear();
    EXPECT_TRUE(ClearedStageEntries().empty());

    auto open = [&](uint16_t route, int32_t chapter, int32_t difficulty) {
        save.stageRecords[MakeStageId(route, chapter, difficulty)].unlockMask = StageRecord::kAvailableMask;
    };
    open(u'F', 1, 1);
    open(u'F', 2, 1);
    open(u'F', 4, 1);  // after a gap: not counted
    open(u'T', 1, 0);
    open(u'F', 1, 3);  // the hardest difficulty is never listed
    open(u'F', 2, 2);  // no chapter 1: no entry
    EXPECT_EQ(ClearedStageEntries(), (std::vector<StageEntry>{{u'F', 1, 1, 2}, {u'T', 0, 1, 1}}));
    save.stageRecords = saved;
}

TEST(SceneGameClientTest, RoomOperationsNeedAConnectedSessionAndCloseIsSafeBeforeConnecting)
{
    SceneGameClient session;
    ASSERT_TRUE(session.Init({}));
    EXPECT_FALSE(session.HostRoom(u"Room", MakeStageId(u'F', 1, 1)));
    EXPECT_FALSE(session.JoinRoom(u"Room"));
    EXPECT_FALSE(session.HasServer());
    session.LeaveRoom();
    session.Close();
    EXPECT_EQ(session.GetState(), kClientDisconnected);
    session.Update();  // no transport any more: nothing to do
}

}  // namespace
}  // namespace KwM::Scenes
