#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoData.h"
#include "SourceText.h"
#include "engine/core/Types.h"
#include "engine/core/impl/TextureData.h"

namespace DemoData {

// Reads the numeric fields of source records; a malformed record is reported and fails the step.
class RecordReader {
public:
    RecordReader(const std::vector<std::string>& record, const char* source) : record_(record), source_(source) {}

    bool Has(size_t fields) const { return record_.size() >= fields; }
    const std::string& Text(size_t index) const { return record_[index]; }
    int Int(size_t index) { return static_cast<int>(Number(index)); }
    float Float(size_t index) { return static_cast<float>(Number(index)); }
    eng::core::Color Color(size_t first)
    {
        return {static_cast<uint8_t>(Int(first)), static_cast<uint8_t>(Int(first + 1)), static_cast<uint8_t>(Int(first + 2)),
                static_cast<uint8_t>(Int(first + 3))};
    }
    // False (with a message) when a field was missing or not a number.
    bool Ok() const
    {
        if (!ok_) {
            std::fprintf(stderr, "demodata: bad record in %s starting \"%s\"\n", source_, record_.empty() ? "" : record_[0].c_str());
        }
        return ok_;
    }

private:
    double Number(size_t index)
    {
        if (index >= record_.size()) {
            ok_ = false;
            return 0;
        }
        char* end = nullptr;
        const double value = std::strtod(record_[index].c_str(), &end);
        ok_ = ok_ && end != nullptr && *end == '\0';
        return value;
    }

    const std::vector<std::string>& record_;
    const char* source_;
    bool ok_ = true;
};

// A placeholder picture: `color` with a darker frame; sheets get a grid of cells, each marked in
// its top-left corner and, from 24 pixels up, numbered with its column over its row, so that
// animations can be told apart on screen.
std::unique_ptr<eng::core::TextureData> DrawPlaceholder(int width, int height, eng::core::Color color, int cellWidth = 0, int cellHeight = 0);

// IPA Gothic from Debian's fonts-ipafont-gothic: the game's fonts and the placeholders' labels.
inline constexpr const char* kSystemFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Writes a label (UTF-8) across the middle of a placeholder picture, white with a dark outline,
// so that buttons and screens can be told apart on screen; `upper` keeps it to the upper three
// fifths, clear of a number the game prints over the lower part. Gives where the label lies in
// the picture; nothing when the font cannot be opened or the label does not fit.
std::optional<eng::core::RectI> DrawLabel(eng::core::TextureData& picture, const std::string& label,
                                          bool upper = false);

// Where the labels lie in their pictures, for the scripted player's layout check, which measures
// texts but cannot read a picture: one line a label, "picture<TAB>width height<TAB>x y width
// height<TAB>label", where the picture is a texture path or a layout package's "path:element".
inline constexpr const char* kLabelFolder = "Fixtures/Labels";
class LabelList {
public:
    void Add(const std::string& picture, const eng::core::TextureData& pixels, const eng::core::RectI& box,
             const std::string& label);
    // Writes the list to `name` in kLabelFolder of the output tree.
    bool Write(const Context& context, const std::string& name) const;

private:
    std::string lines_;
};

// Writes raw bytes to `relativePath` under the output tree.
bool WriteDataBytes(const Context& context, const std::string& relativePath, const std::vector<uint8_t>& bytes);
// Writes bytes to a file anywhere (the folders must exist); false, with the reason on standard error,
// when it cannot.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Sets one pixel; pixels outside the picture are left out.
void PutPixel(eng::core::TextureData& picture, int x, int y, eng::core::Color color);

}  // namespace DemoData
