/*
 * Turns each record of engine/effects.txt into one binary effect description. The record's second
 * field picks a template by name, the template function supplies the numbers, the third field, if
 * there is one, names the texture, and the first field is the output path. An unknown template or
 * a failed write ends the step at once with false; nothing here removes the files written before
 * it.
 */
#include <algorithm>
#include <iterator>

#include "AssetSources.h"
#include "AssetSteps.h"
#include "base/TextConversion.h"
#include "engine/core/impl/AssetFormats.h"

namespace DemoData {

using eng::core::EffectDescription;

namespace {

EffectDescription Burst()
{
    EffectDescription effect;
    effect.perEmission = 16;
    effect.life = 30;
    effect.speedMin = 1;
    effect.speedMax = 3;
    effect.size = 24;
    effect.startScale = 1;
    effect.endScale = 0.2f;
    effect.endColor = {255, 255, 255, 0};
    effect.blend = eng::core::AlphaBlend::Add;
    // The grid has 4 x 4 = 16 cells and frames counts the same 16, so change them together.
    effect.columns = effect.rows = 4;
    effect.frames = 16;
    return effect;
}

EffectDescription Loop()
{
    EffectDescription effect;
    effect.looping = true;
    effect.interval = 6;
    effect.life = 40;
    effect.speedMin = 0.3f;
    effect.speedMax = 0.8f;
    // The range is centred on 270 and reaches 20 to either side.
    effect.angleMin = 250;
    effect.angleMax = 290;
    effect.size = 8;
    effect.endColor = {255, 255, 255, 0};
    return effect;
}

EffectDescription Sheet()
{
    EffectDescription effect;
    effect.life = 32;
    effect.size = 64;
    effect.columns = effect.rows = 4;
    effect.frames = 16;
    return effect;
}

// One still picture for as long as an effect may live: the result's banner, which stays until the
// battle is left.
EffectDescription Banner()
{
    EffectDescription effect;
    effect.life = 36000;
    effect.size = 48;
    return effect;
}

struct Template {
    const char* name;
    EffectDescription (*make)();
};
constexpr Template kTemplates[] = {{"burst", Burst}, {"loop", Loop}, {"sheet", Sheet}, {"banner", Banner}};

}  // namespace

bool WriteEffects(const Context& context)
{
    for (const auto& record : SourceRecords(context.sources / "engine/effects.txt")) {
        // A record without a second field gets an empty kind, which matches no template name and
        // ends in the error below.
        const std::string kind = record.size() >= 2 ? record[1] : "";
        const auto* found = std::find_if(std::begin(kTemplates), std::end(kTemplates),
                                         [&](const Template& entry) { return kind == entry.name; });
        if (found == std::end(kTemplates)) {
            std::fprintf(stderr, "demodata: unknown effect template \"%s\" for %s\n", kind.c_str(), record[0].c_str());
            return false;
        }
        EffectDescription effect = found->make();
        if (record.size() >= 3) {
            effect.texture = RTS::AStringFromCString(record[2].c_str());
        } else {
            // Without a texture there is no sheet to cut up, so the 4 x 4 grid that burst and
            // sheet set shrinks to a single cell with one frame.
            effect.columns = effect.rows = effect.frames = 1;
        }
        RTS::BinaryWriter writer;
        effect.Write(writer);
        if (!WriteDataFile(context, record[0], writer)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
