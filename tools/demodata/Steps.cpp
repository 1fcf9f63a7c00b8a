#include "Steps.h"

#include "GameDataSteps.h"
#include "StageDataStep.h"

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
        {"stages and conversations", WriteStageData},
    };
    return steps;
}

}  // namespace DemoData
