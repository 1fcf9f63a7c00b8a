// The peer of a game screen on the same driver: the least a program does to show the same quads
// at 60 frames a second with SDL2 and an OpenGL 3.3 core context in a 960 x 540 window. It reads
// "quad BLEND TEXTURE X0 Y0 X1 Y1 X2 Y2 X3 Y3" lines (as playscript's "measure ... quads" prints
// them) from standard input, gives each texture number a 256 x 256 texture of its own, and draws
// the quads in their order with one glDrawArrays per run of one texture and blend, every frame.
// Arguments: the frames to draw. It prints one line as playscript's "measure" does: the processor
// time of all its threads as a share of a core, and each frame's time from its start to the end
// of its swap (the pacing's sleep left out).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BareGl.h"

namespace {

struct Vertex {
    float x, y, u, v;
};

struct Run {
    int texture = 0;
    int blend = 1;  // 0 opaque, 1 alpha blend, 2 additive
    GLint first = 0;
    GLsizei count = 0;
};

GLuint Link()
{
    return bare::LinkProgram(R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
out vec2 v_texCoord;
void main()
{
    gl_Position = vec4(a_position.x / 480.0 - 1.0, 1.0 - a_position.y / 270.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
})",
                             R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_texture;
out vec4 fragColor;
void main()
{
    fragColor = texture(u_texture, v_texCoord);
})");
}

GLuint MakeTexture(int seed)
{
    constexpr int kSide = 256;
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>((i * 2654435761u + static_cast<size_t>(seed) * 40503u) >> 7);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

void ApplyBlend(int blend)
{
    if (blend == 0) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, blend == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
    int textures = 0;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string tag;
        int blend = 1, texture = 0;
        float x[4], y[4];
        if (!(words >> tag >> blend >> texture >> x[0] >> y[0] >> x[1] >> y[1] >> x[2] >> y[2] >> x[3] >> y[3]) ||
            tag != "quad") {
            continue;
        }
        textures = std::max(textures, texture + 1);
        if (runs.empty() || runs.back().texture != texture || runs.back().blend != blend) {
            runs.push_back({texture, blend, static_cast<GLint>(vertices.size()), 0});
        }
        const Vertex corners[4] = {{x[0], y[0], 0, 0}, {x[1], y[1], 1, 0}, {x[2], y[2], 1, 1}, {x[3], y[3], 0, 1}};
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            vertices.push_back(corners[corner]);
        }
        runs.back().count += 6;
    }

    SDL_Window* window = bare::OpenWindow();
    if (window == nullptr) {
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const GLuint program = Link();
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    std::vector<GLuint> names;
    for (int t = 0; t < textures; ++t) {
        names.push_back(MakeTexture(t));
    }

    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
    std::vector<double> frameMs;
    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    auto due = wallStart;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        const auto start = Clock::now();
        glViewport(0, 0, 960, 540);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        for (const Run& run : runs) {
            ApplyBlend(run.blend);
            glBindTexture(GL_TEXTURE_2D, names[static_cast<size_t>(run.texture)]);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }
        SDL_GL_SwapWindow(window);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        due += kPeriod;
        std::this_thread::sleep_until(due);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    std::printf("measure bare frames=%d cpu_pct=%.1f frame_ms=%.2f p99_ms=%.2f max_ms=%.2f quads=%zu\n", frames,
                100 * (CpuSeconds() - cpuStart) / wall, Quantile(frameMs, 0.5), Quantile(frameMs, 0.99),
                Quantile(frameMs, 1.0), vertices.size() / 6);
    return 0;
}
