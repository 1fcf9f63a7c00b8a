#pragma once

// Players of the local room service driven as a game drives them: each raises a 100-byte game
// event for the others 60 times a second, carrying the time it was raised, and the age of every
// arriving event raised during the drive is kept.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "RoomRequest.h"
#include "cloud/common/ValueObject.h"
#include "tools/roomserver/RawClient.h"

namespace bench {

using PlayerClock = std::chrono::steady_clock;

inline constexpr auto kGamePeriod = std::chrono::microseconds(16667);
inline constexpr auto kPlayerPass = std::chrono::milliseconds(1);
inline constexpr size_t kGameEventBytes = 100;
inline constexpr uint8_t kGameEvent = 1;

inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline int64_t Nanoseconds(PlayerClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// What one thread of players saw.
struct Driven {
    std::vector<double> latenciesMs;
    std::vector<double> gapsMs;
    int64_t raised = 0;
    double cpuSeconds = 0;
};

// The players, raised and read by the calling thread until `end`, a pass a millisecond.
inline Driven Drive(const std::vector<RoomServer::Testing::RawClient*>& players, PlayerClock::time_point end)
{
    using Cloud::Common::ValueObject;
    Driven driven;
    const double cpuStart = ThreadCpuSeconds();
    std::vector<PlayerClock::time_point> next(players.size());
    const auto start = PlayerClock::now();
    const int64_t startedAt = Nanoseconds(start);
    for (size_t i = 0; i < players.size(); ++i) {
        next[i] = start + kGamePeriod * static_cast<int>(i % 64) / 64;  // spread over the period
    }
    std::vector<unsigned char> content(kGameEventBytes, 0x5a);
    for (auto pass = PlayerClock::now(); pass < end;) {
        for (size_t i = 0; i < players.size(); ++i) {
            if (PlayerClock::now() >= next[i]) {
                const int64_t raisedAt = Nanoseconds(PlayerClock::now());
                std::memcpy(content.data(), &raisedAt, sizeof raisedAt);
                players[i]->send(Request(
                    253, {{244, ValueObject<unsigned char>(kGameEvent)},
                          {245, ValueObject<const unsigned char*>(content.data(), static_cast<int>(content.size()))}}));
                ++driven.raised;
                next[i] += kGamePeriod;
            }
            players[i]->service();
            while (const Cloud::Wire::EventData* event = players[i]->takeEvent(kGameEvent)) {
                const ValueObject<unsigned char*> received(event->getParameterForCode(245));
                int64_t raisedAt = 0;
                if (received.getDataAddress() != nullptr &&
                    received.getElementCount() == static_cast<int>(kGameEventBytes)) {
                    std::memcpy(&raisedAt, received.getDataAddress(), sizeof raisedAt);
                }
                // One raised before this drive began belongs to an earlier drive's figures.
                if (raisedAt >= startedAt) {
                    driven.latenciesMs.push_back(static_cast<double>(Nanoseconds(PlayerClock::now()) - raisedAt) *
                                                 1e-6);
                }
            }
            players[i]->forgetTaken();
            players[i]->events.clear();  // what else the room sends them is not kept
        }
        // Passes start a millisecond apart; one that ran over its millisecond is followed at once.
        std::this_thread::sleep_until(pass + kPlayerPass);
        const auto next = PlayerClock::now();
        driven.gapsMs.push_back(std::chrono::duration<double, std::milli>(next - pass).count());
        pass = next;
    }
    driven.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    return driven;
}

inline double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace bench
