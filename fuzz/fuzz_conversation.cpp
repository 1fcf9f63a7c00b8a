// Loads any bytes as a conversation script and plays it: the first byte chooses how the player
// confirms and fast-forwards. Layers stay within the cap, so drawing never lists more images than
// two per layer, and playing never reads past a message.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/conversation/Conversation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t pattern = data[0];
    KwM::Game::Conversation conversation;
    if (!conversation.LoadScript(std::vector<uint8_t>(data + 1, data + size))) {
        if (conversation.IsWaiting() || conversation.GetLoadError().empty()) {
            std::abort();
        }
        return 0;
    }
    for (int update = 0; update < 1000 && conversation.IsWaiting(); ++update) {
        const bool advance = (pattern >> (update % 8)) & 1;
        const bool fast = (pattern & 0x81) == 0x81;
        conversation.Update(advance, fast);
        if (update % 3 == 0) {
            conversation.StorePreviousValues();
        }
        KwM::Game::ConversationView view;
        conversation.Draw(view);
        if (view.images.size() > 2 * (KwM::Game::kMaxConversationLayer + 1)) {
            std::abort();
        }
    }
    return 0;
}
