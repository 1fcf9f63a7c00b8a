#include "model/command/CommandWire.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace KwM::Game::Wire {

namespace {

constexpr float kOffset = 1024.0f;       // the lowest position that travels
constexpr float kStepsPerUnit = 8.0f;    // 1/8 model unit, or 1/8 degree
constexpr float kTopSteps = 65536.0f;    // the first step that no longer fits 16 bits
constexpr int32_t kStepsPerTurn = 360 * 8;
constexpr int32_t kZeroAngle = 9632;     // (0 + 180 + 1024) * 8: the direction (1, 0)

// A position outside the packable range means an object left the field; its record must still
// go out, so the value saturates, and the first case is reported for whoever debugs the world.
void ReportSaturated(float value)
{
    static std::atomic_flag reported;
    if (!reported.test_and_set()) {
        std::fprintf(stderr, "CommandWire.cpp: position %g cannot travel; sent as the nearest value that can\n",
                     static_cast<double>(value));
    }
}

bool ShiftedFits(float shifted)
{
    const float steps = shifted * kStepsPerUnit;
    return steps >= 0.0f && steps < kTopSteps;
}

uint16_t PackShifted(float shifted)
{
    const float steps = shifted * kStepsPerUnit;
    if (ShiftedFits(shifted)) {
        return static_cast<uint16_t>(static_cast<int32_t>(steps));  // truncated toward zero
    }
    ReportSaturated(shifted - kOffset);
    if (std::isnan(steps)) {
        return static_cast<uint16_t>(kOffset * kStepsPerUnit);  // position 0
    }
    return steps < 0.0f ? 0 : 0xffff;
}

}  // namespace

uint16_t PackCoord(float value)
{
    return PackShifted(value + kOffset);
}

float UnpackCoord(uint16_t packed)
{
    return static_cast<float>(packed) / kStepsPerUnit - kOffset;
}

bool CoordTravels(float value)
{
    return ShiftedFits(value + kOffset);
}

uint16_t PackAngle(float dx, float dy)
{
    if (std::isnan(dx) || std::isnan(dy)) {
        return kZeroAngle;
    }
    const float degrees = std::atan2(dy, dx) / std::numbers::pi_v<float> * 180.0f + 180.0f;
    return PackShifted(degrees + kOffset);
}

Direction UnpackAngle(uint16_t packed)
{
    // Reduced to [-180, 180) degrees before the sine and cosine, so that every value naming the
    // same direction (180 and -180 degrees among them) yields the same vector, and that vector
    // packs again to one value (for (-1, 0): 360 degrees, as the direction packs when sent).
    int32_t steps = (static_cast<int32_t>(packed) - kZeroAngle) % kStepsPerTurn;
    if (steps >= kStepsPerTurn / 2) {
        steps -= kStepsPerTurn;
    } else if (steps < -kStepsPerTurn / 2) {
        steps += kStepsPerTurn;
    }
    const float radians = static_cast<float>(steps) / kStepsPerUnit * std::numbers::pi_v<float> / 180.0f;
    return {std::cos(radians), std::sin(radians)};
}

}  // namespace KwM::Game::Wire
