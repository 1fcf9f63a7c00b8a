#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Recorder.h"

namespace PlayScript {

// A word written into a picture: where it lies in the picture's own pixels.
struct PictureLabel {
    float pictureWidth = 0, pictureHeight = 0;
    float left = 0, top = 0, width = 0, height = 0;
    std::u16string text;
};
// By texture path as the core records it (a layout element's picture as "package:element").
using PictureLabels = std::unordered_map<std::string, PictureLabel>;

// Reads every list of the folder (lines "picture<TAB>width height<TAB>x y width height<TAB>label",
// as the demo data generator writes them); an unreadable folder or line gives none.
PictureLabels ReadPictureLabels(const std::filesystem::path& folder);

// The rectangle a draw covers on the screen: the bounds of its corners.
struct DrawnBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
};
DrawnBounds BoundsOf(const eng::core::DrawRecord& draw);
// How messages name a rectangle: "(left, top)-(right, bottom)" in whole pixels.
std::string PlaceOf(const DrawnBounds& bounds);

// The faults of a drawn frame's layout, one sentence each. Texts are measured by their fonts as
// the core draws them; the words written into pictures count as texts where the picture is drawn
// whole. Faults: a text that the screen's edge cuts; a text that runs out of the panel it starts
// on (the last picture drawn before it on its layer under its first character) or touches that
// panel's sides; two texts of one layer drawn over each other or running into each other on one
// line; a picture drawn over a text of its layer and priority; a see-through picture drawn over
// lines of a text (a band, but not a dimmer over the whole screen), which shows through it; a word
// of a message box that shows faintly under a later box's dimmer and words; and a row of a list or
// a cell of a grid (pictures of one size lined up on a layer) that runs out of the panel its list
// starts on. Opaque pictures as wide as the screen (a window, a flash) are meant to cover what lies
// below them, and a text that a layer above or a higher priority covers whole is not seen.
std::vector<std::string> LayoutProblems(const std::vector<eng::core::DrawRecord>& draws, float width, float height,
                                        const PictureLabels& labels = {});

}  // namespace PlayScript
