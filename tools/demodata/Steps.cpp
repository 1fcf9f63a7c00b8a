#include "Steps.h"

#include "AssetSteps.h"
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
        {"engine pictures", WritePictures},
        {"engine fonts", WriteFonts},
        {"engine sounds", WriteSounds},
        {"engine effects", WriteEffects},
        {"engine layouts", WriteLayouts},
        {"packages", WritePackages},
    };
    return steps;
}

}  // namespace DemoData
