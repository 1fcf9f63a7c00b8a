/*
 * Builds a screen's sprites and buttons from the elements of layout packages. Read puts each
 * accepted picture into the layer at once but only gathers buttons in a table, so faces from
 * several files can meet in one button before AddButtons places them. A file that fails to load
 * leaves its path behind, and TellIfUnread, called after the reads, turns that into a message for
 * the player.
 */
#include "widgets/MenuLayout.h"

#include <cstdio>

#include "base/TextConversion.h"
#include "engine/Scene.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

namespace {

constexpr int32_t kPictureKind = 0;
constexpr int32_t kButtonFaceKind = 1;
constexpr int32_t kNormalFace = 1;
constexpr int32_t kSelectedFace = 3;

// UnreadLayoutText puts the path in place of the #.
constexpr const char16_t* kUnreadText =
    u"画面のデータ「#」を読み込めませんでした。\nデータパッケージが壊れている可能性があります。";

// A missing name gives an empty pointer and, unlike the map's operator[], adds no entry.
template <typename Map>
typename Map::mapped_type Find(const Map& map, const std::u16string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

std::u16string UnreadLayoutText(const std::u16string& path)
{
    return RTS::ReplaceAll(kUnreadText, u"#", path);
}

bool MenuLayout::Read(const std::u16string& path, eng::Layer2D& layer, const PictureFilter& filter,
                      const PictureHook& afterPicture)
{
    const auto package = eng::LoadImagePackage(path);
    if (!package) {
        std::fprintf(stderr, "Menu: cannot read the layout \"%s\"\n", RTS::Utf16ToUtf8String(path).c_str());
        // The first failure is kept, and a later file that loads does not clear it.
        if (unread_.empty()) {
            unread_ = path;
        }
        return false;
    }
    for (int32_t index = 0; index < package->GetImageCount(); ++index) {
        const auto name = package->GetImageName(index);
        const auto area = package->GetImageArea(index);
        const auto kind = package->GetElementType(index);
        if (kind == kPictureKind) {
            LayoutPicture picture{name, area, eng::TextureAt(package, index)};
            // A refused picture enters neither the layer nor the table, and afterPicture does not
            // run for it.
            if (filter && !filter(picture)) {
                continue;
            }
            auto sprite = std::make_shared<eng::TextureObject2D>();
            sprite->SetTexture(picture.texture);
            sprite->SetPosition(static_cast<float>(area.X), static_cast<float>(area.Y));
            layer.AddObject(sprite);
            // When a name occurs twice the table keeps the later sprite, while the earlier one
            // stays in the layer. The pointer is moved away here, so the layer has to receive it
            // first.
            pictures_[name] = std::move(sprite);
            if (afterPicture) {
                afterPicture(picture);
            }
        } else if (kind == kButtonFaceKind) {
            // The lookup adds an empty entry for a new name, filled just below; a later face of
            // that name finds the same button. A normal and a selected face both named "start"
            // thus make one button.
            auto& button = buttons_[name.empty() ? unnamedButton_ : name];
            if (!button) {
                button = MakeButtonObject();
            }
            // A face of another sub-kind sets no texture, yet it still creates the button and
            // moves it.
            const auto subKind = package->GetAdditionalElementType(index);
            if (subKind == kNormalFace) {
                button->normalTexture = eng::TextureAt(package, index);
            } else if (subKind == kSelectedFace) {
                button->selectedTexture = eng::TextureAt(package, index);
            }
            button->SetPosition(static_cast<float>(area.X), static_cast<float>(area.Y));
        }
    }
    return true;
}

bool MenuLayout::TellIfUnread(eng::Layer2D& layer, std::function<void()> leave) const
{
    const auto scene = layer.GetScene();
    if (unread_.empty() || !scene) {
        // Without a scene there is nowhere to show the message: the result still reports the
        // failure, but `leave` is not run.
        return !unread_.empty();
    }
    auto message = ShowMessageLayer();
    message->message = UnreadLayoutText(unread_);
    // Leaving is the player's answer to the message, not what a scene going away with it asks for;
    // nor is there anything to leave once the screen is gone, as when the key that closes the
    // message also closed the screen in the same frame.
    const std::weak_ptr screen = std::static_pointer_cast<eng::Layer2D>(layer.weak_from_this().lock());
    // The message is held weakly because it owns this function, and a shared pointer to itself
    // would keep it alive forever. If the layer has no shared owner, `screen` is empty and `leave`
    // never runs.
    message->onClose = [message = std::weak_ptr(message), screen, leave = std::move(leave)] {
        const auto closed = message.lock();
        const auto opener = screen.lock();
        if (closed && closed->ClosedByPlayer() && opener && opener->GetIsAlive()) {
            leave();
        }
    };
    scene->AddLayer(message);
    return true;
}

void MenuLayout::AddButtons(eng::Layer2D& layer) const
{
    // A button whose name first appears in a later Read is not in the layer until AddButtons is
    // called after it.
    for (const auto& [name, button] : buttons_) {
        layer.AddObject(button);
    }
}

std::shared_ptr<eng::TextureObject2D> MenuLayout::Picture(const std::u16string& name) const
{
    return Find(pictures_, name);
}

std::shared_ptr<ButtonObject> MenuLayout::Button(const std::u16string& name) const
{
    return Find(buttons_, name);
}

}  // namespace Kw::Scenes
