#pragma once

#include <functional>
#include <memory>
#include <string>

#include "widgets/ButtonObject.h"
#include "widgets/MenuLayout.h"

namespace Kw::Scenes {

// The lounge's screens read their layout file and its Japanese twin (the same name with "_Ja"
// before the extension), always both and the base first, then add the buttons of both. When one
// cannot be read the player is told so, and `leave` runs once the message is closed.
void ReadLoungeLayout(MenuLayout& layout, const std::u16string& path, eng::Layer2D& layer, std::function<void()> leave,
                      const MenuLayout::PictureFilter& filter = {});

// The button of that name with its push callback and the menus' cursor sound. A layout without it
// gets a hidden, disabled stand-in that nothing can push, and the fault is reported once.
std::shared_ptr<ButtonObject> SetUpLoungeButton(const MenuLayout& layout, const std::u16string& name,
                                                ButtonObject::Callback onPush);

// A room name from another player as the list shows it: without control characters and cut to
// kShownRoomNameUnits at a character boundary.
inline constexpr size_t kShownRoomNameUnits = 16;
std::u16string ShownRoomName(const std::u16string& name);

}  // namespace Kw::Scenes
