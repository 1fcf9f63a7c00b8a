/*
 * Reads the layouts of the lounge's screens, wires their buttons and shortens room names for
 * display. A screen calls ReadLoungeLayout first, since SetUpLoungeButton looks its buttons up in
 * the layout which that call filled.
 */
#include "online/OnlineLoungeLayout.h"

#include <algorithm>
#include <cstdio>

#include "base/TextConversion.h"
#include "online/OnlineRoomDisplay.h"
#include "services/InputMethodText.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

std::u16string JapaneseTwin(const std::u16string& path)
{
    // UI/OnlineLoungeUI.aip becomes UI/OnlineLoungeUI_Ja.aip; a path without a dot gets the suffix
    // at its end.
    const auto dot = path.rfind(u'.');
    return dot == std::u16string::npos ? path + u"_Ja" : path.substr(0, dot) + u"_Ja" + path.substr(dot);
}

}  // namespace

void ReadLoungeLayout(MenuLayout& layout, const std::u16string& path, eng::Layer2D& layer, std::function<void()> leave,
                      const MenuLayout::PictureFilter& filter)
{
    layout.Read(path, layer, filter);
    layout.Read(JapaneseTwin(path), layer, filter);
    layout.AddButtons(layer);
    layout.TellIfUnread(layer, std::move(leave));
}

std::shared_ptr<ButtonObject> SetUpLoungeButton(const MenuLayout& layout, const std::u16string& name,
                                                ButtonObject::Callback onPush)
{
    auto button = layout.Button(name);
    if (!button) {
        std::fprintf(stderr, "Lounge: the layout has no button \"%s\"\n", RTS::Utf16ToUtf8String(name).c_str());
        // Callers keep and push the result without a null check, so a missing button has to be
        // replaced by a real object.
        button = MakeButtonObject();
        button->SetIsDrawn(false);
        button->enabled = false;
        return button;
    }
    button->onPush = std::move(onPush);
    button->cursorSound = LoadMenuSound(kCursorInSound);
    return button;
}

std::u16string ShownRoomName(const std::u16string& name)
{
    std::u16string shown = WithoutControlCharacters(name);
    // Cut after the control characters are gone, so they use up none of the 16 units.
    shown.resize(vrl::InputMethod::PrefixThatFits(shown, kShownRoomNameUnits));
    return shown;
}

}  // namespace Kw::Scenes
