#pragma once

#include <span>

#include "DemoData.h"

namespace DemoData {

// Every step of the generator, in the order they run (packaging last).
std::span<const Step> Steps();

}  // namespace DemoData
