/*
 * Gives callers a texture object over a TextureData that other objects may share. Pixel access
 * goes through TextureData::Pixels(), so even a const read may first fetch the pixels back from
 * the driver. Writing is bracketed by Lock and Unlock, and Unlock marks the shared data as
 * changed.
 */
#pragma once

#include <memory>

#include "engine/core/Graphics.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/TextureData.h"

namespace eng::core {

class Texture2DImpl : public Counted<Texture2D> {
public:
    explicit Texture2DImpl(std::shared_ptr<TextureData> data) : data_(std::move(data)) {}

    Vector2DI GetSize() const override { return {data_->width, data_->height}; }
    TextureFormat GetFormat() const override { return TextureFormat::R8G8B8A8; }
    const uint8_t* GetPixels() const override { return data_->Pixels().data(); }
    bool Lock(LockedRect& locked) override
    {
        // A second Lock before Unlock is refused and leaves `locked` untouched.
        if (locked_) {
            return false;
        }
        locked_ = true;
        // Rows have no padding: a width of 10 gives a pitch of 40 bytes.
        locked = {data_->Pixels().data(), data_->width * 4, {data_->width, data_->height}};
        return true;
    }
    void Unlock() override
    {
        // Without a matching Lock the dirty flag stays as it was.
        if (locked_) {
            locked_ = false;
            data_->dirty = true;
        }
    }

    const std::shared_ptr<TextureData>& Data() const { return data_; }

private:
    std::shared_ptr<TextureData> data_;
    bool locked_ = false;
};

// The data behind a texture handed in by a caller (null stays null).
inline const std::shared_ptr<TextureData>& DataOf(Texture2D* texture)
{
    static const std::shared_ptr<TextureData> none;
    return texture != nullptr ? static_cast<Texture2DImpl*>(texture)->Data() : none;
}

}  // namespace eng::core
