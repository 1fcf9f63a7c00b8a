// 50 texts of 8 characters that change every frame (HUD numbers): laying them out from the glyph
// cache against rendering each whole text again with SDL_ttf, as a core without a cache would.
// Both sides stop before the GPU, so the re-rendering side is even spared its texture uploads.
// Target: the glyph cache at least 10x faster.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/impl/FontData.h"
#include "engine/core/impl/Utf.h"

namespace {

using namespace eng::core;

const char* const kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kTexts = 50;

std::vector<uint8_t> FontBytes()
{
    std::ifstream in(kFont, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(int frame, int index)
{
    return std::to_string(10000000 + (frame * 7919 + index * 104729) % 90000000);
}

void BM_TextGlyphCache(benchmark::State& state)
{
    FontDescription description;
    description.fontFile = u"ipag.ttf";
    description.size = 20;
    description.outline = 2;
    auto font = FontData::Open(description, FontBytes(), kFont);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    std::vector<FontData::GlyphQuad> quads;
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
            quads.clear();
            font->Layout(ToUtf16(Text(frame, i)), WritingDirection::Horizontal, 0, quads);
            benchmark::DoNotOptimize(quads.data());
        }
        ++frame;
    }
    state.counters["texts_per_s"] = benchmark::Counter(static_cast<double>(kTexts) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TextRenderEachTime(benchmark::State& state)
{
    TTF_Init();
    const auto bytes = FontBytes();
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 20);
    TTF_Font* outline = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 20);
    if (font == nullptr || outline == nullptr) {
        state.SkipWithError("no font");
        return;
    }
    TTF_SetFontOutline(outline, 2);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
            const std::string text = Text(frame, i);
            for (TTF_Font* face : {outline, font}) {
                SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
                benchmark::DoNotOptimize(rgba->pixels);
                SDL_FreeSurface(rgba);
                SDL_FreeSurface(rendered);
            }
        }
        ++frame;
    }
    TTF_CloseFont(outline);
    TTF_CloseFont(font);
    state.counters["texts_per_s"] = benchmark::Counter(static_cast<double>(kTexts) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TextGlyphCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextRenderEachTime)->Unit(benchmark::kMicrosecond);

}  // namespace
