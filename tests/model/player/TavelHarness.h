#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/player/PlayerTavel.h"
#include "model/testing/KindHarness.h"

// Tavel through the kind harness, on the demo data with the values her tests count on pinned: no
// regeneration, a straight three-shot burst, and skill fields that reach the spot ahead of her.
namespace KwM::Game::Testing {

inline std::vector<std::pair<std::u16string, float>> TavelValues()
{
    return {
        {u"PlayerTavel_MP", 100.0f},  {u"PlayerTavel_MP_Repair", 0.0f}, {u"PlayerTavel_HP_Repair", 0.0f},
        // The normal burst: three shots, ten steps apart.
        {u"PlayerTavel_Bullet_Attack", 10.5f}, {u"PlayerTavel_Bullet_AttackSpeed", 10.0f},
        {u"PlayerTavel_Bullet_Count", 3.0f}, {u"PlayerTavel_Bullet_Angle", 0.0f}, {u"PlayerTavel_Bullet_Speed", 4.0f},
        {u"PlayerTavel_Bullet_ExistingTime", 40.0f}, {u"PlayerTavel_Bullet_CoolTime", 45.0f},
        {u"PlayerTavel_Bullet_DelayTime", 2.0f}, {u"PlayerTavel_Bullet_Radius", 12.0f},
        {u"PlayerTavel_Bullet_DistanceForward", 32.0f},
        // Sub1: a 64 x 96 field centred 64 ahead.
        {u"PlayerTavel_Bullet_Sub1_Attack", 12.5f}, {u"PlayerTavel_Bullet_Sub1_ExistingTime", 60.0f},
        {u"PlayerTavel_Bullet_Sub1_CoolTime", 30.0f}, {u"PlayerTavel_Bullet_Sub1_MP", 20.0f},
        {u"PlayerTavel_Bullet_Sub1_Width", 64.0f}, {u"PlayerTavel_Bullet_Sub1_Height", 96.0f},
        {u"PlayerTavel_Bullet_Sub1_DistanceForward", 64.0f}, {u"PlayerTavel_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        // Sub2: a circle of radius 48, 64 ahead.
        {u"PlayerTavel_Bullet_Sub2_ExistingTime", 50.0f}, {u"PlayerTavel_Bullet_Sub2_Radius", 48.0f},
        {u"PlayerTavel_Bullet_Sub2_MP", 30.0f}, {u"PlayerTavel_Bullet_Sub2_CoolTime", 120.0f},
        {u"PlayerTavel_Bullet_Sub2_DistanceForward", 64.0f},
        // The Spell: a circle of radius 64, 64 ahead.
        {u"PlayerTavel_Bullet_Spell_Attack", 40.9f}, {u"PlayerTavel_Bullet_Spell_ExistingTime", 30.0f},
        {u"PlayerTavel_Bullet_Spell_Radius", 64.0f}, {u"PlayerTavel_Bullet_Spell_CoolTime", 300.0f},
        {u"PlayerTavel_Bullet_Spell_DistanceForward", 64.0f},
    };
}

// Where the tests stand: Tavel facing east, and the spot her skills are centred on.
constexpr float kTavelX = 160.0f;
constexpr float kTavelZ = 192.0f;
constexpr float kAheadX = kTavelX + 64.0f;

// A harness of Tavel for every player, each standing at kTavelX facing east (player p one
// 96-unit row up from player 0), with the skills' spot ahead of player 0 clear.
inline KindHarness::Setup TavelSetup(int32_t players = 1)
{
    KindHarness::Setup setup;
    setup.heroines.assign(static_cast<size_t>(players), KwM::Player::PlayerTavel::kKind);
    setup.dataDirectory = KW_DEMO_DATA_DIR;
    setup.parameters = TavelValues();
    return setup;
}

inline void PlaceTavels(KindHarness& game, int32_t players = 1)
{
    for (int32_t player = 0; player < players; ++player) {
        game.PlaceHeroine(player, kTavelX, kTavelZ - 96.0f * static_cast<float>(player), 1.0f, 0.0f);
    }
}

}  // namespace KwM::Game::Testing
