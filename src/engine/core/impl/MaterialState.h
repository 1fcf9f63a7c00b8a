#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/impl/TextureData.h"

namespace eng::core {

// A shader's source and, once the OpenGL renderer compiled it, its program.
struct ShaderData {
    explicit ShaderData(std::string source) : source(std::move(source)) {}
    ~ShaderData();
    ShaderData(const ShaderData&) = delete;
    ShaderData& operator=(const ShaderData&) = delete;

    std::string source;  // the fragment shader, version line included
    uint32_t program = 0;
    uint32_t glContext = 0;  // the renderer that made the program
    bool failed = false;
    std::unordered_map<std::string, int32_t> locations;
};

// A material's inputs at one moment: a draw keeps its own copy.
struct MaterialState {
    struct TextureSlot {
        std::string name;
        std::shared_ptr<TextureData> texture;
        TextureFilterType filter = TextureFilterType::Linear;
        TextureWrapType wrap = TextureWrapType::Repeat;
    };
    std::shared_ptr<ShaderData> shader;
    std::vector<TextureSlot> textures;
    std::vector<std::pair<std::string, Vector2DF>> vectors;

    TextureSlot& Slot(const std::string& name);
};

}  // namespace eng::core
