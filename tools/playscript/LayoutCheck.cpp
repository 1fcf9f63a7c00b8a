#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/TextConversion.h"

namespace PlayScript {

namespace {

using eng::core::DrawRecord;

// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;
// Glyph boxes of neighbouring lines may touch; an overlap must be larger than this both ways.
constexpr float kOverlapSlack = 1.0f;
// A text closer than this to a side of its panel reads as sitting on the panel's border. (Above
// and below, the font's box has room of its own beyond the glyphs.)
constexpr float kSideMargin = 1.5f;
// Two texts of one line closer than this share of the line's height read as one run of words.
constexpr float kWordGapShare = 0.5f;
// A picture may be drawn whole at another size; a different shape means a part of it is shown.
constexpr float kShapeTolerance = 0.02f;

struct Box {
    float left, top, right, bottom;

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    bool Contains(const Box& inner) const
    {
        return inner.left >= left - kSlack && inner.top >= top - kSlack && inner.right <= right + kSlack &&
               inner.bottom <= bottom + kSlack;
    }
    bool ClearOfSides(const Box& inner) const
    {
        return inner.left >= left + kSideMargin - kSlack && inner.right <= right - kSideMargin + kSlack;
    }
    bool HasPoint(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Overlaps(const Box& other) const
    {
        return std::min(right, other.right) - std::max(left, other.left) > kOverlapSlack &&
               std::min(bottom, other.bottom) - std::max(top, other.top) > kOverlapSlack;
    }
    // On one line (sharing more than half the lower box's height) with less than a word's gap between.
    bool RunsInto(const Box& other) const
    {
        const float line = std::min(Height(), other.Height());
        const float shared = std::min(bottom, other.bottom) - std::max(top, other.top);
        const float gap = std::max(left, other.left) - std::min(right, other.right);
        return shared > line / 2 && gap < line * kWordGapShare;
    }
    bool operator==(const Box&) const = default;
};

Box BoxOf(const DrawRecord& draw)
{
    const DrawnBounds bounds = BoundsOf(draw);
    return {bounds.left, bounds.top, bounds.right, bounds.bottom};
}

std::string Place(const Box& box)
{
    return PlaceOf({box.left, box.top, box.right, box.bottom});
}

bool Visible(const DrawRecord& draw)
{
    return std::any_of(draw.colors.begin(), draw.colors.end(), [](const auto& color) { return color.A != 0; });
}

bool IsShownPicture(const DrawRecord& draw)
{
    return draw.kind == DrawRecord::Kind::Sprite && Visible(draw);
}

// A text as the player reads it: drawn by a font, or written into a picture.
struct Shown {
    size_t draw;  // the text's draw, or the picture's that carries it
    Box box;
    std::u16string text;
    bool written;  // into a picture

    std::string Describe(const std::vector<DrawRecord>& draws) const
    {
        return "\"" + RTS::Utf16ToUtf8String(text) + "\" at " + Place(box) +
               (written ? " (written in " + draws[draw].texture + ")" : "");
    }
};

// The label of a picture drawn whole, where it lands on the screen; none for a part of a picture.
std::optional<Box> LabelOnScreen(const DrawRecord& draw, const PictureLabel& label)
{
    const Box quad = BoxOf(draw);
    if (label.pictureWidth <= 0 || label.pictureHeight <= 0) {
        return std::nullopt;
    }
    const float sx = quad.Width() / label.pictureWidth, sy = quad.Height() / label.pictureHeight;
    if (!(sx > 0 && sy > 0) || std::abs(sx - sy) > kShapeTolerance * std::max(sx, sy)) {
        return std::nullopt;
    }
    return Box{quad.left + label.left * sx, quad.top + label.top * sy, quad.left + (label.left + label.width) * sx,
               quad.top + (label.top + label.height) * sy};
}

// Covered whole by a picture laid over it on purpose: of a layer above (a dialog over its screen)
// or of a higher priority on its layer (a conversation's window over the HUD).
bool HiddenByOverlay(const std::vector<DrawRecord>& draws, size_t index, const Box& box)
{
    const DrawRecord& under = draws[index];
    for (size_t j = index + 1; j < draws.size(); ++j) {
        const DrawRecord& over = draws[j];
        if ((over.layer > under.layer || over.priority > under.priority) && IsShownPicture(over) &&
            BoxOf(over).Contains(box)) {
            return true;
        }
    }
    return false;
}

// Every text drawn visibly, also one that a picture laid over it covers.
std::vector<Shown> DrawnTexts(const std::vector<DrawRecord>& draws, const PictureLabels& labels)
{
    std::vector<Shown> shown;
    for (size_t i = 0; i < draws.size(); ++i) {
        const DrawRecord& draw = draws[i];
        if (draw.kind == DrawRecord::Kind::Text && !draw.text.empty() && Visible(draw) &&
            BoxOf(draw).right > BoxOf(draw).left) {
            shown.push_back({i, BoxOf(draw), draw.text, false});
        } else if (IsShownPicture(draw)) {
            if (const auto label = labels.find(draw.texture); label != labels.end()) {
                if (const auto box = LabelOnScreen(draw, label->second)) {
                    shown.push_back({i, *box, label->second.text, true});
                }
            }
        }
    }
    return shown;
}

// The texts the player reads: those no picture laid over them covers whole.
std::vector<Shown> ShownTexts(const std::vector<DrawRecord>& draws, std::vector<Shown> texts)
{
    std::erase_if(texts, [&draws](const Shown& text) { return HiddenByOverlay(draws, text.draw, text.box); });
    return texts;
}

// A picture that what lies under it shows through: no corner of it fully opaque.
bool SeeThrough(const DrawRecord& draw)
{
    return std::all_of(draw.colors.begin(), draw.colors.end(), [](const auto& color) { return color.A < 255; });
}

// Whether the box lies over half a line of the text or more (a text's box holds all its lines).
bool CoversALine(const Box& box, const Shown& text)
{
    const auto lines = 1 + std::count(text.text.begin(), text.text.end(), u'\n');
    const float line = text.box.Height() / static_cast<float>(lines);
    return std::min(box.right, text.box.right) - std::max(box.left, text.box.left) > kOverlapSlack &&
           std::min(box.bottom, text.box.bottom) - std::max(box.top, text.box.top) > line / 2;
}

// A see-through picture drawn after a text over its lines: the text shows through it, neither
// hidden nor readable. A dimmer over the whole screen is meant to lie over everything below it (a
// message box's); what lies under one is the business of LeftoverProblem.
std::string SeenThroughProblem(const std::vector<DrawRecord>& draws, const Shown& text, const Box& screen)
{
    for (size_t j = text.draw + 1; j < draws.size(); ++j) {
        const DrawRecord& over = draws[j];
        const Box box = BoxOf(over);
        if (IsShownPicture(over) && SeeThrough(over) && !box.Contains(screen) && CoversALine(box, text)) {
            return "the see-through picture " + (over.texture.empty() ? std::string("(plain)") : over.texture) +
                   " at " + Place(box) + " lies over " + text.Describe(draws) + ", which shows through it";
        }
    }
    return {};
}

// Whether a dimmer over the whole screen lies under the text on its layer: the text is a word of
// a message box (or of a like overlay), not of the screen below it.
bool OnADimmer(const std::vector<DrawRecord>& draws, const Shown& text, const Box& screen)
{
    for (size_t i = text.draw; i-- > 0;) {
        const DrawRecord& draw = draws[i];
        if (draw.layer != draws[text.draw].layer) {
            return false;
        }
        if (IsShownPicture(draw) && SeeThrough(draw) && BoxOf(draw).Contains(screen)) {
            return true;
        }
    }
    return false;
}

// A message box's word left under a later box: the later box's dimmer lies over it and its own
// words lie on it, so that it shows faintly beneath them ("接続中..." still under "接続に失敗しまし
// た。"). The screen under a box shows through its dimmer on purpose and is not counted.
std::string LeftoverProblem(const std::vector<DrawRecord>& draws, const std::vector<Shown>& texts, const Shown& text,
                            const Box& screen)
{
    const DrawRecord& under = draws[text.draw];
    if (!OnADimmer(draws, text, screen)) {
        return {};
    }
    for (size_t j = text.draw + 1; j < draws.size(); ++j) {
        const DrawRecord& dimmer = draws[j];
        if (dimmer.layer <= under.layer || !IsShownPicture(dimmer) || !SeeThrough(dimmer) ||
            !BoxOf(dimmer).Contains(screen)) {
            continue;
        }
        for (const Shown& above : texts) {
            if (above.draw > j && draws[above.draw].layer >= dimmer.layer && above.box.Overlaps(text.box)) {
                return text.Describe(draws) + " shows faintly under " + above.Describe(draws) +
                       " through the dimmed screen laid between them";
            }
        }
    }
    return {};
}

// The picture a text starts on: the last visible quad of its layer drawn before it under the top
// left of its first character; none when it starts on the bare screen.
std::optional<size_t> PanelOf(const std::vector<DrawRecord>& draws, size_t textIndex)
{
    const Box text = BoxOf(draws[textIndex]);
    for (size_t i = textIndex; i-- > 0;) {
        const DrawRecord& draw = draws[i];
        if (draw.layer != draws[textIndex].layer) {
            break;
        }
        if (IsShownPicture(draw) && BoxOf(draw).HasPoint(text.left + 1, text.top + 1)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string PanelProblem(const std::vector<DrawRecord>& draws, const Shown& text)
{
    const auto panelIndex = text.written ? std::nullopt : PanelOf(draws, text.draw);
    if (!panelIndex) {
        return {};
    }
    const DrawRecord& panel = draws[*panelIndex];
    const Box frame = BoxOf(panel);
    const std::string named = " its panel " + panel.texture + " " + Place(frame);
    if (!frame.Contains(text.box)) {
        return text.Describe(draws) + " runs out of" + named;
    }
    if (!frame.ClearOfSides(text.box)) {
        return text.Describe(draws) + " touches the border of" + named;
    }
    // A picture laid on the panel after it, which the text starts beside and runs onto.
    for (size_t i = *panelIndex + 1; i < text.draw; ++i) {
        const Box over = BoxOf(draws[i]);
        if (IsShownPicture(draws[i]) && over.Overlaps(text.box) && !over.Contains(text.box)) {
            return text.Describe(draws) + " runs onto " + draws[i].texture + " " + Place(over) + ", laid over" + named;
        }
    }
    return {};
}

// The first picture of the text's layer drawn after it over it at the same priority (pictures over
// pictures and their words are the layouts' business: a gauge may cover its picture). A higher
// priority lays a picture over the layer on purpose (a conversation over the HUD); so do the
// overlays as wide as the screen.
std::string CoverProblem(const std::vector<DrawRecord>& draws, const Shown& text, float width)
{
    const DrawRecord& under = draws[text.draw];
    for (size_t j = text.draw + 1; j < draws.size(); ++j) {
        const DrawRecord& draw = draws[j];
        if (draw.layer != under.layer || draw.priority > under.priority) {
            break;
        }
        const Box box = BoxOf(draw);
        if (IsShownPicture(draw) && box.Width() < width - kSlack && box.Overlaps(text.box)) {
            return "the picture " + (draw.texture.empty() ? std::string("(plain)") : draw.texture) + " at " +
                   Place(box) + " is drawn over " + text.Describe(draws);
        }
    }
    return {};
}

// Texts of one layer only: those of a layer below move under it (a damage number under the HUD).
std::string PairProblem(const std::vector<DrawRecord>& draws, const Shown& a, const Shown& b)
{
    if (draws[a.draw].layer != draws[b.draw].layer) {
        return {};
    }
    // A text drawn twice in one place (a shadow, an outline) is one text.
    if (a.text == b.text && a.box == b.box) {
        return {};
    }
    if (a.box.Overlaps(b.box)) {
        return a.Describe(draws) + " and " + b.Describe(draws) + " overlap";
    }
    // Words written in two pictures each keep to their own picture's frame.
    if (!(a.written && b.written) && a.box.RunsInto(b.box)) {
        return a.Describe(draws) + " and " + b.Describe(draws) + " run into each other";
    }
    return {};
}

// Rows of a list or cells of a grid: the pictures of one layer with the same size as `member`,
// each lined up with another of them (the same left side or the same top). A lone picture of its
// size is no list.
std::vector<size_t> RowsLike(const std::vector<DrawRecord>& draws, size_t member)
{
    const Box like = BoxOf(draws[member]);
    const auto sameSize = [&like](const Box& box) {
        return std::abs(box.Width() - like.Width()) <= kSlack && std::abs(box.Height() - like.Height()) <= kSlack;
    };
    std::vector<size_t> rows;
    for (size_t i = 0; i < draws.size(); ++i) {
        if (draws[i].layer == draws[member].layer && IsShownPicture(draws[i]) && sameSize(BoxOf(draws[i]))) {
            rows.push_back(i);
        }
    }
    const auto linedUp = [&](size_t a) {
        return std::any_of(rows.begin(), rows.end(), [&](size_t b) {
            return a != b && (std::abs(BoxOf(draws[a]).left - BoxOf(draws[b]).left) <= kSlack ||
                              std::abs(BoxOf(draws[a]).top - BoxOf(draws[b]).top) <= kSlack);
        });
    };
    std::erase_if(rows, [&](size_t i) { return !linedUp(i); });
    return rows;
}

// The panel a list is laid on: the last larger picture of its layer and priority drawn before its
// first row under that row's top left corner; none when the list starts on the bare screen. (A
// lower priority lays a picture under the layer on purpose, such as a tutorial's marker.)
std::optional<size_t> ListPanel(const std::vector<DrawRecord>& draws, size_t first)
{
    const Box row = BoxOf(draws[first]);
    for (size_t i = first; i-- > 0;) {
        if (draws[i].layer != draws[first].layer) {
            break;
        }
        const Box box = BoxOf(draws[i]);
        if (IsShownPicture(draws[i]) && draws[i].priority == draws[first].priority &&
            box.HasPoint(row.left + 1, row.top + 1) && box.Width() * box.Height() > row.Width() * row.Height()) {
            return i;
        }
    }
    return std::nullopt;
}

// Every row of a list (or cell of a grid) lies inside the panel the list starts on; the texts on
// a row are checked against the row itself, so a row hanging out of its panel takes its words out
// with it unseen by the texts' own check.
std::vector<std::string> ListProblems(const std::vector<DrawRecord>& draws)
{
    std::vector<std::string> problems;
    std::vector<bool> seen(draws.size(), false);
    for (size_t i = 0; i < draws.size(); ++i) {
        if (seen[i] || !IsShownPicture(draws[i])) {
            continue;
        }
        const std::vector<size_t> rows = RowsLike(draws, i);
        for (size_t row : rows) {
            seen[row] = true;
        }
        const auto panel = rows.empty() ? std::nullopt : ListPanel(draws, rows.front());
        if (!panel) {
            continue;
        }
        const Box frame = BoxOf(draws[*panel]);
        for (size_t row : rows) {
            if (!frame.Contains(BoxOf(draws[row]))) {
                problems.push_back("the row " + draws[row].texture + " at " + Place(BoxOf(draws[row])) +
                                   " runs out of its list's panel " + draws[*panel].texture + " " + Place(frame));
            }
        }
    }
    return problems;
}

}  // namespace

DrawnBounds BoundsOf(const DrawRecord& draw)
{
    DrawnBounds bounds{draw.positions[0].X, draw.positions[0].Y, draw.positions[0].X, draw.positions[0].Y};
    for (const auto& corner : draw.positions) {
        bounds.left = std::min(bounds.left, corner.X);
        bounds.top = std::min(bounds.top, corner.Y);
        bounds.right = std::max(bounds.right, corner.X);
        bounds.bottom = std::max(bounds.bottom, corner.Y);
    }
    return bounds;
}

std::string PlaceOf(const DrawnBounds& bounds)
{
    char place[96];
    std::snprintf(place, sizeof place, "(%.0f, %.0f)-(%.0f, %.0f)", bounds.left, bounds.top, bounds.right,
                  bounds.bottom);
    return place;
}

PictureLabels ReadPictureLabels(const std::filesystem::path& folder)
{
    PictureLabels labels;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string picture, size, box, text;
            if (!std::getline(fields, picture, '\t') || !std::getline(fields, size, '\t') ||
                !std::getline(fields, box, '\t') || !std::getline(fields, text)) {
                continue;
            }
            PictureLabel label;
            std::istringstream sizes(size), place(box);
            if (sizes >> label.pictureWidth >> label.pictureHeight &&
                place >> label.left >> label.top >> label.width >> label.height) {
                label.text = RTS::AStringFromCString(text.c_str());
                labels[picture] = std::move(label);
            }
        }
    }
    return labels;
}

std::vector<std::string> LayoutProblems(const std::vector<DrawRecord>& draws, float width, float height,
                                        const PictureLabels& labels)
{
    std::vector<std::string> problems;
    const auto add = [&problems](std::string problem) {
        if (!problem.empty()) {
            problems.push_back(std::move(problem));
        }
    };
    const Box screen{0, 0, width, height};
    const std::vector<Shown> drawn = DrawnTexts(draws, labels);
    for (const Shown& text : drawn) {
        add(SeenThroughProblem(draws, text, screen));
        add(LeftoverProblem(draws, drawn, text, screen));
    }
    const std::vector<Shown> texts = ShownTexts(draws, drawn);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!screen.Contains(texts[i].box)) {
            add(texts[i].Describe(draws) + " is cut by the screen's edge");
        } else {
            add(PanelProblem(draws, texts[i]));
        }
        if (!texts[i].written) {
            add(CoverProblem(draws, texts[i], width));
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            add(PairProblem(draws, texts[i], texts[j]));
        }
    }
    for (std::string& problem : ListProblems(draws)) {
        add(std::move(problem));
    }
    return problems;
}

}  // namespace PlayScript
