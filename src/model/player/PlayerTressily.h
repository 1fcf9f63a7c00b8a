#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/client/CharactorAffecter.h"
#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"
#include "model/player/TressilySlots.h"

namespace KwM::Player {

// A shot of the trio's children, flying straight: the normal shot (kind 72, or 73 while the
// child's attack is boosted), the Spell's ring (76) and link (77). Its damage is the set's Attack
// grown by the child's attack factor and by the level.
class PlayerTressilyBullet : public NormalBullet {
public:
    static constexpr uint8_t kNormalKind = 72;
    static constexpr uint8_t kBoostedKind = 73;
    static constexpr uint8_t kRingKind = 76;
    static constexpr uint8_t kLinkKind = 77;

    PlayerTressilyBullet(const Game::BulletParameter& set, float attackFactor, uint8_t kind, int32_t level)
        : NormalBullet(set, level), kind_(kind)
    {
        attack *= attackFactor;
    }
    uint8_t GetBulletKind() const override { return kind_; }

private:
    uint8_t kind_;
};

// A child's Spell marker (bullet kind 78): only shown, for the Spell's lifetime.
class PlayerTressilyBulletSpell : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 78;

    explicit PlayerTressilyBulletSpell(const Game::BulletParameter& set) { lifetime = Game::TruncateToInt32(set.existingTime); }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Sub2's boost on a child in a client world: its attack factor grows by `bonus` every frame.
class PlayerTressilyAffecter : public Game::CharactorAffecter {
public:
    static constexpr const char* kName = "PlayerTressilyBulletSpell";

    PlayerTressilyAffecter(float bonus, int32_t frames) : bonus_(bonus) { remainingFrames = frames; }
    void Apply(Game::Charactor& owner) override { owner.attackFactor += bonus_; }

private:
    float bonus_;
};

// The aura of the child that Sub1 handed control to, in its slot's colour, for half a second.
class PlayerTressilyAuraAffecter : public Game::CharactorAffecter {
public:
    static constexpr const char* kName = "PlayerTressilyBulletSpellAura";
    static constexpr int32_t kFrames = 30;

    explicit PlayerTressilyAuraAffecter(int32_t slot)
    {
        remainingFrames = kFrames;
        visualAffecterType = AuraOfSlot(slot);
    }
};

// One of the trio's children in a client world (kinds 12-14). The player steers one of them
// through the trio; each of the others faces and shoots the first hostile enemy it finds near it,
// and keeps it as its target until it dies. While a child runs its part of the trio's Spell it
// throws a ring of shots every 5 frames and, unless steered, links to the steered child.
class PlayerTressilyChild : public ClientHeroine {
public:
    static constexpr float kSearchRadius = 128.0f;

    void Update() override;
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;

    // The object ids of the trio's children by slot, and this child's own slot.
    void SetSiblings(const std::array<int32_t, kTrioSlots>& siblingIds, int32_t slot);
    // Starts this child's part of the Spell that the trio has cast (and paid for).
    void StartSpell();
    const Game::Charactor* Target() const { return target_.get(); }

    bool controlled = false;

protected:
    PlayerTressilyChild();

private:
    void ChooseTarget();
    void ShootSpellPattern();
    void Launch(Game::ClientBullet& bullet, float directionX, float directionZ, const Game::BulletParameter& set);

    ReferencePtr<Game::Charactor> target_;
    std::array<int32_t, kTrioSlots> siblings_{-1, -1, -1};
    int32_t slot_ = -1;
    int32_t spellFrames_ = 0;
    Game::BulletParameter ring_;
    Game::BulletParameter link_;
};

class PlayerGlimbry : public PlayerTressilyChild {
public:
    static constexpr uint8_t kKind = 12;
    uint8_t GetPlayerKind() const override { return kKind; }
};

class PlayerHushwen : public PlayerTressilyChild {
public:
    static constexpr uint8_t kKind = 13;
    uint8_t GetPlayerKind() const override { return kKind; }
};

class PlayerVesperin : public PlayerTressilyChild {
public:
    static constexpr uint8_t kKind = 14;
    uint8_t GetPlayerKind() const override { return kKind; }
};

// Heroine kind 11 on the clients: the trio that the HUD, the camera and the input see. It stands
// where its steered child stands and nothing touches it. The input goes on to the steered child,
// the attack button included; Sub1, Sub2 and the Spell are the trio's own (all three aimed as a
// small circle): Sub1 passes control on, Sub2 gathers the two others beside the steered child and
// boosts all three, the Spell starts every child's part of it.
class PlayerTressily : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 11;
    static constexpr float kGatherDistance = 20.0f;

    PlayerTressily();
    uint8_t GetPlayerKind() const override { return kKind; }
    int32_t GetCollisionGroup() const override { return 0; }
    int32_t GetCollisionMask() const override { return 0; }
    void Update() override;
    void OnHoldButton() override;
    void MoveByInput(float inputX, float inputY) override;
    void Aim(float inputX, float inputY) override;
    void OnSkillInput(int32_t type, bool pushed = true) override;
    int32_t ActingAttackState() const override;
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
    // Sub1 casts no spell: it passes control on.
    std::u16string_view SkillKeyAction(int32_t type) const override { return type == 1 ? u"交代" : u""; }

    PlayerTressilyChild* Child(int32_t slot) const { return children_[static_cast<size_t>(slot)].get(); }
    int32_t CurrentSlot() const { return currentSlot_; }

private:
    PlayerTressilyChild* Steered() const { return Child(currentSlot_); }
    void FindChildren();
    void PassControl();
    void Gather();
    void MoveBeside(PlayerTressilyChild* child, const PlayerTressilyChild& steered, float sideX, float sideZ);

    std::array<ReferencePtr<PlayerTressilyChild>, kTrioSlots> children_{};
    int32_t currentSlot_ = 0;
};

}  // namespace KwM::Player
