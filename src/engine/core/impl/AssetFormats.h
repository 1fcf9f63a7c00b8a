#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/BinaryWriter.h"
#include "engine/core/Types.h"

// Our own asset formats (described in docs/formats.md). Each has a Read that refuses anything
// malformed (nullopt) and a Write used by the demo data generator, so the two cannot drift.

namespace eng::core {

// ".aff": which TrueType file, at which pixel size, in which colour, with which outline.
struct FontDescription {
    std::u16string fontFile;  // path in the packages
    int32_t size = 16;        // pixels, 1-256
    Color color;
    int32_t outline = 0;      // pixels, 0-16
    Color outlineColor{0, 0, 0, 255};

    static std::optional<FontDescription> Read(const std::vector<uint8_t>& bytes);
    void Write(RTS::BinaryWriter& writer) const;
};

// One element of an ".aip" layout package.
struct ImageElement {
    std::u16string name;
    RectI area;
    int32_t kind = 0;     // 0 picture, 1 button face
    int32_t subKind = 0;  // button faces: 1 normal, 3 selected
    std::vector<uint8_t> picture;  // PNG bytes; empty when the element has no picture
};

struct ImagePackageDescription {
    std::vector<ImageElement> elements;

    static std::optional<ImagePackageDescription> Read(const std::vector<uint8_t>& bytes);
    void Write(RTS::BinaryWriter& writer) const;
};

// ".efk": one emitter of sprite particles. A plain sprite animation is one particle that does not
// move and runs through the frames of its sheet.
struct EffectDescription {
    std::u16string texture;   // path in the packages; "" draws coloured squares
    bool looping = false;     // emit until stopped
    int32_t emitFrames = 1;   // frames the emitter runs when not looping (1-36000)
    int32_t perEmission = 1;  // particles per emission (1-256)
    int32_t interval = 1;     // frames between emissions (1-36000)
    int32_t life = 30;        // frames a particle lives (1-36000)
    float speedMin = 0, speedMax = 0;  // pixels per frame
    float angleMin = 0, angleMax = 360;  // direction of emission, degrees clockwise from +x
    float gravity = 0;        // pixels per frame per frame, downwards
    float size = 32;          // side of a particle at scale 1, pixels
    float startScale = 1, endScale = 1;
    Color startColor, endColor;
    AlphaBlend blend = AlphaBlend::Blend;
    int32_t columns = 1, rows = 1, frames = 1;  // sprite sheet; frames run over the life

    static std::optional<EffectDescription> Read(const std::vector<uint8_t>& bytes);
    void Write(RTS::BinaryWriter& writer) const;
};

}  // namespace eng::core
