/*
 * Turns stage ids and script names into paths inside the packages, or judges whether a name may
 * become one. A refused id or name gives an empty result instead of an error, so callers have to
 * test for it. Stage paths are built on the checked key text, and conversation paths only after
 * the name check.
 */
#include "model/common/DataFileNames.h"

#include "base/TextConversion.h"
#include "data/StageKey.h"

namespace KwM::Game::Common {

namespace {

bool IsSeparator(char16_t unit)
{
    return unit == u'/' || unit == u'\\';
}

}  // namespace

std::u16string DataFileNames::StageKeyText(uint32_t stageId)
{
    // The route takes all 16 high bits, so a value above 'Z' is no letter even where its low
    // byte would be one.
    const uint32_t route = stageId >> 16;
    const int32_t chapter = StageKey::Chapter(stageId);
    if (route < u'A' || route > u'Z' || chapter > 99) {
        return {};
    }
    return StageKey::Text(stageId);
}

std::vector<std::string> DataFileNames::StageFiles(uint32_t stageId)
{
    const std::u16string key = StageKeyText(stageId);
    if (key.empty()) {
        return {};
    }
    const std::string stem = "Stage/Stage" + RTS::Utf16ToUtf8String(key);
    return {stem + ".dat", stem + "_Prop.dat"};
}

std::string DataFileNames::ConversationFile(std::u16string_view name, int32_t language)
{
    if (!IsConversationName(name)) {
        return {};
    }
    const char* folder = language == kTraditionalChinese ? "Conversation/ZHTW/" : "Conversation/";
    return folder + RTS::Utf16ToUtf8String(name) + ".dat";
}

bool DataFileNames::IsConversationName(std::u16string_view name)
{
    // Two dots are refused anywhere, so "a..b" fails here although IsPackageRelative accepts it.
    if (name.empty() || name.find(u"..") != std::u16string_view::npos) {
        return false;
    }
    for (const char16_t unit : name) {
        if (unit == 0 || IsSeparator(unit)) {
            return false;
        }
    }
    return true;
}

bool DataFileNames::IsPackageRelative(std::u16string_view name)
{
    if (name.find(u'\0') != std::u16string_view::npos || (!name.empty() && IsSeparator(name.front()))) {
        return false;
    }
    size_t start = 0;
    // Checks one part per pass: "a/../b" yields "a", then "..", and is refused. With <=, an empty
    // name or a trailing separator gives one last empty part, which passes; substr allows a start
    // equal to the size.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        if (name.substr(start, end - start) == u"..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace KwM::Game::Common
