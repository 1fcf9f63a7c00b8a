#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "ViewTestSupport.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

using AffecterViewTableTest = EngineFixture;

// Codes come from the host: every byte gives the look of its code or none.
TEST_F(AffecterViewTableTest, EveryCodeGivesItsLookOrNone)
{
    const std::map<int, std::pair<std::u16string, std::u16string>> looks = {
        {1, {u"Effect/UNIT_ICE.efk", u""}},
        {5, {u"Effect/UNIT_STUN.efk", u""}},
        {6, {u"Effect/UNIT_MIDDLE_BOSS.efk", u""}},
        {7, {u"Effect/UNIT_POISON.efk", u""}},
        {8, {u"Effect/UNIT_FIRE.efk", u""}},
        {9, {u"Effect/UNIT_BETRAY.efk", u""}},
        {10, {u"Effect/UNIT_SLOW.efk", u""}},
        {11, {u"Effect/TRAP_STUN.efk", u""}},
        {16, {u"Effect/LIGHT_ARMOR_CHARGE.efk", u"SoundEffect/GameBasic/CommonSpell_Attack.wav"}},
        {17, {u"Effect/HEAVY_ARMOR_BARRIER.efk", u""}},
    };
    for (int code = 0; code <= 255; ++code) {
        const auto view = CreateAffecterView(static_cast<uint8_t>(code));
        const auto look = looks.find(code);
        if (look == looks.end()) {
            EXPECT_EQ(view, nullptr) << code;
            continue;
        }
        ASSERT_NE(view, nullptr) << code;
        EXPECT_EQ(view->GetPath(), look->second.first) << code;
        EXPECT_EQ(view->GetSound(), look->second.second) << code;
        EXPECT_FALSE(view->ground) << code;
    }
}

// A look lasts as long as its status: the demo effects loop until their owner stops them.
TEST_F(AffecterViewTableTest, LooksPlayOnUntilStopped)
{
    std::vector<std::shared_ptr<Effect>> looks;
    for (int code = 0; code <= 255; ++code) {
        if (auto look = CreateAffecterView(static_cast<uint8_t>(code))) {
            field->AddObject(look);
            looks.push_back(std::move(look));
        }
    }
    Frame(200);
    for (const auto& look : looks) {
        EXPECT_EQ(look->GetLayer(), field) << std::string(look->GetPath().begin(), look->GetPath().end());
        look->stopRequested = true;
    }
    Frame(120);
    EXPECT_TRUE(Effects().empty());
}

}  // namespace
}  // namespace Kw::Game::Test
