#pragma once

#include <array>
#include <cstdint>

#include "model/player/ServerHeroine.h"
#include "model/player/TressilySlots.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// The Spell's marker (bullet kind 78): it only shows the Spell for its lifetime.
class SPlayerTressilyBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 78;

    explicit SPlayerTressilyBulletSpell(const Game::BulletParameter& set) { lifetime = Game::TruncateToInt32(set.existingTime); }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Sub2's boost on a child: its attack factor grows by `bonus` every tick, its slot's aura shows.
class SPlayerTressilyAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "PlayerTressilyBulletSpell";

    SPlayerTressilyAffecter(float bonus, int32_t slot) : SCharactorAffecter(0, AuraOfSlot(slot), 0), bonus_(bonus) {}
    void Apply(Game::SCharactor& owner) override { owner.attackFactor += bonus_; }

private:
    float bonus_;
};

// The Spell's aura on a child: only shown.
class SPlayerTressilyAuraAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "PlayerTressilyBulletSpellAura";

    explicit SPlayerTressilyAuraAffecter(int32_t slot) : SCharactorAffecter(0, AuraOfSlot(slot), 0) {}
};

// One of the trio's children in the server world (kinds 12-14): a third of the trio's HP, no MP
// and no skills of its own. A child the player does not steer takes half damage.
class SPlayerTressilyChild : public Game::SPlayer {
public:
    void Update() override;

    bool controlled = false;

protected:
    SPlayerTressilyChild();
};

class SPlayerGlimbry : public SPlayerTressilyChild {
public:
    static constexpr uint8_t kKind = 12;
    uint8_t GetPlayerKind() const override { return kKind; }
};

class SPlayerHushwen : public SPlayerTressilyChild {
public:
    static constexpr uint8_t kKind = 13;
    uint8_t GetPlayerKind() const override { return kKind; }
};

class SPlayerVesperin : public SPlayerTressilyChild {
public:
    static constexpr uint8_t kKind = 14;
    uint8_t GetPlayerKind() const override { return kKind; }
};

// Heroine kind 11 in the server world: the trio as the rest of the game sees it (MP, skills,
// respawn), standing where the client puts its steered child. It makes its three children when a
// world takes it, takes no damage itself and has for HP the children's HP, which it shares out
// evenly among them every tick; when the last child is gone it dies. Sub1 passes control to the
// next child, Sub2 boosts all three, the Spell shows their auras.
class SPlayerTressily : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 11;

    SPlayerTressily() : ServerHeroine("PlayerTressily") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void Damage(bool, int32_t, int32_t, const Game::DamageInfo&) override {}
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

    // The child in a slot (0-2), null once it is gone.
    SPlayerTressilyChild* Child(int32_t slot) const { return children_[static_cast<size_t>(slot)].get(); }
    int32_t CurrentSlot() const { return currentSlot_; }

private:
    void MakeChildren();
    void DropGoneChildren();
    void PoolHp();

    std::array<ReferencePtr<SPlayerTressilyChild>, kTrioSlots> children_{};
    int32_t currentSlot_ = 0;
};

}  // namespace KwM::Player
