#include <map>

#include "AssetSources.h"
#include "AssetSteps.h"
#include "engine/core/impl/AssetFormats.h"
#include "rts/TextConversion.h"

namespace DemoData {

bool WriteLayouts(const Context& context)
{
    std::map<std::string, eng::core::ImagePackageDescription> packages;
    for (const auto& record : SourceRecords(context.sources / "engine/layouts.txt")) {
        RecordReader fields(record, "layouts.txt");
        eng::core::ImageElement element;
        // "-" stands for an element without a name.
        element.name = RTS::AStringFromCString(fields.Has(2) && record[1] != "-" ? record[1].c_str() : "");
        element.area = {fields.Int(2), fields.Int(3), fields.Int(4), fields.Int(5)};
        element.kind = fields.Int(6);
        element.subKind = fields.Int(7);
        const eng::core::Color color = fields.Color(8);
        if (!fields.Ok() || element.area.Width <= 0 || element.area.Height <= 0) {
            return false;
        }
        const auto picture = DrawPlaceholder(element.area.Width, element.area.Height, color);
        if (fields.Has(13) && !DrawLabel(*picture, fields.Text(12))) {
            return false;
        }
        element.picture = eng::core::EncodePng(*picture);
        packages[record[0]].elements.push_back(std::move(element));
    }
    for (const auto& [path, package] : packages) {
        RTS::BinaryWriter writer;
        package.Write(writer);
        if (!WriteDataFile(context, path, writer)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
