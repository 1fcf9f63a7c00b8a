#pragma once

#include <filesystem>
#include <string>

#include "MenuTestSupport.h"
#include "menu/EditLayer.h"

namespace MenuTest {

// What the upgrade screens write before the cost of the next level.
inline const std::u16string kCost = u"レベルアップに必要なポイント : ";

// A loadout or upgrade layer opened over a plain scene, as its opener would, on the save the test
// prepares; the save file lands in the scratch folder.
class EditLayerFixture : public MenuFixture {
protected:
    static constexpr float kIconHalf = 36;

    // The save as a new game has it, before the test changes it.
    SaveData& Save()
    {
        if (!scene) {
            StartOnPlainScene();
            scene = eng::Engine::GetCurrentScene();
        }
        return SaveData::Instance();
    }

    template <typename Layer>
    std::shared_ptr<Layer> Open(std::shared_ptr<Layer> layer)
    {
        Save();
        layer->onClose = [this] { ++closed; };
        scene->AddLayer(layer);
        Frame();
        TakePlays();
        TakeWrite();
        return layer;
    }

    // Whether the save file was written since the last call.
    bool TakeWrite() const
    {
        std::error_code error;
        return std::filesystem::remove(scratch.Path() / "SaveData.dat", error);
    }

    // The pointer rests on the point for a frame before the click, as a hand would move it.
    void ClickAt(float x, float y)
    {
        MoveMouse(x, y);
        Frame();
        Click(0);
    }
    void HoverIcon(const Kw::Common::EditLayer& layer, size_t index)
    {
        const auto position = layer.GetIcons().at(index)->GetPosition();
        MoveMouse(position.X + kIconHalf, position.Y + kIconHalf);
        Frame();
    }
    void ClickIcon(const Kw::Common::EditLayer& layer, size_t index)
    {
        HoverIcon(layer, index);
        Click(0);
    }
    void ClickButton(const Kw::Common::EditLayer& layer, const std::u16string& name)
    {
        const auto button = layer.GetLayout().Button(name);
        ASSERT_TRUE(button);
        ClickAt(button->GetPosition().X + 5, button->GetPosition().Y + 5);
    }

    // Whether a sprite with the texture was drawn in the last frame.
    static bool Shows(const std::string& texture)
    {
        for (const auto& draw : Recorder().GetDraws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Sprite && draw.texture == texture) {
                return true;
            }
        }
        return false;
    }
    static bool ShowsAnyDescription()
    {
        for (const auto& draw : Recorder().GetDraws()) {
            if (draw.texture.starts_with("UI/Desc/")) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<eng::Scene> scene;
    int closed = 0;
};

}  // namespace MenuTest
