/*
 * Keeps what an effect was loaded with in one shared, read-only record, which stays alive for
 * whoever holds it even after the counted handle is gone.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Graphics.h"
#include "engine/core/impl/AssetFormats.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/TextureData.h"

namespace eng::core {

struct EffectData {
    std::u16string path;
    EffectDescription description;
    std::shared_ptr<TextureData> texture;  // null: coloured squares
};

class EffectImpl : public Counted<Effect> {
public:
    // `data` must not be null: GetPath reads through it unchecked.
    explicit EffectImpl(std::shared_ptr<const EffectData> data) : data_(std::move(data)) {}
    std::u16string GetPath() const override { return data_->path; }
    const std::shared_ptr<const EffectData>& Data() const { return data_; }

private:
    std::shared_ptr<const EffectData> data_;
};

}  // namespace eng::core
