#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "engine/TextureObject2D.h"
#include "widgets/ButtonObject.h"

namespace Kw::Scenes {

// What the player is told when the layout file at `path` could not be read.
std::u16string UnreadLayoutText(const std::u16string& path);

// A picture element of a layout file, before it becomes a sprite.
struct LayoutPicture {
    std::u16string name;
    eng::core::RectI area;
    std::shared_ptr<eng::Texture2D> texture;
};

// Turns menu layout files (".aip") into a layer's sprites and buttons. Pictures become sprites
// at their element's corner, kept by name; button faces (sub-kind 1 the normal face, 3 the
// selected face) build the buttons of the same name, placed at the corner of the face read last.
// The buttons join the layer only with AddButtons, so that several files can fill one table.
class MenuLayout {
public:
    // Says whether a picture becomes a sprite; a screen takes some pictures for itself, or adds
    // objects of its own before a picture's sprite.
    using PictureFilter = std::function<bool(const LayoutPicture&)>;
    // Runs once a picture's sprite is in the layer, for objects that go on top of it.
    using PictureHook = std::function<void(const LayoutPicture&)>;

    // Reads one file into the tables and adds its sprites to `layer`. False (reported on standard
    // error) when the file cannot be loaded.
    bool Read(const std::u16string& path, eng::Layer2D& layer, const PictureFilter& filter = {},
              const PictureHook& afterPicture = {});
    // When a file could not be read, a screen built from the rest may have nothing to press: tells
    // the player which file, in a message box over the scene of `layer`, and runs `leave` once the
    // player closes it while `layer` is still in use (the screen's way back, or the end of the game
    // where there is none). False when every file was read.
    bool TellIfUnread(eng::Layer2D& layer, std::function<void()> leave) const;
    // Button faces read later whose element name is empty join the button of this name.
    void SetUnnamedButton(std::u16string name) { unnamedButton_ = std::move(name); }
    // Adds every button of the table to `layer`, in ascending order of name.
    void AddButtons(eng::Layer2D& layer) const;

    // The entry of that name, or empty.
    std::shared_ptr<eng::TextureObject2D> Picture(const std::u16string& name) const;
    std::shared_ptr<ButtonObject> Button(const std::u16string& name) const;

    const std::map<std::u16string, std::shared_ptr<ButtonObject>>& Buttons() const { return buttons_; }

private:
    std::map<std::u16string, std::shared_ptr<eng::TextureObject2D>> pictures_;
    std::map<std::u16string, std::shared_ptr<ButtonObject>> buttons_;
    std::u16string unnamedButton_;
    std::u16string unread_;  // the first file that could not be read
};

}  // namespace Kw::Scenes
