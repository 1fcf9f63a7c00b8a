/*
 * Reads and writes the font, image package and effect formats. Each Read checks a tag and version,
 * takes the fields one by one from a FormatReader, and lets Finish turn a failure noted on the way
 * into nullopt. Each Write puts out the same fields in the same order with no names or offsets
 * between them, so a field added or moved in one must change in the other too.
 */
#include "engine/core/impl/AssetFormats.h"

#include "engine/core/impl/FormatReader.h"

namespace eng::core {

namespace {

constexpr int32_t kFontTag = FormatTag('A', 'F', 'F', '1');
constexpr int32_t kImageTag = FormatTag('A', 'I', 'P', '1');
constexpr int32_t kEffectTag = FormatTag('E', 'F', 'K', '1');
// One version serves all three formats: raising it makes every Read here refuse the files written
// before.
constexpr int32_t kVersion = 1;
constexpr int32_t kMaxElements = 4096;
constexpr int32_t kMaxFrames = 36000;
// Bounds positions both ways as well as sizes, so X + Width is at most 65536 + 65536 = 131072 and
// cannot overflow an int32_t.
constexpr int32_t kMaxArea = 1 << 16;

// The && order matters: the tag is read before the version, and Failed is asked last so that it
// covers both reads.
bool ReadHeader(FormatReader& reader, int32_t tag)
{
    return reader.Int32() == tag && reader.Int32() == kVersion && !reader.Failed();
}

// One statement for each channel fixes the order of the reads; as arguments of a function call
// they could run in any order.
Color ReadColor(FormatReader& reader)
{
    Color color;
    color.R = reader.UInt8();
    color.G = reader.UInt8();
    color.B = reader.UInt8();
    color.A = reader.UInt8();
    return color;
}

void WriteColor(RTS::BinaryWriter& writer, Color color)
{
    writer.WriteUInt8(color.R);
    writer.WriteUInt8(color.G);
    writer.WriteUInt8(color.B);
    writer.WriteUInt8(color.A);
}

// Failure is checked once, after the last field, so the Reads need no test after each one. A
// partly filled value is dropped here and does not reach the caller.
template <typename T>
std::optional<T> Finish(const FormatReader& reader, T value)
{
    return reader.Failed() ? std::nullopt : std::optional<T>(std::move(value));
}

}  // namespace

std::optional<FontDescription> FontDescription::Read(const std::vector<uint8_t>& bytes)
{
    FormatReader reader(bytes);
    if (!ReadHeader(reader, kFontTag)) {
        return std::nullopt;
    }
    FontDescription font;
    font.fontFile = reader.String();
    font.size = reader.Int32In(1, 256);
    font.color = ReadColor(reader);
    font.outline = reader.Int32In(0, 16);
    font.outlineColor = ReadColor(reader);
    // A font cannot do without its file, so an empty path counts as malformed. An effect's empty
    // texture is accepted, since it means coloured squares.
    if (font.fontFile.empty()) {
        reader.Fail();
    }
    return Finish(reader, std::move(font));
}

void FontDescription::Write(RTS::BinaryWriter& writer) const
{
    writer.WriteInt32(kFontTag);
    writer.WriteInt32(kVersion);
    writer.WriteString(fontFile);
    writer.WriteInt32(size);
    WriteColor(writer, color);
    writer.WriteInt32(outline);
    WriteColor(writer, outlineColor);
}

std::optional<ImagePackageDescription> ImagePackageDescription::Read(const std::vector<uint8_t>& bytes)
{
    FormatReader reader(bytes);
    if (!ReadHeader(reader, kImageTag)) {
        return std::nullopt;
    }
    ImagePackageDescription package;
    const int32_t count = reader.Int32In(0, kMaxElements);
    // Testing Failed on each pass ends the loop at the first bad element, instead of adding up to
    // 4096 elements from a file that broke off early.
    for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
        ImageElement element;
        element.name = reader.String();
        // An element may start left of or above the origin, but its size cannot be negative.
        element.area.X = reader.Int32In(-kMaxArea, kMaxArea);
        element.area.Y = reader.Int32In(-kMaxArea, kMaxArea);
        element.area.Width = reader.Int32In(0, kMaxArea);
        element.area.Height = reader.Int32In(0, kMaxArea);
        // Neither kind is given a range, so code that uses them must expect values other than the
        // listed ones.
        element.kind = reader.Int32();
        element.subKind = reader.Int32();
        element.picture = reader.Bytes();
        package.elements.push_back(std::move(element));
    }
    return Finish(reader, std::move(package));
}

void ImagePackageDescription::Write(RTS::BinaryWriter& writer) const
{
    writer.WriteInt32(kImageTag);
    writer.WriteInt32(kVersion);
    // The count goes ahead of the elements because Read sizes its loop by it.
    writer.WriteInt32(static_cast<int32_t>(elements.size()));
    for (const auto& element : elements) {
        writer.WriteString(element.name);
        writer.WriteInt32(element.area.X);
        writer.WriteInt32(element.area.Y);
        writer.WriteInt32(element.area.Width);
        writer.WriteInt32(element.area.Height);
        writer.WriteInt32(element.kind);
        writer.WriteInt32(element.subKind);
        writer.WriteBytes(element.picture);
    }
}

std::optional<EffectDescription> EffectDescription::Read(const std::vector<uint8_t>& bytes)
{
    FormatReader reader(bytes);
    if (!ReadHeader(reader, kEffectTag)) {
        return std::nullopt;
    }
    EffectDescription effect;
    effect.texture = reader.String();
    effect.looping = reader.Int32In(0, 1) != 0;
    effect.emitFrames = reader.Int32In(1, kMaxFrames);
    effect.perEmission = reader.Int32In(1, 256);
    effect.interval = reader.Int32In(1, kMaxFrames);
    effect.life = reader.Int32In(1, kMaxFrames);
    effect.speedMin = reader.Float();
    effect.speedMax = reader.Float();
    effect.angleMin = reader.Float();
    effect.angleMax = reader.Float();
    effect.gravity = reader.Float();
    effect.size = reader.Float();
    effect.startScale = reader.Float();
    effect.endScale = reader.Float();
    effect.startColor = ReadColor(reader);
    effect.endColor = ReadColor(reader);
    // The range matches the AlphaBlend values 0 to 2, which keeps the cast on a named one. A new
    // blend needs a higher bound here.
    effect.blend = static_cast<AlphaBlend>(reader.Int32In(0, 2));
    effect.columns = reader.Int32In(1, 64);
    effect.rows = reader.Int32In(1, 64);
    // The limit comes from the two fields just read, so they must stay ahead of this one: a sheet
    // of 4 columns and 2 rows allows 1 to 8 frames.
    effect.frames = reader.Int32In(1, effect.columns * effect.rows);
    return Finish(reader, std::move(effect));
}

void EffectDescription::Write(RTS::BinaryWriter& writer) const
{
    writer.WriteInt32(kEffectTag);
    writer.WriteInt32(kVersion);
    writer.WriteString(texture);
    writer.WriteInt32(looping ? 1 : 0);
    writer.WriteInt32(emitFrames);
    writer.WriteInt32(perEmission);
    writer.WriteInt32(interval);
    writer.WriteInt32(life);
    // The list must keep the order in which Read takes these floats, since swapped ones would
    // still load, only with the wrong meaning.
    for (const float value : {speedMin, speedMax, angleMin, angleMax, gravity, size, startScale, endScale}) {
        writer.WriteFloat(value);
    }
    WriteColor(writer, startColor);
    WriteColor(writer, endColor);
    writer.WriteInt32(static_cast<int32_t>(blend));
    writer.WriteInt32(columns);
    writer.WriteInt32(rows);
    writer.WriteInt32(frames);
}

}  // namespace eng::core
