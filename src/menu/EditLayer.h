#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "menu/EditContentModel.h"
#include "menu/EditIcon.h"
#include "widgets/ButtonManager.h"
#include "widgets/MenuLayout.h"

namespace Kw::Common {

using EditIconUI = EditIcon<KwM::Common::EditContentModel>;

// How a screen's description picture and text stack with the layout picture they are added at.
enum class PanelStacking {
    PictureUnderTextOver,  // the picture before the anchor's sprite, the text after it
    PictureThenText,       // both before the anchor's sprite, the picture first
    TextThenPicture,       // both before the anchor's sprite, the text first
};

// What tells the four loadout and upgrade screens apart in the steps they share.
struct EditScreen {
    int32_t mode;
    std::span<const char16_t* const> layouts;
    const char16_t* anchor;  // the layout picture the description panel is added at
    PanelStacking stacking;
    eng::Vector2DF picturePosition, namePosition, descriptionPosition;
};

// The modal layer every loadout and upgrade screen is: an edit model, a 5 x 5 grid of candidate
// icons, a description panel for the candidate under the cursor and a Return button. Up, down,
// left and right move through the grid, confirm pushes the selected icon, cancel pushes Return.
// Once its model has committed, the layer disposes itself; its release hook then runs onClose.
class EditLayer : public eng::Layer2D {
public:
    // Set by the opener; run when the layer is gone, whether the player chose or went back.
    std::function<void()> onClose;

    // The layer's model, until the layer is released.
    const std::shared_ptr<KwM::Common::EditContentModel>& GetModel() const { return model_; }
    const std::shared_ptr<Kw::Scenes::ButtonManager>& GetIconGrid() const { return iconGrid_; }
    const Kw::Scenes::MenuLayout& GetLayout() const { return layout_; }
    const std::vector<std::shared_ptr<EditIconUI>>& GetIcons() const { return icons_; }
    const std::shared_ptr<eng::TextureObject2D>& GetDescriptionPicture() const { return picture_; }
    const std::shared_ptr<eng::TextObject2D>& GetNameText() const { return name_; }
    const std::shared_ptr<eng::TextObject2D>& GetDescriptionText() const { return description_; }
    // Since the model committed.
    bool IsClosing() const { return closing_; }

protected:
    explicit EditLayer(const EditScreen& screen) : screen_(screen) {}

    void UpdateAfterObjects() override;
    void OnRelease() override;

    // Set-up steps shared by the screens. The first makes the model in the screen's mode, the icon
    // grid and the description panel (not yet added).
    void BeginSetUp();
    // Reads the screen's layouts, adds the description panel at its anchor and the buttons.
    // `required` names the buttons the screen needs besides "Return"; what the layouts lack is
    // reported.
    void ReadLayouts(std::initializer_list<const char16_t*> required = {});
    using IconMaker = std::function<std::shared_ptr<EditIconUI>(int32_t index)>;
    void MakeIcons(const IconMaker& make);
    void AddNameText();
    // Return commits (or backs out of a decided trap) and plays the cancel sound.
    void SetUpReturn();
    std::shared_ptr<eng::TextureObject2D> AddPicture(const std::u16string& path, eng::Vector2DF position);
    std::shared_ptr<eng::TextObject2D> AddText(const std::shared_ptr<eng::Font>& font, eng::Vector2DF position);
    void GiveCursorSound(Kw::Scenes::ButtonObject& button) const { button.cursorSound = cursorSound_; }

    // The keyboard and gamepad moves of this frame; the icon grid's by default.
    virtual void Navigate();
    // Up and down, then left and right when `sideways`, then confirm, each when pushed.
    void StepGrid(Kw::Scenes::ButtonManager& grid, bool sideways) const;

    // The candidate under the cursor: its name, description picture and description text.
    virtual void OnSelectionChanged();
    // The panel's texts and picture (none for the empty path).
    void ShowPanel(const std::u16string& name, const std::u16string& picture, const std::u16string& description);
    void ShowNoCandidate(const std::u16string& picture) { ShowPanel(u"", picture, u""); }
    // "UI/Desc/Desc_" + the current candidate's key + ".png".
    std::u16string CurrentDescriptionPicture() const;
    void OnReturn();
    // The model committed: the layer goes at the engine's next commit.
    void OnDone();

    const std::shared_ptr<eng::Font>& LargeFont() const { return largeFont_; }
    const std::shared_ptr<eng::Font>& SmallFont() const { return smallFont_; }

    std::shared_ptr<KwM::Common::EditContentModel> model_;
    std::shared_ptr<Kw::Scenes::ButtonManager> iconGrid_;
    Kw::Scenes::MenuLayout layout_;
    std::vector<std::shared_ptr<EditIconUI>> icons_;

private:
    bool AddPanelBefore(const Kw::Scenes::LayoutPicture& picture);
    void AddPanelAfter(const Kw::Scenes::LayoutPicture& picture);
    void PushReturn();

    const EditScreen& screen_;
    std::shared_ptr<eng::Font> largeFont_;
    std::shared_ptr<eng::Font> smallFont_;
    std::shared_ptr<eng::SoundSource> cursorSound_;
    std::shared_ptr<eng::TextureObject2D> picture_;
    std::shared_ptr<eng::TextObject2D> name_;
    std::shared_ptr<eng::TextObject2D> description_;
    bool anchored_ = false;
    bool textAfterAnchor_ = false;
    bool closing_ = false;
};

}  // namespace Kw::Common
