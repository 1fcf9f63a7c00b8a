#include "Steps.h"

#include "StageDataStep.h"

namespace DemoData {

std::span<const Step> Steps()
{
    static const Step steps[] = {
        {"nothing yet", [](const Context&) { return true; }},
        {"stages and conversations", WriteStageData},
    };
    return steps;
}

}  // namespace DemoData
