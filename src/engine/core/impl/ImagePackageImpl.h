/*
 * Serves a decoded image package by element index. ImagePackageImpl shares read-only
 * ImagePackageData and sends each lookup through At, so an index out of range gives a null image,
 * an empty name, a default area or 0.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/impl/AssetFormats.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/Texture2DImpl.h"

namespace eng::core {

// A loaded layout: the elements with their pictures decoded.
struct ImagePackageData {
    struct Element {
        std::u16string name;
        RectI area;
        int32_t kind = 0;
        int32_t subKind = 0;
        // Null when the element has no picture or it could not be decoded.
        std::shared_ptr<TextureData> picture;
    };
    std::vector<Element> elements;
};

class ImagePackageImpl : public Counted<ImagePackage> {
public:
    explicit ImagePackageImpl(std::shared_ptr<const ImagePackageData> data) : data_(std::move(data)) {}

    int32_t GetImageCount() const override { return static_cast<int32_t>(data_->elements.size()); }
    Texture2D* GetImage(int32_t index) override
    {
        const auto* element = At(index);
        // Each call makes a new texture object over the same shared picture data.
        return element != nullptr && element->picture ? new Texture2DImpl(element->picture) : nullptr;
    }
    std::u16string GetImageName(int32_t index) const override { return At(index) ? At(index)->name : u""; }
    RectI GetImageArea(int32_t index) const override { return At(index) ? At(index)->area : RectI{}; }
    int32_t GetElementType(int32_t index) const override { return At(index) ? At(index)->kind : 0; }
    int32_t GetAdditionalElementType(int32_t index) const override { return At(index) ? At(index)->subKind : 0; }

private:
    const ImagePackageData::Element* At(int32_t index) const
    {
        // Negative is ruled out before the cast to size_t; with 3 elements, 0 to 2 pass while -1
        // and 3 give null.
        return index >= 0 && static_cast<size_t>(index) < data_->elements.size() ? &data_->elements[index] : nullptr;
    }

    std::shared_ptr<const ImagePackageData> data_;
};

}  // namespace eng::core
