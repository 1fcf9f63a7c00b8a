#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KwM::Game::Common {

// The names of the files that the model asks the stage callback for. Stage ids and conversation
// names can come from a peer or a data file, so every name is checked to stay inside its folder of
// the packages before it becomes a path.
class DataFileNames {
public:
    // The route letter and the chapter in two digits ("F01" for route 'F', chapter 1); the
    // difficulty in the low byte is not part of it. Empty unless the route is a letter A-Z and the
    // chapter 0-99.
    static std::u16string StageKeyText(uint32_t stageId);

    // The stage file names tried in order: "Stage/Stage" + key + ".dat", then the "_Prop.dat" form.
    // Empty when the id has no valid key text.
    static std::vector<std::string> StageFiles(uint32_t stageId);

    // "Conversation/" + name + ".dat", or under "Conversation/ZHTW/" for the language setting 2.
    // Empty when the name is not a valid conversation name.
    static std::string ConversationFile(std::u16string_view name, int32_t language);

    // A conversation name is one file name: not empty, no folder separator, no "..", no NUL.
    static bool IsConversationName(std::u16string_view name);

    // An asset named by a script (image, music, sound): relative to the packages' root, with no
    // NUL, no leading separator and no ".." part. Folders inside the packages are allowed.
    static bool IsPackageRelative(std::u16string_view name);

    // The language setting that selects the Traditional Chinese scripts.
    static constexpr int32_t kTraditionalChinese = 2;
};

}  // namespace KwM::Game::Common
