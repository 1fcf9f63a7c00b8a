#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Types.h"

namespace eng::core {

// What one draw of the last drawn frame asked for, as tests see it.
struct DrawRecord {
    enum class Kind : int32_t { Sprite, Text, Triangle, Material, Particle };
    Kind kind = Kind::Sprite;
    int32_t layer = 0;  // index of the layer in the scene's drawing order
    int32_t priority = 0;
    AlphaBlend blend = AlphaBlend::Blend;
    std::string texture;  // path of the texture ("" when none or made empty)
    std::u16string text;  // texts only
    std::array<Vector2DF, 4> positions{};  // corners (texts: of the box the font measures; triangles: 3)
    std::array<Color, 4> colors{};
    // Material draws: the textures bound by sampler name (texture paths) and the float pairs.
    std::vector<std::pair<std::string, std::string>> materialTextures;
    std::vector<std::pair<std::string, Vector2DF>> materialVectors;
};

// One run of quads the renderer sent the driver in the last shown frame, as a plain loop would draw
// them again: the driver's texture (a material's first), blend and filter, the camera they were
// drawn through, and where their vertices lie in GetDrawnVertices (four a quad).
struct DrawnRun {
    uint32_t texture = 0;
    AlphaBlend blend = AlphaBlend::Blend;
    bool linear = true;
    RectI source{};       // the part of the layer the camera shows, in the layer's pixels
    RectI destination{};  // where that shows in the window's picture
    int32_t firstVertex = 0;
    int32_t quads = 0;
};

// A corner of a drawn quad: in the layer's pixels, and in the driver's texture (atlas place applied).
struct DrawnVertex {
    Vector2DF position;
    Vector2DF uv;
    Color color;
};

// A scene change drawn by the core in the last drawn frame.
struct TransitionRecord {
    bool hasPrevious = false;
    bool hasNext = false;
    uint8_t previousAlpha = 0;
    uint8_t nextAlpha = 0;
};

struct SoundRecord {
    enum class Kind : int32_t { Play, Stop, FadeOut, Volume };
    Kind kind = Kind::Play;
    int32_t id = -1;
    std::string path;  // Play only
    float value = 0;   // FadeOut seconds, Volume volume
};

// The core's test hooks: what was drawn and played, and input fed as if it came from the devices.
// Available in every mode; a headless core has no window and no audio device.
class Recorder {
public:
    // The draws of the last drawn frame, in drawing order (cameras not applied).
    virtual const std::vector<DrawRecord>& GetDraws() const = 0;
    virtual const std::vector<TransitionRecord>& GetTransitions() const = 0;
    // The draw calls the renderer made for the last shown frame (none without a window).
    virtual int32_t GetDrawCalls() const = 0;
    // What the renderer sent the driver for the last shown frame, kept only while asked for, since
    // it copies every quad (nothing without a window).
    virtual void SetRecordingRuns(bool recording) = 0;
    virtual const std::vector<DrawnRun>& GetDrawnRuns() const = 0;
    virtual const std::vector<DrawnVertex>& GetDrawnVertices() const = 0;
    // Every sound call since the last clear.
    virtual const std::vector<SoundRecord>& GetSounds() const = 0;
    virtual void ClearSounds() = 0;

    // Input, taken into account at the next message pump.
    virtual void SetKey(Keys key, bool down) = 0;
    virtual void SetMouseButton(int32_t button, bool down) = 0;  // 0 left, 1 right, 2 middle
    virtual void SetMousePosition(Vector2DF position) = 0;
    virtual void SetJoystickConnected(bool connected) = 0;
    virtual void SetJoystickButton(int32_t index, bool down) = 0;
    virtual void SetJoystickAxis(int32_t index, float value) = 0;

    // The duration the core reports for every frame from now on, with a window too, whose frames
    // otherwise report the time they took (the headless core's report 1/60 s unless set).
    virtual void SetFrameDuration(float seconds) = 0;
    // With a window, a frame that brings the driver no new texture is shown only every `frames`
    // frames (1 unless set), for runs that look at what the window holds rather than at it; with 0
    // no frame is, for a window that nobody watches (a capture still draws its frame).
    virtual void SetFramesPerShow(int32_t frames) = 0;

protected:
    virtual ~Recorder() = default;
};

}  // namespace eng::core
