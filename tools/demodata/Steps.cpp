#include "Steps.h"

#include "GameDataSteps.h"

namespace DemoData {

std::span<const Step> Steps()
{
    static const Step steps[] = {
        {"nothing yet", [](const Context&) { return true; }},
        {"parameter files", WriteParameterFiles},
        {"text tables", WriteTextTables},
        {"credits", WriteCredits},
        {"save fixtures", WriteSaveFixtures},
        {"option fixtures", WriteConfigFixtures},
    };
    return steps;
}

}  // namespace DemoData
