#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "AssetSources.h"
#include "AssetSteps.h"

namespace DemoData {

using eng::core::Color;
using eng::core::TextureData;

namespace {

Color Darker(Color color)
{
    return {static_cast<uint8_t>(color.R / 2), static_cast<uint8_t>(color.G / 2), static_cast<uint8_t>(color.B / 2), 255};
}

// Digits of 3 x 5 pixels: one line of three bits a row, top row first, the left pixel the high bit.
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
constexpr int kNumberedCell = 24;  // smaller cells (effect particles) stay plain

void DrawNumber(TextureData& picture, int x, int y, int number, int scale, Color color)
{
    const std::string digits = std::to_string(number);
    for (size_t i = 0; i < digits.size(); ++i) {
        const auto& glyph = kDigits[digits[i] - '0'];
        for (int row = 0; row < 5 * scale; ++row) {
            for (int column = 0; column < 3 * scale; ++column) {
                if ((glyph[row / scale] & (4 >> (column / scale))) != 0) {
                    PutPixel(picture, x + static_cast<int>(i) * 4 * scale + column, y + row, color);
                }
            }
        }
    }
}

// Each cell of a sheet shows its column number over its row number, so that screenshots tell which
// cell a sprite shows.
void NumberCells(TextureData& picture, int cellW, int cellH, Color color)
{
    const int scale = std::max(1, std::min(cellW, cellH) / kNumberedCell);
    for (int top = 0; top + cellH <= picture.height; top += cellH) {
        for (int left = 0; left + cellW <= picture.width; left += cellW) {
            const int x = left + cellW / 3, y = top + cellH / 3;
            DrawNumber(picture, x, y, left / cellW, scale, color);
            DrawNumber(picture, x, y + 7 * scale, top / cellH, scale, color);
        }
    }
}

// A band of the colour across the middle fifth, framed in its darker shade, clear above and below:
// a banner that an effect shows as a square particle.
std::unique_ptr<TextureData> DrawBand(int width, int height, Color color)
{
    auto picture = std::make_unique<TextureData>(width, height);
    const int top = height * 2 / 5, bottom = height * 3 / 5;
    const Color edge = Darker(color);
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool frame = y < top + 2 || y >= bottom - 2;
            PutPixel(*picture, x, y, frame ? edge : color);
        }
    }
    return picture;
}

// Clear over the middle, the colour rising toward the edges to the record's alpha at the outermost
// pixels: a flash over the whole screen that leaves the middle readable.
std::unique_ptr<TextureData> DrawVignette(int width, int height, Color color)
{
    constexpr float kClearShare = 0.55f;  // of the half-width and half-height from the middle
    auto picture = std::make_unique<TextureData>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = std::fabs((static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2.0f - 1.0f);
            const float v = std::fabs((static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2.0f - 1.0f);
            const float t = std::clamp((std::max(u, v) - kClearShare) / (1.0f - kClearShare), 0.0f, 1.0f);
            PutPixel(*picture, x, y, {color.R, color.G, color.B, static_cast<uint8_t>(static_cast<float>(color.A) * t * t)});
        }
    }
    return picture;
}

}  // namespace

void PutPixel(TextureData& picture, int x, int y, Color color)
{
    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
        uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
        p[0] = color.R;
        p[1] = color.G;
        p[2] = color.B;
        p[3] = color.A;
    }
}

std::unique_ptr<TextureData> DrawPlaceholder(int width, int height, Color color, int cellWidth, int cellHeight)
{
    auto picture = std::make_unique<TextureData>(width, height);
    const Color edge = Darker(color);
    const int cellW = cellWidth > 0 ? cellWidth : width;
    const int cellH = cellHeight > 0 ? cellHeight : height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cx = x % cellW, cy = y % cellH;
            const bool frame = cx == 0 || cy == 0 || cx == cellW - 1 || cy == cellH - 1;
            // The mark: a small triangle in the cell's top-left corner, larger for later cells.
            const int cell = (y / cellH) * (width / cellW) + x / cellW;
            const bool mark = cellWidth > 0 && cx + cy < 3 + cell % 8;
            PutPixel(*picture, x, y, frame || mark ? edge : color);
        }
    }
    if (cellWidth >= kNumberedCell && cellHeight >= kNumberedCell) {
        NumberCells(*picture, cellW, cellH, edge);
    }
    return picture;
}

bool WriteDataBytes(const Context& context, const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    const auto path = context.output / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return WriteFileBytes(path, bytes);
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "demodata: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool WritePictures(const Context& context)
{
    LabelList labels;
    for (const auto& record : SourceRecords(context.sources / "engine/pictures.txt")) {
        RecordReader fields(record, "pictures.txt");
        const int width = fields.Int(1), height = fields.Int(2);
        const Color color = fields.Color(3);
        const std::string shape = fields.Has(8) ? fields.Text(7) : "";
        const bool upper = shape == "upper";
        const bool shaped = shape == "band" || shape == "vignette" || upper;
        // A sheet's two cell sizes come before the label, so an odd field count ends with a label.
        const bool sheet = !shaped && fields.Has(9);
        const int cellWidth = sheet ? fields.Int(7) : 0;
        const int cellHeight = sheet ? fields.Int(8) : 0;
        if (!fields.Ok() || width <= 0 || height <= 0) {
            return false;
        }
        const auto picture = shape == "band"       ? DrawBand(width, height, color)
                             : shape == "vignette" ? DrawVignette(width, height, color)
                                                   : DrawPlaceholder(width, height, color, cellWidth, cellHeight);
        const bool labelled = shaped ? fields.Has(9) : record.size() % 2 == 0;
        if (labelled) {
            const auto box = DrawLabel(*picture, record.back(), upper);
            if (!box) {
                return false;
            }
            labels.Add(record[0], *picture, *box, record.back());
        }
        if (!WriteDataBytes(context, record[0], eng::core::EncodePng(*picture))) {
            return false;
        }
    }
    return labels.Write(context, "Pictures.txt");
}

}  // namespace DemoData
