#pragma once

#include <cstdint>
#include <string>

namespace KwM::Game {

// One image layer of a conversation: image 0 fades out while image 1 fades in (at fade f, image 1
// shows with opacity f and image 0 with 1 - f). Previous values are those of the last fixed step,
// so the presentation can interpolate between steps.
struct ConversationLayer {
    std::u16string imageNames[2];
    uint8_t anchors[2] = {0, 6};
    float fadePrevious = 0.0f;
    float fadeCurrent = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float currentX = 0.0f;
    float currentY = 0.0f;
};

}  // namespace KwM::Game
