#include "model/trap/SlowingFloor.h"

#include "model/server/BulletParameter.h"

namespace KwM::Trap {
namespace {

constexpr const char* kPrefix = "SlowingFloor";
constexpr const char* kMarkName = "SlowingFloor";

}  // namespace

SlowingFloor::SlowingFloor() : EffectFloor(kPrefix)
{
    affectingTime = Game::ReadParameter(kPrefix, u"_AffectingTime");
}

void SlowingFloor::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    EffectFloor::ApplyReinforcement(upgrades, levels);
    affectingTime = static_cast<float>(affectingTime + 30.0 * levels[2]);
}

void SlowingFloor::Update()
{
    const int32_t frames = Game::TruncateToInt32(affectingTime);
    ForEachWalker([&](Game::Enemy& walker) {
        if (Game::CharactorAffecter* held = walker.FindAffecter(kMarkName)) {
            held->SetRemainingFrames(frames);
            return;
        }
        const auto mark = MakeReference<SlowingFloorAffecter>();
        mark->SetRemainingFrames(frames);
        walker.AddAffecter(kMarkName, mark.get());
    });
    Trap::Update();
}

}  // namespace KwM::Trap
