#pragma once

#include <cstdint>

namespace eng::core {

// OpenGL names belong to the context: resources free theirs through these, which do nothing
// unless the renderer that made the name still lives (otherwise the names went with it).
struct GpuDeleters {
    void (*texture)(uint32_t name) = nullptr;
    void (*program)(uint32_t name) = nullptr;
    uint32_t context = 0;  // the renderer whose names these free
};
void SetGpuDeleters(GpuDeleters deleters);
// Free `name` when it belongs to the living renderer `context`.
void DeleteTextureName(uint32_t name, uint32_t context);
void DeleteProgramName(uint32_t name, uint32_t context);

}  // namespace eng::core
