/*
 * Runs every possible status code byte through CreateAffecterView and checks the effect views that
 * come back. One test compares each view's path, sound and ground flag with a list of expected
 * looks, and a code absent from that list must give no view. The other puts all the looks on the
 * field together, lets them play, then asks each to stop and waits for the field to empty.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ViewTestSupport.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

using AffecterViewTableTest = EngineFixture;

// Codes come from the host: every byte gives the look of its code or none.
TEST_F(AffecterViewTableTest, EveryCodeGivesItsLookOrNone)
{
    // A row with only two values expects no ground flag, so code 16 has a sound but must not be a
    // ground look.
    struct Look {
        std::u16string effect;
        std::u16string sound;
        bool ground = false;
    };
    constexpr char16_t kCommonSpell[] = u"SoundEffect/GameBasic/CommonSpell_Attack.wav";
    // Codes 0, 14, 15 and 18 to 255 are left out on purpose: the loop below takes a missing key to
    // mean that the factory returns null.
    const std::map<int, Look> looks = {
        {1, {u"Effect/UNIT_ICE.efk", u""}},
        {2, {u"Effect/TRESSILY_AURA_RED.efk", kCommonSpell, true}},
        {3, {u"Effect/TRESSILY_AURA_BLUE.efk", kCommonSpell, true}},
        {4, {u"Effect/TRESSILY_AURA_YELLOW.efk", kCommonSpell, true}},
        {5, {u"Effect/UNIT_STUN.efk", u""}},
        {6, {u"Effect/UNIT_MIDDLE_BOSS.efk", u""}},
        {7, {u"Effect/UNIT_POISON.efk", u""}},
        {8, {u"Effect/UNIT_FIRE.efk", u""}},
        {9, {u"Effect/UNIT_BETRAY.efk", u""}},
        {10, {u"Effect/UNIT_SLOW.efk", u""}},
        {11, {u"Effect/TRAP_STUN.efk", u""}},
        {12, {u"Effect/SELVANE_ATTACK_SPELL.efk", u""}},
        {13, {u"Effect/ASHVEL_ATTACK_SUB2.efk", u"SoundEffect/GameBasic/FireLong_Attack.wav", true}},
        {16, {u"Effect/LIGHT_ARMOR_CHARGE.efk", kCommonSpell}},
        {17, {u"Effect/HEAVY_ARMOR_BARRIER.efk", u""}},
    };
    // The counter is an int because a uint8_t wraps from 255 to 0 and the loop would never end.
    for (int code = 0; code <= 255; ++code) {
        const auto view = CreateAffecterView(static_cast<uint8_t>(code));
        const auto look = looks.find(code);
        if (look == looks.end()) {
            EXPECT_EQ(view, nullptr) << code;
            continue;
        }
        // The next lines dereference the view, so a missing look has to end the test here.
        ASSERT_NE(view, nullptr) << code;
        EXPECT_EQ(view->GetPath(), look->second.effect) << code;
        EXPECT_EQ(view->GetSound(), look->second.sound) << code;
        EXPECT_EQ(view->ground, look->second.ground) << code;
    }
}

// A look lasts as long as its status: the demo effects loop until their owner stops them.
TEST_F(AffecterViewTableTest, LooksPlayOnUntilStopped)
{
    std::vector<std::shared_ptr<Effect>> looks;
    for (int code = 0; code <= 255; ++code) {
        if (auto look = CreateAffecterView(static_cast<uint8_t>(code))) {
            field->AddObject(look);
            // The field gets its pointer first; once moved into the list, the local one is null.
            looks.push_back(std::move(look));
        }
    }
    // With no looks at all, the loops below would check nothing and the test would still pass.
    ASSERT_FALSE(looks.empty()) << "no status code has a look";
    Frame(200);
    for (const auto& look : looks) {
        EXPECT_EQ(look->GetLayer(), field) << std::string(look->GetPath().begin(), look->GetPath().end());
        look->stopRequested = true;
    }
    // Stopping is a request: a look may need some frames to fade, and 120 must be enough for the
    // slowest.
    Frame(120);
    EXPECT_TRUE(Effects().empty());
}

}  // namespace
}  // namespace Kw::Game::Test
