#pragma once

#include <string>
#include <vector>

#include "engine/core/Recorder.h"

namespace PlayScript {

constexpr const char* kTutorialMarkerPicture = "UI/Battle/UIMarker.png";

// Whether the tutorial's marker drawn in a frame frames the widget its lesson names, as the HUD
// drew both: the words of a "marker" line name the widget ("picture PATH", "text TEXT" or
// "minimap"). Gives why not (no marker, no such widget, or the marker's centre off every drawing
// of the widget, with both places), or nothing when the marker's centre lies on the widget.
std::string MarkerMisplaced(const std::vector<eng::core::DrawRecord>& draws, const std::vector<std::string>& widget);

}  // namespace PlayScript
