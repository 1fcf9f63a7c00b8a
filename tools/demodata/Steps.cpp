/*
 * Holds the table of the generator's steps, each a name for messages and the function that does
 * the work. The main program runs them from top to bottom and stops at the first that returns
 * false. The table is static, so the span outlives the call.
 */
#include "Steps.h"
#include "AssetSteps.h"

#include "DecorationStep.h"
#include "GameDataSteps.h"
#include "StageDataStep.h"

namespace DemoData {

std::span<const Step> Steps()
{
    static const Step steps[] = {
        {"parameter files", WriteParameterFiles},
        {"text tables", WriteTextTables},
        {"credits", WriteCredits},
        {"save fixtures", WriteSaveFixtures},
        {"option fixtures", WriteConfigFixtures},
        {"stages and conversations", WriteStageData},
        {"engine pictures", WritePictures},
        {"engine fonts", WriteFonts},
        {"engine sounds", WriteSounds},
        {"engine effects", WriteEffects},
        {"engine layouts", WriteLayouts},
        {"stage decorations", WriteStageDecorations},
        {"packages", WritePackages},
        {"desktop icon", WriteDesktopIcon},
    };
    return steps;
}

}  // namespace DemoData
