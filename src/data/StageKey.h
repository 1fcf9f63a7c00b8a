#pragma once

#include <cstdint>
#include <string>

// A stage id is (route letter << 16) | (chapter << 8) | difficulty; its key text names the stage's
// files and texts: the route letter and the chapter in two digits ("F05"). The difficulty is not
// part of it, so all four difficulties of a chapter share one file and one set of texts.
namespace StageKey {

constexpr uint32_t Make(char16_t route, int32_t chapter, int32_t difficulty)
{
    return (static_cast<uint32_t>(route) << 16) | (static_cast<uint32_t>(chapter & 0xff) << 8) |
           static_cast<uint32_t>(difficulty & 0xff);
}

constexpr char16_t Route(uint32_t stageId) { return static_cast<char16_t>(stageId >> 16); }
constexpr int32_t Chapter(uint32_t stageId) { return static_cast<int32_t>((stageId >> 8) & 0xff); }
constexpr int32_t Difficulty(uint32_t stageId) { return static_cast<int32_t>(stageId & 0xff); }

// A stage of the game: route 'F' or 'T', a chapter its two-digit key text can name, one of the
// four difficulties.
constexpr bool IsStage(uint32_t stageId)
{
    const uint32_t route = stageId >> 16;
    return (route == u'F' || route == u'T') && Chapter(stageId) >= 1 && Chapter(stageId) <= 99 &&
           Difficulty(stageId) <= 3;
}

// The route letter, then '0' + chapter / 10 and '0' + chapter % 10; a route letter of 0 gives the
// empty text.
std::u16string Text(char16_t route, int32_t chapter);
inline std::u16string Text(uint32_t stageId) { return Text(Route(stageId), Chapter(stageId)); }

}  // namespace StageKey
