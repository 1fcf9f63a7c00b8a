#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Resources.h"

namespace Kw::Game {

// A HUD layout package (".aip") read by element name: each element's area in pixels of the 960 x 540
// picture and its picture. A package that cannot be loaded, or a name it lacks, is reported once and
// gives an empty area without a picture, so that the HUD still comes up.
class HudLayout {
public:
    struct Element {
        eng::core::RectI area;
        std::shared_ptr<eng::Texture2D> texture;
    };

    // Loads the package and maps every element's name to its index; false (reported) when it is missing.
    bool Load(const std::u16string& path);
    // The element of that name (the first one when names repeat).
    Element Find(const std::u16string& name) const;
    size_t GetElementCount() const { return indices_.size(); }

private:
    std::u16string path_;
    std::shared_ptr<eng::ImagePackage> package_;
    std::map<std::u16string, int32_t> indices_;
    mutable std::set<std::u16string> reported_;
};

}  // namespace Kw::Game
