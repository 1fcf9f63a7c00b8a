/*
 * Copies the system font and its licence text into the package, then writes one binary font
 * description per record of engine/fonts.txt, each pointing at the packed font.
 */
#include <cstdio>

#include "AssetSources.h"
#include "AssetSteps.h"
#include "base/TextConversion.h"
#include "data/FileBytes.h"
#include "engine/core/impl/AssetFormats.h"

namespace DemoData {

namespace {

// IPA Gothic has kana, kanji and the symbols the texts use; its licence goes beside it in the package.
const char* const kLicenceFile = "/usr/share/doc/fonts-ipafont-gothic/copyright";
// Must name the same file as the copy target in WriteFonts, which spells the path out again as a
// narrow string.
const char16_t* const kPackedFont = u"Font/ipag.ttf";

bool Copy(const Context& context, const char* from, const std::string& to)
{
    const auto bytes = ReadFileBytes(from);
    if (!bytes) {
        std::fprintf(stderr, "demodata: cannot read %s (is fonts-ipafont-gothic installed?)\n", from);
        return false;
    }
    return WriteDataBytes(context, to, *bytes);
}

}  // namespace

bool WriteFonts(const Context& context)
{
    if (!Copy(context, kSystemFontFile, "Font/ipag.ttf") || !Copy(context, kLicenceFile, "Font/IPAFont_COPYRIGHT.txt")) {
        return false;
    }
    for (const auto& record : SourceRecords(context.sources / "engine/fonts.txt")) {
        RecordReader fields(record, "fonts.txt");
        eng::core::FontDescription font;
        font.fontFile = kPackedFont;
        font.size = fields.Int(1);
        font.color = fields.Color(2);
        font.outline = fields.Int(6);
        font.outlineColor = fields.Color(7);
        RTS::BinaryWriter writer;
        font.Write(writer);
        // The reader is asked once, after all fields are read, and before writing, so a bad record
        // leaves no file. Each colour takes four fields: 2 to 5, then 7 to 10.
        if (!fields.Ok() || !WriteDataFile(context, record[0], writer)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
