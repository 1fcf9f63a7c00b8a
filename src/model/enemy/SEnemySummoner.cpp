/*
 * Answers each attack with a mark and, on the hostile side, a group of fairies. The mark goes out
 * before the side is tested, so a turned summoner still leaves one.
 */
#include "model/enemy/SEnemySummoner.h"

#include "model/enemy/SEnemyFairies.h"
#include "model/enemy/Summons.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {

void SEnemySummoner::UseSkill(int32_t type)
{
    Game::SWorld* world = GetWorld();
    if (type != 0 || world == nullptr) return;
    const auto mark = MakeReference<ServerEnemySummonerBullet>();
    mark->lifetime = Game::TruncateToInt32(bullets[0].existingTime);
    world->PutStill(*mark, x, y, z);
    world->AddObject(mark.get(), fieldNumber);
    // A summoner turned to the players' side calls nobody.
    if (!hostile) return;
    for (int32_t i = 0; i < kFairies; ++i) {
        // The speed change is passed in as a callback and applies to these fairies alone; others
        // keep their own speed.
        SummonAround<SEnemyFairy>(*this, i, kRingRadius, kScatter,
                                  [](SEnemyFairy& fairy) { fairy.baseSpeed *= kFairySpeedFactor; });
    }
}

}  // namespace KwM::Enemy
