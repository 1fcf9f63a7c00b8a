#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

#include "widgets/ButtonObject.h"

namespace Kw::Common {

// What an icon button asks of the loadout and upgrade model it shows a candidate of.
template <typename Model>
concept EditIconModel = requires(Model& model, int32_t index) {
    { model.IconColumns() } -> std::convertible_to<int32_t>;
    { model.IconKey(index) } -> std::convertible_to<std::u16string>;
    { model.SelectedIconKey(index) } -> std::convertible_to<std::u16string>;
    { model.CurrentIndex() } -> std::convertible_to<int32_t>;
    model.SetCurrentIndex(index);
    model.RunCurrentSet();
    model.RunCurrentCleared();
    model.Pick();
};

// Where the icon of a candidate sits: 77-pixel cells from (90, 96), `columns` to a row.
eng::Vector2DF EditIconPosition(int32_t index, int32_t columns);
// "UI/MenuButton/" + key + ".png".
std::shared_ptr<eng::Texture2D> LoadMenuButtonTexture(const std::u16string& key);

// The icon button of one candidate of a loadout or upgrade screen. Selecting it makes its
// candidate the model's current one; leaving it clears the current candidate when that is still
// its own; pushing it picks. Screens whose push does more replace onPush after the set-up.
template <EditIconModel Model>
class EditIcon : public Kw::Scenes::ButtonObject {
public:
    EditIcon(std::shared_ptr<Model> model, int32_t index) : model_(std::move(model)), index_(index) {}

    int32_t Index() const { return index_; }
    const std::shared_ptr<Model>& GetModel() const { return model_; }

protected:
    void SetUp() override
    {
        const auto position = EditIconPosition(index_, model_->IconColumns());
        SetPosition(position.X, position.Y);
        normalTexture = LoadMenuButtonTexture(model_->IconKey(index_));
        selectedTexture = LoadMenuButtonTexture(model_->SelectedIconKey(index_));
        onSelect = [this] {
            model_->SetCurrentIndex(index_);
            model_->RunCurrentSet();
        };
        onDeselect = [this] {
            if (model_->CurrentIndex() == index_) {
                model_->SetCurrentIndex(-1);
                model_->RunCurrentCleared();
            }
        };
        onPush = [this] { model_->Pick(); };
        ButtonObject::SetUp();
    }

private:
    std::shared_ptr<Model> model_;
    int32_t index_;
};

}  // namespace Kw::Common
