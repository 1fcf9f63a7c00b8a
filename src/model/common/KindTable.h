#pragma once

#include <cstdint>
#include <iterator>
#include <span>

#include "data/StageResult.h"

// The kinds of the families made by a one-byte kind, one row a kind, in kind order: the factory
// makes its rows from them, the stage reader takes from them the heroines and enemies a stage may
// name, and the views are checked against them when they are compiled. The trap kinds have a
// record of their own (TrapKindTable.h).
namespace KwM::Game {

// Client bullets and client timed effects exist only on the client side; the server makes its
// bullets and effects directly.
enum class KindFamily : uint8_t {
    kHeroine,
    kEnemy,
    kClientBullet,
    kClientAffecter,
    kItem,
};

// One kind of one family: the classes that both worlds use for it and the prefix of its tuning keys
// in the parameter table ("PlayerTavel" + "_HP"). A kind whose server object is made directly by
// the trap or heroine that summons it has no server creator, and a stage cannot spawn it.
struct KindRow {
    uint8_t kind;
    const char* clientClass;
    const char* serverClass;  // nullptr for a family without server objects
    const char* prefix;
    bool serverCreator;
    const char* affecterName = nullptr;  // client timed effects: the name they are stored under
};

// clang-format off
inline constexpr KindRow kHeroineKinds[] = {
    {0, "KwM::Player::PlayerTavel", "KwM::Player::SPlayerTavel", "PlayerTavel", true},
    {1, "KwM::Player::PlayerQuenby", "KwM::Player::SPlayerQuenby", "PlayerQuenby", true},
    {2, "KwM::Player::PlayerDorvelle", "KwM::Player::SPlayerDorvelle", "PlayerDorvelle", true},
    {3, "KwM::Player::PlayerPemmel", "KwM::Player::SPlayerPemmel", "PlayerPemmel", true},
    {4, "KwM::Player::PlayerVostrine", "KwM::Player::SPlayerVostrine", "PlayerVostrine", true},
    {5, "KwM::Player::PlayerFrimble", "KwM::Player::SPlayerFrimble", "PlayerFrimble", true},
    {6, "KwM::Player::ClientPlayerKestrin", "KwM::Player::ServerPlayerKestrin", "PlayerKestrin", true},
    {7, "KwM::Player::PlayerBraskor", "KwM::Player::SPlayerBraskor", "PlayerBraskor", true},
    {8, "KwM::Player::PlayerFenlo", "KwM::Player::SPlayerFenlo", "PlayerFenlo", true},
    {9, "KwM::Player::ClientPlayerOriwen", "KwM::Player::ServerPlayerOriwen", "PlayerOriwen", true},
    {10, "KwM::Player::ClientPlayerDunwick", "KwM::Player::ServerPlayerDunwick", "PlayerDunwick", true},
    {11, "KwM::Player::PlayerTressily", "KwM::Player::SPlayerTressily", "PlayerTressily", true},
    {12, "KwM::Player::PlayerGlimbry", "KwM::Player::SPlayerGlimbry", "PlayerGlimbry", true},
    {13, "KwM::Player::PlayerHushwen", "KwM::Player::SPlayerHushwen", "PlayerHushwen", true},
    {14, "KwM::Player::PlayerVesperin", "KwM::Player::SPlayerVesperin", "PlayerVesperin", true},
    {15, "KwM::Player::ClientPlayerKestrinCopy", "KwM::Player::ServerPlayerKestrinCopy", "PlayerKestrinCopy", true},
    {16, "KwM::Player::PlayerTurnell", "KwM::Player::SPlayerTurnell", "PlayerTurnell", true},
    {17, "KwM::Player::PlayerHalvessa", "KwM::Player::SPlayerHalvessa", "PlayerHalvessa", true},
    {18, "KwM::Player::PlayerZelphine", "KwM::Player::SPlayerZelphine", "PlayerZelphine", true},
    {19, "KwM::Player::PlayerAshve", "KwM::Player::SPlayerAshve", "PlayerAshve", true},
    {20, "KwM::Player::PlayerTamsel", "KwM::Player::SPlayerTamsel", "PlayerTamsel", true},
    {21, "KwM::Player::ClientSelvane", "KwM::Player::ServerSelvane", "PlayerSelvane", true},
};

// The save data, below the model, keeps a heroine's bests only for a kind of this table.
static_assert(std::size(kHeroineKinds) == Common::kHeroineKindCount &&
              kHeroineKinds[Common::kHeroineKindCount - 1].kind == Common::kHeroineKindCount - 1);

inline constexpr KindRow kEnemyKinds[] = {
    {0, "KwM::Enemy::EnemyFairy", "KwM::Enemy::SEnemyFairy", "EnemyFairy", true},
    {1, "KwM::Enemy::EnemyRapidFairy", "KwM::Enemy::SEnemyRapidFairy", "EnemyRapidFairy", true},
    {2, "KwM::Enemy::EnemyArcherFairy", "KwM::Enemy::SEnemyArcherFairy", "EnemyArcherFairy", true},
    {3, "KwM::Enemy::EnemyFlyingFairy", "KwM::Enemy::SEnemyFlyingFairy", "EnemyFlyingFairy", true},
    {4, "KwM::Enemy::EnemySuicideBomber", "KwM::Enemy::SEnemySuicideBomber", "EnemySuicideBomber", true},
    {5, "KwM::Enemy::EnemyAssaultArcher", "KwM::Enemy::SEnemyAssaultArcher", "EnemyAssaultArcher", true},
    {6, "KwM::Enemy::EnemyLightArmor", "KwM::Enemy::SEnemyLightArmor", "EnemyLightArmor", true},
    {7, "KwM::Enemy::EnemyHeavyArmor", "KwM::Enemy::SEnemyHeavyArmor", "EnemyHeavyArmor", true},
    {8, "KwM::Enemy::EnemyMetalArmor", "KwM::Enemy::SEnemyMetalArmor", "EnemyMetalArmor", true},
    {9, "KwM::Enemy::EnemyQuantity", "KwM::Enemy::SEnemyQuantity", "EnemyQuantity", true},
    {10, "KwM::Enemy::EnemyQuantityGroup", "KwM::Enemy::SEnemyQuantityGroup", "EnemyQuantityGroup", true},
    {11, "KwM::Enemy::EnemyCavalry", "KwM::Enemy::SEnemyCavalry", "EnemyCavalry", true},
    {12, "KwM::Enemy::EnemyCannon", "KwM::Enemy::SEnemyCannon", "EnemyCannon", true},
    {13, "KwM::Enemy::EnemySummoner", "KwM::Enemy::SEnemySummoner", "EnemySummoner", true},
    {14, "KwM::Enemy::EnemyFlyingAttacker", "KwM::Enemy::SEnemyFlyingAttacker", "EnemyFlyingAttacker", true},
    {15, "KwM::Enemy::EnemyTrapStunner", "KwM::Enemy::SEnemyTrapStunner", "EnemyTrapStunner", true},
    {16, "KwM::Enemy::EnemyPlayerStunner", "KwM::Enemy::SEnemyPlayerStunner", "EnemyPlayerStunner", true},
    {17, "KwM::Enemy::EnemyDecoy", "KwM::Enemy::SEnemyDecoy", "EnemyDecoy", false},
    {18, "KwM::Enemy::EnemyBomb", "KwM::Enemy::SEnemyBomb", "EnemyBomb", false},
    {19, "KwM::Enemy::EnemyMineBomb", "KwM::Enemy::SEnemyMineBomb", "EnemyMineBomb", false},
    {20, "KwM::Enemy::EnemyStunMine", "KwM::Enemy::SEnemyStunMine", "EnemyStunMine", false},
    {21, "KwM::Enemy::EnemyGlimbry", "KwM::Enemy::SEnemyGlimbry", "EnemyGlimbry", true},
    {22, "KwM::Enemy::EnemyHushwen", "KwM::Enemy::SEnemyHushwen", "EnemyHushwen", true},
    {23, "KwM::Enemy::EnemyVesperin", "KwM::Enemy::SEnemyVesperin", "EnemyVesperin", true},
    {24, "KwM::Enemy::EnemyFenlo", "KwM::Enemy::SEnemyFenlo", "EnemyFenlo", true},
    {25, "KwM::Enemy::EnemyBraskor", "KwM::Enemy::SEnemyBraskor", "EnemyBraskor", true},
    {26, "KwM::Enemy::EnemyTamsel", "KwM::Enemy::SEnemyTamsel", "EnemyTamsel", true},
    {27, "KwM::Enemy::EnemyAshvel", "KwM::Enemy::SEnemyAshvel", "EnemyAshvel", true},
    {28, "KwM::Enemy::EnemyTurnell", "KwM::Enemy::SEnemyTurnell", "EnemyTurnell", true},
    {29, "KwM::Enemy::EnemyDunwick", "KwM::Enemy::SEnemyDunwick", "EnemyDunwick", true},
    {30, "KwM::Player::ClientDunwicksMinion", "KwM::Player::ServerDunwicksMinion", "EnemyDunwicksMinion", false},
    {31, "KwM::Enemy::EnemyQuillet", "KwM::Enemy::SEnemyQuillet", "EnemyQuillet", true},
    {32, "KwM::Enemy::EnemyVelloran", "KwM::Enemy::SEnemyVelloran", "EnemyVelloran", true},
    {33, "KwM::Enemy::EnemyQuenby", "KwM::Enemy::SEnemyQuenby", "EnemyQuenby", true},
    {34, "KwM::Enemy::EnemyOriwen", "KwM::Enemy::SEnemyOriwen", "EnemyOriwen", true},
    {35, "KwM::Enemy::EnemyPemmel", "KwM::Enemy::SEnemyPemmel", "EnemyPemmel", true},
    {36, "KwM::Enemy::EnemyDorvelle", "KwM::Enemy::SEnemyDorvelle", "EnemyDorvelle", true},
    {37, "KwM::Enemy::EnemySelvane", "KwM::Enemy::SEnemySelvane", "EnemySelvane", true},
    {38, "KwM::Enemy::ClientEnemyAmbrin", "KwM::Enemy::ServerEnemyAmbrin", "EnemySelvanesAmbrin", false},
    {39, "KwM::Enemy::EnemyVostrine", "KwM::Enemy::SEnemyVostrine", "EnemyVostrine", true},
    {40, "KwM::Enemy::EnemyTavel", "KwM::Enemy::SEnemyTavel", "EnemyTavel", true},
    {41, "KwM::Enemy::EnemyKestrin", "KwM::Enemy::SEnemyKestrin", "EnemyKestrin", true},
    {42, "KwM::Enemy::EnemyHalvessa", "KwM::Enemy::SEnemyHalvessa", "EnemyHalvessa", true},
    {43, "KwM::Enemy::EnemyZelphine", "KwM::Enemy::SEnemyZelphine", "EnemyZelphine", true},
    {44, "KwM::Enemy::EnemyBrontaric", "KwM::Enemy::SEnemyBrontaric", "EnemyBrontaric", true},
    {45, "KwM::Enemy::EnemyMagicCircle", "KwM::Enemy::SEnemyMagicCircle", "EnemyMagicCircle", true},
    {46, "KwM::Enemy::EnemyZombieFairy", "KwM::Enemy::SEnemyZombieFairy", "EnemyZombieFairy", false},
    {47, "KwM::Enemy::EnemyCorvaleDoll", "KwM::Enemy::SEnemyCorvaleDoll", "EnemyCorvaleDoll", true},
};

// Client-simulated bullets; every other bullet kind is mirrored by the generic rendered bullet.
inline constexpr KindRow kClientBulletKinds[] = {
    {10, "KwM::Player::PlayerQuenbyBulletSub1", nullptr, "PlayerQuenby_Bullet_Sub1", false},
    {12, "KwM::Player::PlayerQuenbyBulletSpell", nullptr, "PlayerQuenby_Bullet_Spell", false},
    {18, "KwM::Player::PlayerPemmelBulletSub1", nullptr, "PlayerPemmel_Bullet_Sub1", false},
    {25, "KwM::Player::PlayerFrimbleBulletSub1", nullptr, "PlayerFrimble_Bullet_Sub1", false},
    {26, "KwM::Player::PlayerFrimbleBulletSub2", nullptr, "PlayerFrimble_Bullet_Sub2", false},
    {27, "KwM::Player::PlayerFrimbleBulletSpell", nullptr, "PlayerFrimble_Bullet_Spell", false},
    {28, "KwM::Player::PlayerFrimbleChainningIce", nullptr, "PlayerFrimble_Bullet_ChainningIce", false},
    {30, "KwM::Player::ClientKestrinSub1ForInstance", nullptr, "PlayerKestrin_Bullet_Sub1", false},
    {31, "KwM::Player::ClientKestrinSub1ForCopy", nullptr, "PlayerKestrin_Bullet_Sub1", false},
    {57, "KwM::Player::PlayerZelphineBulletSub1", nullptr, "PlayerZelphine_Bullet_Sub1", false},
    {58, "KwM::Player::PlayerZelphineBulletSub2", nullptr, "PlayerZelphine_Bullet_Sub2", false},
    {59, "KwM::Player::PlayerZelphineBulletSpell", nullptr, "PlayerZelphine_Bullet_Spell", false},
    {61, "KwM::Player::PlayerAshveBulletSub1", nullptr, "PlayerAshve_Bullet_Sub1", false},
    {62, "KwM::Player::PlayerAshveBulletSub2", nullptr, "PlayerAshve_Bullet_Sub2", false},
    {105, "KwM::Enemy::EnemySuicideBomberBullet", nullptr, "EnemySuicideBomber_Bullet", false},
};

// Keyed by the object-effect type of the server's increment and decrement commands.
inline constexpr KindRow kClientAffecterKinds[] = {
    {1, "KwM::Game::CharactorIceAffecter", nullptr, "", false, "__Ice"},
    {2, "KwM::Game::CharactorStunAffecter", nullptr, "", false, "__Stun"},
    {3, "KwM::Trap::DebuffFloorAffecter", nullptr, "DebuffFloor", false, "__DebuffFloor"},
    {4, "KwM::Enemy::EnemyDunwickAffecter", nullptr, "", false, "__EnemyDunwick"},
    {5, "KwM::Enemy::EnemyTurnellAffecter", nullptr, "", false, "__EnemyTurnell"},
    {6, "KwM::Player::ClientDunwickAffecter", nullptr, "", false, "__PlayerDunwick"},
    {7, "KwM::Player::ClientSelvaneSub1Affecter", nullptr, "", false, "__PlayerSelvaneSub1"},
    {8, "KwM::Player::ClientSelvaneSpellAffecter", nullptr, "", false, "__PlayerSelvaneSpell"},
    {9, "KwM::Player::PlayerAshveSub2Affecter", nullptr, "", false, "__PlayerAshvelSub2"},
};

inline constexpr KindRow kItemKinds[] = {
    {0, "KwM::Game::ItemPowerUp", "KwM::Game::SItemPowerUp", "", true},
};
// clang-format on

// The enemy kinds whose arrival for the enemies opens the boss cut-in. Each has its portrait
// (battle/BossCutin.cpp) and its voice, an empty one for a boss that says nothing
// (model/client/VoiceNames.cpp), which the build checks against this list; the server classes
// raise the cut-in for exactly these, which a test holds them to.
inline constexpr uint8_t kCutinBossKinds[] = {21, 24, 25, 26, 27, 28, 29, 31, 32, 33,
                                              34, 35, 36, 37, 39, 40, 41, 42, 43, 44};

// Whether a table keyed by enemy kind names each cut-in boss once and no other kind, for a check
// when compiling.
template <class Rows>
consteval bool RowsAreTheCutinBosses(const Rows& rows)
{
    if (std::size(rows) != std::size(kCutinBossKinds)) return false;
    for (const uint8_t boss : kCutinBossKinds) {
        size_t found = 0;
        for (const auto& row : rows) found += row.kind == boss ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}

// Every kind of the family, in kind order.
std::span<const KindRow> KindTable(KindFamily family);
// The row of the kind, or nullptr when the family has no such kind.
const KindRow* FindKind(KindFamily family, uint8_t kind);

}  // namespace KwM::Game
