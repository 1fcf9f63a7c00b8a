#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/TextConversion.h"
#include "data/FileBytes.h"
#include "data/ParameterTable.h"
#include "data/StartupDataFiles.h"
#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"
#include "model/demo/StageScene.h"
#include "model/enemy/SEnemyTrapUnits.h"
#include "model/enemy/SEnemyZombieFairy.h"
#include "model/enemy/ServerEnemyAmbrin.h"
#include "model/factory/Generator.h"
#include "model/player/DunwicksMinion.h"
#include "model/stage/Stage.h"

namespace KwM::Game {
namespace {

// The keys of the game's parameter files, read into a table of their own.
std::set<std::u16string> KeysOfTheFiles()
{
    ParameterTable files;
    for (const StartupDataFile& file : StartupDataFiles()) {
        if (file.table != StartupDataFile::Table::Parameter) continue;
        const auto bytes = ReadFileBytesReporting((std::filesystem::path(KW_DEMO_DATA_DIR) / file.Path()).string());
        EXPECT_TRUE(bytes) << file.Path();
        if (bytes) files.Load(*bytes);
    }
    return files.Keys();
}

// The server halves of the enemy kinds that no factory makes, each made as the trap or heroine that
// brings it makes it. A kind added to them is added here.
void MakeTheDirectlyMadeEnemies()
{
    const Common::TrapLevels levels{};
    EXPECT_TRUE(MakeReference<KwM::Enemy::SEnemyDecoy>(levels, Common::CommonUpgrades{}));
    EXPECT_TRUE(MakeReference<KwM::Enemy::SEnemyBomb>(levels));
    EXPECT_TRUE(MakeReference<KwM::Enemy::SEnemyMineBomb>(levels));
    EXPECT_TRUE(MakeReference<KwM::Enemy::SEnemyStunMine>(levels));
    EXPECT_TRUE(MakeReference<KwM::Player::ServerDunwicksMinion>(0, 1));
    EXPECT_TRUE(MakeReference<KwM::Enemy::ServerEnemyAmbrin>(0, 1));
    EXPECT_TRUE(MakeReference<KwM::Enemy::SEnemyZombieFairy>());
}

// Both halves of every kind of every family, made as the worlds make them.
void MakeEveryKind()
{
    Generator generator;
    for (const KindRow& row : KindTable(KindFamily::kHeroine)) {
        EXPECT_TRUE(generator.clientHeroines.Create(row.kind)) << int{row.kind};
        EXPECT_TRUE(generator.serverHeroines.Create(row.kind)) << int{row.kind};
    }
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        EXPECT_TRUE(generator.clientEnemies.Create(row.kind)) << int{row.kind};
        if (row.serverCreator) {
            EXPECT_TRUE(generator.serverEnemies.Create(row.kind)) << int{row.kind};
        }
    }
    MakeTheDirectlyMadeEnemies();
    for (const TrapKindRow& row : TrapKindTable()) {
        EXPECT_TRUE(generator.clientTraps.Create(row.kind)) << int{row.kind};
        EXPECT_TRUE(generator.serverTraps.Create(row.kind)) << int{row.kind};
    }
    for (const KindRow& row : KindTable(KindFamily::kClientBullet)) {
        EXPECT_TRUE(generator.clientBullets.Create(row.kind)) << int{row.kind};
    }
    for (const KindRow& row : KindTable(KindFamily::kClientAffecter)) {
        EXPECT_TRUE(generator.clientAffecters.Create(row.kind)) << int{row.kind};
    }
    for (const KindRow& row : KindTable(KindFamily::kItem)) {
        EXPECT_TRUE(generator.clientItems.Create(row.kind)) << int{row.kind};
        EXPECT_TRUE(generator.serverItems.Create(row.kind)) << int{row.kind};
    }
}

// Every stage of both routes, which read the per-stage enemy records they name.
void LoadEveryStage()
{
    for (const auto& [route, chapters] : {std::pair{u'F', 23u}, {u'T', 3u}}) {
        for (uint32_t chapter = 1; chapter <= chapters; ++chapter) {
            const int32_t stageId = static_cast<int32_t>(static_cast<uint32_t>(route) << 16 | chapter << 8);
            std::string error;
            EXPECT_TRUE(Demo::LoadStage(KW_DEMO_DATA_DIR, stageId, &error)) << std::hex << stageId << " " << error;
        }
    }
}

std::string Listed(const std::set<std::u16string>& keys)
{
    std::string text;
    for (const auto& key : keys) text += "\n  " + RTS::Utf16ToUtf8String(key);
    return text;
}

// A key misspelt in the data or in a kind's class reads as 0 without a word: the archer fairy
// would stand still, a trap cost nothing. Made as the game makes them, every kind of every family
// and every stage read the keys of the parameter files and no other: a key read that the files
// lack, or a key of the files that nothing reads, is named. A kind reads its keys as it is made,
// those of the shots it fires later too, so that this sees them.
TEST(ParameterKeysTest, TheKindsAndStagesReadEveryKeyOfTheFilesAndNoOther)
{
    const std::set<std::u16string> files = KeysOfTheFiles();
    ASSERT_FALSE(files.empty());
    ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR));
    ParameterTable& table = ParameterTable::Instance();
    table.StartRecordingReads();
    MakeEveryKind();
    LoadEveryStage();
    const std::set<std::u16string> read = table.StopRecordingReads();
    std::set<std::u16string> absent, unread;
    for (const auto& key : read) {
        if (!files.contains(key)) absent.insert(key);
    }
    for (const auto& key : files) {
        if (!read.contains(key)) unread.insert(key);
    }
    EXPECT_TRUE(absent.empty()) << "read but not in the parameter files:" << Listed(absent);
    EXPECT_TRUE(unread.empty()) << "in the parameter files but read by nothing:" << Listed(unread);
}

}  // namespace
}  // namespace KwM::Game
