/*
 * Wraps a shared FontData as the engine's Font: size queries go straight to it, and DataOf gives
 * drawing code the data back.
 */
#pragma once

#include <memory>

#include "engine/core/Graphics.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/FontData.h"

namespace eng::core {

class FontImpl : public Counted<Font> {
public:
    explicit FontImpl(std::shared_ptr<FontData> data) : data_(std::move(data)) {}

    Vector2DI CalcTextureSize(const std::u16string& text, WritingDirection direction) override
    {
        return data_->Measure(text, direction, 0);
    }
    int32_t GetSize() const override { return data_->PixelSize(); }

    const std::shared_ptr<FontData>& Data() const { return data_; }

private:
    std::shared_ptr<FontData> data_;
};

inline std::shared_ptr<FontData> DataOf(Font* font)
{
    // The cast is unchecked, so a font that is not null must be a FontImpl.
    return font != nullptr ? static_cast<FontImpl*>(font)->Data() : nullptr;
}

}  // namespace eng::core
