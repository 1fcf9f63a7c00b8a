/*
 * Spells a stage's route and chapter as three UTF-16 units: 'T' and 12 give "T12".
 */
#include "data/StageKey.h"

namespace StageKey {

std::u16string Text(char16_t route, int32_t chapter)
{
    if (route == 0) {
        return {};
    }
    // Two digits hold for chapters 0 to 99; 100 would give ':' and '0'.
    return {route, static_cast<char16_t>(u'0' + chapter / 10), static_cast<char16_t>(u'0' + chapter % 10)};
}

}  // namespace StageKey
