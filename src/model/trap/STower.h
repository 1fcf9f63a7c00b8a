#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/server/SCharactorAffecter.h"
#include "model/server/SEnemy.h"
#include "model/server/STrap.h"

namespace KwM::Trap {

// Slowed by a tower's hit: the character's speed times the slow factor of 0.9, for the tower's slow
// time; it shows nothing of its own.
class STowerSlowAffecter : public Game::SCharactorAffecter {
public:
    static constexpr float kCoefficient = 0.9f;

    STowerSlowAffecter() : SCharactorAffecter(0, 0, 0) {}
    void Apply(Game::SCharactor& owner) override;
};

// What the towers share on the server: a trap standing on a wall beside the enemies' way, bought for
// its "_Cost", cycling on its "_CoolTime", that finds every enemy-side character in its reach,
// flyers too. It shows state 0 again when its cycle ends.
class STower : public Game::STrap {
public:
    void ResetCycle() override;

protected:
    explicit STower(std::string_view prefix);

    // The enemy-side characters in the square of `size` centred on the tower; the list is the
    // tower's own and holds until the next call.
    const std::vector<Game::SEnemy*>& InSquare(float size);
    // The same in the strip of `range` tiles beside the tower's tile on the side its facing points
    // away from.
    const std::vector<Game::SEnemy*>& InStrip(float range);
    // The same within the circle of `radius` around the tower.
    const std::vector<Game::SEnemy*>& InCircle(float radius);
    // Whether one of them is not a trap's unit: what starts a tower's cycle.
    static bool AnyTrigger(const std::vector<Game::SEnemy*>& targets);
    // A hit the server decides, reported to the clients, coming from the tower's owner.
    void Hit(Game::SCharactor& target, float attack, uint8_t kind);
    // Shows its action and tells the clients to fire their shots from their copies.
    void Shoot();
    // The attack 5 % higher per first level, the float kept.
    static float RaisedAttack(float attack, int32_t level);
    // Renews or puts the slow effect of `name` for `frames`; none at 0 frames.
    static void Slow(Game::SEnemy& target, const std::string& name, int32_t frames);

private:
    const std::vector<Game::SEnemy*>& Collect(float centreX, float centreZ, float width, float height);
    const std::vector<Game::SEnemy*>& Keep(const std::vector<Game::SObject*>& found);

    std::vector<Game::SEnemy*> targets_;
};

}  // namespace KwM::Trap
