/*
 * Builds the battle menu's help line for one heroine: a text, plus whether the action it names is
 * possible now. It reads the selected slot, the pointed trap, the placement prototype, the gauge,
 * MP and cool-downs and changes none of them. The first case that fits answers: a recent placement
 * or sale, the sale slot, a trap slot, then an armed skill on the attack slot. Any other state
 * gives an empty, enabled text.
 */
#include <string>

#include "base/TextConversion.h"
#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/rules/PlacementRule.h"

namespace KwM::Game {
namespace {

constexpr int32_t kStepsPerSecond = 60;

struct Prompts {
    const char16_t* attack;
    const char16_t* place;
    const char16_t* skills[3];  // Sub1, Sub2, Spell
};
constexpr Prompts kKeyboard{u"左クリック：", u"左クリック : ", {u"Q : ", u"E : ", u"Shift : "}};
constexpr Prompts kGamepad{u"R1：", u"R1 : ", {u"十字キー左 : ", u"十字キー右 : ", u"十字キー下 : "}};

constexpr const char16_t* kSkillReady[3] = {u"Menu_Battle_Spell1", u"Menu_Battle_Spell2", u"Menu_Battle_LastSpell"};

std::u16string Text(std::u16string_view key) { return TextTable::Instance().Get(key); }

Player::MenuText Disabled(std::u16string text) { return {std::move(text), false}; }

}  // namespace

Player::MenuText Player::GetSpellMenuText() const
{
    World* world = GetWorld();
    if (world == nullptr) return {};
    const Prompts& prompts = world->gamepadPrompt == 1 ? kGamepad : kKeyboard;
    // doneTextKey_ is read only while doneSteps_ is above 0, so it must point to a key for as long
    // as that count runs.
    if (doneSteps_ > 0 && menuSlot >= 1 && menuSlot <= kMenuSell) return {Text(doneTextKey_)};
    if (menuSlot == kMenuSell) {
        if (!pointedTrap) return Disabled(Text(u"Menu_Battle_TrySell"));
        const std::u16string value = RTS::AStringFromCString(std::to_string(pointedTrap->GetSellValue()).c_str());
        return {prompts.attack + RTS::ReplaceAll(Text(u"Menu_Battle_Sell"), u"#", value)};
    }
    if (menuSlot >= 1 && menuSlot <= World::kTrapSlots) {
        if (!placementPrototype) return Disabled(Text(u"Menu_Battle_TryPutOnFloor"));
        const Trap& trap = *placementPrototype;
        const Rules::Placement verdict = world->JudgePlacement(trap, trap.x, trap.z);
        if (verdict == Rules::Placement::kAllowed) return {prompts.place + Text(u"Menu_Battle_PutTrap")};
        if (verdict == Rules::Placement::kLacksMoney) return Disabled(Text(u"Menu_Battle_Lack_Currency"));
        if (verdict == Rules::Placement::kTrapThere) return Disabled(Text(u"Menu_Battle_TrapThere"));
        // A tower is only ever sent to the walls.
        if (trap.tower) return Disabled(Text(u"Menu_Battle_TryPutOnOut"));
        // Only floor-side traps get here, since a tower has returned above whatever its remaining
        // verdict was.
        if (verdict == Rules::Placement::kNearEntrance) return Disabled(u"敵の出現地点から遠い位置に設置しよう");
        if (verdict == Rules::Placement::kNearGoal) return Disabled(u"魔法陣から遠い位置に設置しよう");
        return Disabled(Text(u"Menu_Battle_TryPutOnFloor"));
    }
    if (menuSlot != kMenuAttack || selectedSkill < 1 || selectedSkill >= kSkillSlots) return {};
    const auto slot = static_cast<size_t>(selectedSkill);
    // The spell is paid from the gauge, Sub1 and Sub2 from MP. The cost is judged before the
    // cool-down, so a skill short of both shows the lack.
    if (selectedSkill == 3 ? spellGauge < kSpellCost : mp < skills[slot].mp) {
        return Disabled(Text(selectedSkill == 3 ? u"Menu_Battle_Lack_Gage" : u"Menu_Battle_Lack_MP"));
    }
    if (coolDowns[slot] > 0) {
        // Whole seconds, rounded down: 150 steps left show 2.
        const std::u16string seconds = RTS::AStringFromCString(std::to_string(coolDowns[slot] / kStepsPerSecond).c_str());
        return Disabled(RTS::ReplaceAll(Text(u"Menu_Battle_Spell_Next"), u"#", seconds));
    }
    // selectedSkill is 1 to 3 here, so slot - 1 stays within the three-entry tables.
    return {prompts.skills[slot - 1] + Text(kSkillReady[slot - 1])};
}

}  // namespace KwM::Game
