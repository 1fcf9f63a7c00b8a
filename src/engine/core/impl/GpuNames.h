#pragma once

#include <cstdint>

namespace eng::core {

// OpenGL names belong to the context: resources free theirs through these, which do nothing
// while no renderer has a context (the names went with it).
struct GpuDeleters {
    void (*texture)(uint32_t name) = nullptr;
    void (*program)(uint32_t name) = nullptr;
};
void SetGpuDeleters(GpuDeleters deleters);
void DeleteTextureName(uint32_t name);
void DeleteProgramName(uint32_t name);

}  // namespace eng::core
