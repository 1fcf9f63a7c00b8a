#pragma once

#include <cstdint>
#include <string>

namespace Kw::Game {

// The pixel shader (GLSL) that blends the terrain layers of a field: with no layer the ground is
// opaque black; otherwise it starts as terrain 1 weighed by density 1, and each further layer k is
// blended over it by its own density: colour (1 - dk) + terrain k dk. Terrain pictures tile by the
// uniform g_scale (once every 8 tiles); density masks stretch once over the field.
class TerrainShader {
public:
    static constexpr int32_t kMaxLayers = 4;

    // The source for `layers` terrain layers; more than kMaxLayers take the kMaxLayers shader.
    static std::u16string Source(int32_t layers);
    // The sampler names of layer k (from 1): "g_terrain" + k and "g_density" + k.
    static std::u16string TerrainName(int32_t layer);
    static std::u16string DensityName(int32_t layer);
    static constexpr const char16_t* kScaleName = u"g_scale";
};

}  // namespace Kw::Game
