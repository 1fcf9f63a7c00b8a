#pragma once

#include <cstdint>

// Microseconds of a counter that runs at `frequency` ticks a second. The whole seconds and the
// remainder are converted apart, so that counter x 1 000 000 cannot overflow; the remainder's
// fraction of a microsecond is dropped. 0 for a frequency of 0.
uint64_t CounterToMicroseconds(uint64_t counter, uint64_t frequency);

// Monotonic microseconds from an arbitrary start: the clock of the battle's fixed steps and of the
// 60 Hz server thread. Any thread may call it.
uint64_t NowMicroseconds();
