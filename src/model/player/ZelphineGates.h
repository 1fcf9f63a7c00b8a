#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// The rules of Zelphine's gates, which run alike on the server and, for the local picture, on
// every client: each world passes its own gates (those of one heroine, oldest first) and objects.
namespace KwM::Player {

struct GateState {
    static constexpr int32_t kUnnumbered = -10;
    static constexpr int32_t kMaxGates = 3;
    static constexpr int32_t kWarpPause = 60;  // frames of the heroine between two warps

    int32_t index = kUnnumbered;  // 0 the oldest standing gate
    int32_t lastWarp = -1;        // the heroine's frame count at the last warp
};

template <class A, class B>
float Distance3(const A& a, const B& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Numbers the gates 0 (the oldest) up; beyond three, the oldest go (`remove`). Every gate numbers
// the list afresh at each update, so that a client whose copy of the oldest gate has already gone
// with the server's records still counts the rest right.
template <class Gate, class Remove>
void NumberGates(std::vector<Gate*>& gates, Remove remove)
{
    while (gates.size() > static_cast<size_t>(GateState::kMaxGates)) {
        remove(*gates.front());
        gates.erase(gates.begin());
    }
    for (size_t index = 0; index < gates.size(); ++index) gates[index]->gate.index = static_cast<int32_t>(index);
}

// A heroine within the gate's reach, not warped in the last 60 of her frames, goes to the next
// gate (from the newest back to the oldest) when her world's door puts her there (`put`: false for
// a gate over a pit, in a wall or with someone on it, and she stays); the gates then all remember
// when.
template <class Gate, class Heroine, class Put>
void WarpThrough(const Gate& gate, const std::vector<Gate*>& gates, Heroine& heroine, float reach, Put&& put)
{
    if (gate.gate.lastWarp + GateState::kWarpPause >= heroine.age || Distance3(heroine, gate) > reach) return;
    const int32_t target = !gates.empty() && gates.back() == &gate ? 0 : gate.gate.index + 1;
    for (const Gate* next : gates) {
        if (next->gate.index != target) continue;
        if (!put(heroine, next->x, next->z)) return;
        for (Gate* each : gates) each->gate.lastWarp = heroine.age;
        return;
    }
}

// The gate each of `gates` throws the enemies near it to: the next one, the newest to the oldest.
template <class Gate>
const Gate& NextGate(const std::vector<Gate*>& gates, size_t index)
{
    return *gates[(index + 1) % gates.size()];
}

}  // namespace KwM::Player
