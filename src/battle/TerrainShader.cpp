/*
 * Assembles GLSL source by concatenation: each layer up to the clamped count adds two sampler
 * declarations to one string and a blending statement to another, and the two are joined around
 * main(). Source takes its sampler names from TerrainName and DensityName, so changing either
 * function renames the uniforms in the shader too. No state is kept between calls.
 */
#include "battle/TerrainShader.h"

#include <algorithm>

namespace Kw::Game {
namespace {

std::u16string Number(int32_t value)
{
    std::u16string text;
    for (const char c : std::to_string(value)) {
        text += static_cast<char16_t>(c);
    }
    return text;
}

}  // namespace

std::u16string TerrainShader::TerrainName(int32_t layer)
{
    return u"g_terrain" + Number(layer);
}

std::u16string TerrainShader::DensityName(int32_t layer)
{
    return u"g_density" + Number(layer);
}

std::u16string TerrainShader::Source(int32_t layers)
{
    const int32_t count = std::clamp(layers, 0, kMaxLayers);
    std::u16string declarations = u"in vec2 v_texCoord;\nin vec4 v_color;\nout vec4 fragColor;\nuniform vec2 g_scale;\n";
    std::u16string body = u"    vec3 colour = vec3(0.0);\n    vec2 tiled = v_texCoord * g_scale;\n";
    for (int32_t k = 1; k <= count; ++k) {
        const std::u16string terrain = TerrainName(k);
        const std::u16string density = DensityName(k);
        declarations += u"uniform sampler2D " + terrain + u";\nuniform sampler2D " + density + u";\n";
        const std::u16string weight = u"texture(" + density + u", v_texCoord).r";
        const std::u16string picture = u"texture(" + terrain + u", tiled).rgb";
        // Layer 1 assigns instead of blending: at density 0.25 it leaves a quarter of its picture
        // over black. A second layer with d = 0.5 halves that and adds half of its own picture.
        body += k == 1 ? u"    colour = " + picture + u" * " + weight + u";\n"
                       : u"    { float d = " + weight + u"; colour = colour * (1.0 - d) + " + picture + u" * d; }\n";
    }
    return declarations + u"void main()\n{\n" + body + u"    fragColor = vec4(colour, 1.0);\n}\n";
}

}  // namespace Kw::Game
