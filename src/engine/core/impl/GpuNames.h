#pragma once

#include <cstdint>

namespace eng::core {

// OpenGL names belong to the context: resources free theirs through these, which do nothing
// unless the renderer that made the name still lives (otherwise the names went with it).
struct GpuDeleters {
    void (*texture)(uint32_t name) = nullptr;
    void (*program)(uint32_t name) = nullptr;
    // Reads a texture's pixels back (RGBA, rows top first).
    void (*read)(uint32_t name, uint8_t* pixels) = nullptr;
    uint32_t context = 0;  // the renderer whose names these free
};
void SetGpuDeleters(GpuDeleters deleters);
// Free `name` when it belongs to the living renderer `context`.
void DeleteTextureName(uint32_t name, uint32_t context);
void DeleteProgramName(uint32_t name, uint32_t context);
// Reads the pixels of `name` back; false when it does not belong to the living renderer `context`.
bool ReadTextureName(uint32_t name, uint32_t context, uint8_t* pixels);

}  // namespace eng::core
