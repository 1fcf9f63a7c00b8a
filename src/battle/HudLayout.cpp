/*
 * Loads a layout package once and answers lookups by element name through an index built at load
 * time. A failed load leaves that index empty, so Find then returns empty elements without
 * touching the package.
 */
#include "battle/HudLayout.h"

#include <cstdio>

#include "battle/Utf8Text.h"

namespace Kw::Game {

bool HudLayout::Load(const std::u16string& path)
{
    path_ = path;
    // Cleared before loading, so that a failed reload cannot leave indices that belong to the
    // previous package.
    indices_.clear();
    package_ = eng::LoadImagePackage(path);
    if (!package_) {
        std::fprintf(stderr, "HUD: cannot read the layout \"%s\"; its elements stay empty\n", Utf8Text(path).c_str());
        return false;
    }
    for (int32_t index = 0; index < package_->GetImageCount(); ++index) {
        // emplace keeps the entry already there, which makes the first of several equal names win.
        indices_.emplace(package_->GetImageName(index), index);
    }
    return true;
}

HudLayout::Element HudLayout::Find(const std::u16string& name) const
{
    const auto found = indices_.find(name);
    if (found == indices_.end()) {
        // A package that did not load was reported already.
        if (package_ && reported_.insert(name).second) {
            std::fprintf(stderr, "HUD: the layout \"%s\" has no element \"%s\"\n", Utf8Text(path_).c_str(),
                         Utf8Text(name).c_str());
        }
        return {};
    }
    return {package_->GetImageArea(found->second), eng::TextureAt(package_, found->second)};
}

}  // namespace Kw::Game
