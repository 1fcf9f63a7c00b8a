/*
 * Builds the layout packages from layouts.txt, with a drawn placeholder picture for every element.
 * One pass over the records draws and labels the pictures, groups the elements by package path and
 * notes each area in `placed`. The overlap check needs all areas, so it runs after that pass, and
 * no package is written unless it succeeds.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "AssetSources.h"
#include "AssetSteps.h"
#include "base/TextConversion.h"
#include "engine/core/impl/AssetFormats.h"

namespace DemoData {

namespace {

// Badges (button hints) may sit over a corner of what they mark; nothing else may partly cover
// a labelled element, whose words would be hidden.
constexpr int32_t kBadgeSide = 24;

// What the overlap check needs of an element, kept apart because the element itself is moved into
// its package.
struct Placed {
    std::string screen;  // the package without its language ending
    std::string name;
    eng::core::RectI area;
    bool labelled;
};

// "Menu_Ja.aip" and "Menu_ZHTW.aip" both give "Menu.aip", so the language packages of a screen are
// checked together with its base package.
std::string ScreenOf(std::string_view package)
{
    for (const std::string_view ending : {"_Ja.aip", "_ZHTW.aip"}) {
        if (package.ends_with(ending)) {
            return std::string(package.substr(0, package.size() - ending.size())) + ".aip";
        }
    }
    return std::string(package);
}

// Shared edges count as inside, so two equal areas lie inside each other.
bool Inside(const eng::core::RectI& inner, const eng::core::RectI& outer)
{
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

// Areas that only touch do not overlap: spans 0 to 10 and 10 to 20 give 10 > 10, which is false.
bool Overlap(const eng::core::RectI& a, const eng::core::RectI& b)
{
    return std::min(a.X + a.Width, b.X + b.Width) > std::max(a.X, b.X) &&
           std::min(a.Y + a.Height, b.Y + b.Height) > std::max(a.Y, b.Y);
}

bool IsBadge(const eng::core::RectI& area) { return area.Width <= kBadgeSide && area.Height <= kBadgeSide; }

bool LabelsStayClear(const std::vector<Placed>& placed)
{
    // Kept as a flag rather than returned at the first hit, so one run reports every bad pair.
    bool clear = true;
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            // Equal names pass as one element in several languages; unnamed elements all carry "-"
            // and so pass against each other too. Full containment is allowed, as with words on a
            // panel. Two labelled 100 x 40 areas at X 0 and X 80 are reported.
            if (a.screen != b.screen || a.name == b.name || !(a.labelled || b.labelled) || IsBadge(a.area) ||
                IsBadge(b.area) || !Overlap(a.area, b.area) || Inside(a.area, b.area) || Inside(b.area, a.area)) {
                continue;
            }
            std::fprintf(stderr, "demodata: layouts.txt: \"%s\" and \"%s\" of %s partly cover each other\n",
                         a.name.c_str(), b.name.c_str(), a.screen.c_str());
            clear = false;
        }
    }
    return clear;
}

}  // namespace

bool WriteLayouts(const Context& context)
{
    std::map<std::string, eng::core::ImagePackageDescription> packages;
    std::vector<Placed> placed;
    LabelList labels;
    for (const auto& record : SourceRecords(context.sources / "engine/layouts.txt")) {
        RecordReader fields(record, "layouts.txt");
        eng::core::ImageElement element;
        // "-" stands for an element without a name.
        element.name = RTS::AStringFromCString(fields.Has(2) && record[1] != "-" ? record[1].c_str() : "");
        element.area = {fields.Int(2), fields.Int(3), fields.Int(4), fields.Int(5)};
        element.kind = fields.Int(6);
        element.subKind = fields.Int(7);
        const eng::core::Color color = fields.Color(8);
        // Checked before drawing, since the sizes go straight into the new picture.
        if (!fields.Ok() || element.area.Width <= 0 || element.area.Height <= 0) {
            return false;
        }
        const auto picture = DrawPlaceholder(element.area.Width, element.area.Height, color);
        if (fields.Has(13)) {
            const auto box = DrawLabel(*picture, fields.Text(12));
            if (!box) {
                return false;
            }
            labels.Add(record[0] + ":" + (record[1] == "-" ? "" : record[1]), *picture, *box, fields.Text(12));
        }
        placed.push_back({ScreenOf(record[0]), record[1], element.area, fields.Has(13)});
        // Encoded only now, because DrawLabel changes the pixels.
        element.picture = eng::core::EncodePng(*picture);
        packages[record[0]].elements.push_back(std::move(element));
    }
    if (!LabelsStayClear(placed) || !labels.Write(context, "Layouts.txt")) {
        return false;
    }
    // The map goes through the packages in path order, while elements keep their order from the
    // source.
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
