#include "Steps.h"

namespace DemoData {

std::span<const Step> Steps()
{
    static const Step steps[] = {
        {"nothing yet", [](const Context&) { return true; }},
    };
    return steps;
}

}  // namespace DemoData
