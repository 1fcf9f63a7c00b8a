#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace KwM::Game::Common {

// The two loaders through which the model reaches stage and conversation files: the model never
// opens files itself. The shell makes the one callback of the process at start-up; sessions and
// client worlds keep copies of the shared reference. Main thread only.
struct StageCallback {
    // Fills `bytes` with the stage file of the stage id and returns true; false (bytes untouched)
    // when the id names no stage file.
    using StageLoader = std::function<bool(std::vector<uint8_t>& bytes, uint32_t stageId)>;
    // Fills `bytes` with the conversation script of that name and returns true; false (bytes
    // untouched) when there is no such script.
    using ConversationLoader = std::function<bool(std::vector<uint8_t>& bytes, std::u16string_view name)>;

    StageLoader loadStage;
    ConversationLoader loadConversation;

    // The callback of the process: empty until start-up installs it.
    static std::shared_ptr<StageCallback> Current();
    static void SetCurrent(std::shared_ptr<StageCallback> callback);
};

}  // namespace KwM::Game::Common
