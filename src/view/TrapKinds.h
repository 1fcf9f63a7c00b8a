#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "model/common/TrapKindTable.h"

#include "view/BulletView.h"
#include "view/Trap.h"
#include "view/ViewTable.h"

// The looks of the trap kinds that are drawn, and of the towers' shots, by the kinds of the model's
// trap kind table.
namespace Kw::Game {

namespace TrapLooks {

// A whole picture lying on the ground or standing on it.
constexpr TrapLook Picture(std::u16string_view texture, eng::core::Vector2DF center)
{
    return {.texture = texture, .center = center};
}

inline constexpr eng::core::Vector2DF kFloorCenter{128.0f, 64.0f};
inline constexpr eng::core::Vector2DF kWallCenter{128.0f, 89.0f};
inline constexpr eng::core::Vector2DF kSheetCenter{64.0f, 96.0f};
inline constexpr float kCell = 128.0f;

inline constexpr TrapLook kSlowingFloor = Picture(u"Image/Trap/SlowingFloor.png", kFloorCenter);
inline constexpr TrapLook kDoTFloor = Picture(u"Image/Trap/DoTFloor.png", kFloorCenter);
inline constexpr TrapLook kBarricade = Picture(u"Image/Trap/Barricade.png", kWallCenter);
inline constexpr TrapLook kDebuffFloor = Picture(u"Image/Trap/DebuffFloor.png", kFloorCenter);
inline constexpr TrapLook kNatureStone = Picture(u"Image/Trap/NatureStone.png", kFloorCenter);

inline constexpr TrapLook kAttackingFloor{
    .texture = u"Image/Trap/AttackingFloor.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .trigger = TrapTrigger::kState,
    .attack = {u"Effect/TRAP_ATTACKING_FLOOR.efk", 3.0f, u"SoundEffect/GameBasic/Trap_AttackingFloor.wav"},
    .cellRule = [](int32_t n) { return std::min(n / 4, 4); },  // the spikes stay up
};

// Its picture faces -x or -y; rows 1 and 2 are drawn mirrored for +x and +y, about the same point.
inline constexpr TrapLook kAttackingTower{
    .texture = u"Image/Trap/AttackingTower.png", .cellWidth = 220.0f, .cellHeight = 220.0f,
    .center = {156.0f, 96.0f}, .rows = TrapRows::kFourWay, .fourWay = {.plusY = 2, .plusX = 3, .minusY = 0, .minusX = 1},
    .mirroredRows = 0b0110, .mirroredCenter = {64.0f, 96.0f}, .trigger = TrapTrigger::kStateAndCycle,
    .cellRule = [](int32_t n) { return n <= 30 ? n / 5 : 6; },
};

inline constexpr TrapLook kBlowOffFloor{
    .texture = u"Image/Trap/BlowOffFloor.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .rows = TrapRows::kFourWay, .fourWay = {.plusY = 0, .plusX = 1, .minusY = 2, .minusX = 3},
    .trigger = TrapTrigger::kStateAndCycle,
    .attack = {u"Effect/TRAP_BLOWOFF_FLOOR.efk", 4.0f, u"SoundEffect/GameBasic/Trap_BlowOffFloor.wav"},
    .cellRule = [](int32_t n) { return n <= 10 ? 1 : n <= 20 ? 2 : n <= 54 ? 3 : 0; },
};

inline constexpr TrapLook kHeavyFireTower{
    .texture = u"Image/Trap/HeavyFireTower.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .trigger = TrapTrigger::kStateAndCycle,
    .attack = {u"Effect/TRAP_HEAVYFIRE_TOWER.efk", 4.0f, u"SoundEffect/GameBasic/Trap_HeavyFireTower.wav"},
    .cellRule = [](int32_t n) { return n <= 9 ? 1 : n <= 19 ? 2 : n <= 29 ? 3 : 2; },
    .cellBeforeStep = true,
};

// The tower itself stands still; its wind blows as long as the burst lasts.
inline constexpr TrapLook kDoTTower{
    .texture = u"Image/Trap/DoTTower.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .trigger = TrapTrigger::kBurst, .attack = {.sound = u"SoundEffect/GameBasic/Wind_Attack.wav"},
    .startEffect = {.path = u"Effect/TRAP_DOT_TOWER.efk", .scale = 5.0f},
};

inline constexpr TrapLook kRestartFloor{
    .texture = u"Image/Trap/RestartFloor.png", .center = kFloorCenter, .trigger = TrapTrigger::kState,
    .attack = {u"Effect/TRAP_RESTART_FLOOR.efk", 4.0f, u"SoundEffect/GameBasic/Warp_Attack.wav"},
};

inline constexpr TrapLook kStunFloor{
    .texture = u"Image/Trap/StunFloor.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .trigger = TrapTrigger::kState,
    .attack = {u"Effect/TRAP_STUN_FLOOR.efk", 4.0f, u"SoundEffect/GameBasic/Ele_Attack.wav"},
    .cellRule = [](int32_t n) { return (n / 5) % 6; },  // sparks until the attack is reset
};

// "Frame" is the picture's own spelling.
inline constexpr TrapLook kFlameTower{
    .texture = u"Image/Trap/FrameTower.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .rows = TrapRows::kFourWay, .fourWay = {.plusY = 2, .plusX = 1, .minusY = 0, .minusX = 3},
    .trigger = TrapTrigger::kBurst, .attack = {.sound = u"SoundEffect/GameBasic/Fire_Attack.wav"},
    .startEffect = {.path = u"Effect/TRAP_FLAME_TOWER.efk", .scale = 4.0f, .raise = 20.0f, .alongFacing = true},
    .cellRule = [](int32_t n) { return n <= 10 ? 1 : 2; },
};

inline constexpr TrapLook kCannonTower{
    .texture = u"Image/Trap/CannonTower.png", .cellWidth = kCell, .cellHeight = kCell, .center = kSheetCenter,
    .rows = TrapRows::kEightWay, .trigger = TrapTrigger::kStateAndCycle,
    .attack = {u"Effect/TRAP_BLOWOFF_FLOOR.efk", 4.0f, u""},
    .cellRule = [](int32_t n) { return n <= 10 ? 1 : n <= 20 ? 2 : n <= 30 ? 3 : 4; },
};

// Drawn by its glowing ground effect alone.
inline constexpr TrapLook kWarpFloor{
    .center = kSheetCenter, .trigger = TrapTrigger::kStateAndCycle,
    .attack = {.sound = u"SoundEffect/GameBasic/Warp_Attack.wav"},
    .placedEffect = {.path = u"Effect/TRAP_WARP.efk", .scale = 8.0f, .raise = 2.0f, .ground = true},
};

}  // namespace TrapLooks

// The inchling heroine's wall: a barricade with a picture of its own.
inline constexpr std::u16string_view kDunwickWallImage = u"Image/Trap/DunwickWall.png";

// A wall across the path; another kind's wall shows another picture.
class Barricade : public Trap {
public:
    explicit Barricade(KwM::Game::Trap& model) : Trap(model, TrapLooks::kBarricade) {}

    static void AddPictures(PictureList& out) { out.push_back(TrapLooks::kBarricade.texture); }

    // Before the view is added.
    void SetImagePath(std::u16string_view path) { SetTexturePath(path); }
};

// The inchling heroine's wall (trap kind 21): the barricade's view with her wall's picture.
inline std::shared_ptr<Trap> MakeDunwickWall(KwM::Game::Trap& model)
{
    auto view = std::make_shared<Barricade>(model);
    view->SetImagePath(kDunwickWallImage);
    return view;
}

inline void AddDunwickWallPictures(PictureList& out)
{
    out.push_back(kDunwickWallImage);
}

// The trap views by trap kind: a drawn kind's row names its look, which is all of its view.
using TrapViewTable = ViewTable<Trap, KwM::Game::Trap&>;

template <const TrapLook& Look>
constexpr TrapViewTable::Row TrapViewRow(uint8_t kind)
{
    return TrapViewTable::Of<TrapView<Look>>(kind);
}

// A row for every kind of the model's trap kind table, which the build holds them to; the
// summoners (7 to 10) are not drawn, what they place being enemies with views of their own.
inline constexpr std::initializer_list<TrapViewTable::Row> kTrapViewRows = {
    TrapViewRow<TrapLooks::kSlowingFloor>(1),
    TrapViewRow<TrapLooks::kAttackingFloor>(2),
    TrapViewRow<TrapLooks::kAttackingTower>(3),
    TrapViewRow<TrapLooks::kDoTFloor>(4),
    TrapViewTable::Of<Barricade>(5),
    TrapViewRow<TrapLooks::kBlowOffFloor>(6),
    TrapViewTable::None(7),
    TrapViewTable::None(8),
    TrapViewTable::None(9),
    TrapViewTable::None(10),
    TrapViewRow<TrapLooks::kHeavyFireTower>(11),
    TrapViewRow<TrapLooks::kDoTTower>(12),
    TrapViewRow<TrapLooks::kRestartFloor>(13),
    TrapViewRow<TrapLooks::kStunFloor>(14),
    TrapViewRow<TrapLooks::kDebuffFloor>(15),
    TrapViewRow<TrapLooks::kFlameTower>(16),
    TrapViewRow<TrapLooks::kCannonTower>(17),
    TrapViewRow<TrapLooks::kWarpFloor>(19),
    TrapViewRow<TrapLooks::kNatureStone>(20),
    {21, &MakeDunwickWall, &AddDunwickWallPictures},
};

static_assert(RowsCoverKinds(kTrapViewRows, KwM::Game::kTrapKindRows),
              "every trap kind has its row of views, and only they");

namespace TrapBullets {

inline constexpr std::u16string_view kSmallShotSound = u"SoundEffect/GameBasic/SmallBullet_Attack.wav";

inline constexpr BulletData kAttackingTower{
    .directional = true, .flightEffect = u"Effect/TRAP_ATTACKING_TOWER.efk", .flightScale = 2.0f,
    .hit = {u"Effect/HIT_SMALL_RED.efk", 2.0f, u"SoundEffect/GameBasic/SmallBullet_Hit.wav"},
    .launch = {.sound = kSmallShotSound},
};
inline constexpr BulletData kCannonTower{
    .flightEffect = u"Effect/TRAP_CANNON_TOWER_BULLET.efk", .flightScale = 2.0f, .launch = {.sound = kSmallShotSound},
};
inline constexpr BulletData kCannonTowerSplash{
    .flightEffect = u"Effect/TRAP_CANNON_TOWER_HIT.efk", .flightScale = 6.0f,
    .launch = {.sound = u"SoundEffect/GameBasic/Trap_Bomb.wav"},
};

}  // namespace TrapBullets

using AttackingTowerBullet = BulletView<TrapBullets::kAttackingTower>;
using CannonTowerBullet = BulletView<TrapBullets::kCannonTower>;
using CannonTowerSplashBullet = BulletView<TrapBullets::kCannonTowerSplash>;

// The views of the shots that the trap kinds' rows name.
inline constexpr std::initializer_list<BulletViewTable::Row> kTrapShotRows = {
    BulletViewRow<AttackingTowerBullet>(93),
    BulletViewRow<CannonTowerBullet>(99),
    BulletViewRow<CannonTowerSplashBullet>(100),
};

// Whether the shot rows are the trap kinds' shots, each once.
consteval bool ShotRowsAreTheKindsShots()
{
    size_t shots = 0;
    for (const KwM::Game::TrapKindRow& row : KwM::Game::kTrapKindRows) {
        for (const uint8_t shot : row.shots) {
            if (shot == 0) continue;
            ++shots;
            size_t found = 0;
            for (const BulletViewTable::Row& view : kTrapShotRows) found += view.kind == shot ? 1 : 0;
            if (found != 1) return false;
        }
    }
    return shots == kTrapShotRows.size();
}

static_assert(ShotRowsAreTheKindsShots(), "every shot of a trap kind has its view, and only they");

}  // namespace Kw::Game
