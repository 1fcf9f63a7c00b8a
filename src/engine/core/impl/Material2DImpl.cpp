/*
 * Keeps a material's inputs in a state that draws may share. Each setter goes through Writable,
 * which copies the state if a snapshot still holds it, then changes the entry with that UTF-8 name
 * or adds one.
 */
#include "engine/core/impl/Material2DImpl.h"

#include "engine/core/impl/GpuNames.h"
#include "engine/core/impl/Texture2DImpl.h"
#include "engine/core/impl/Utf.h"

namespace eng::core {

ShaderData::~ShaderData()
{
    // A program name means something only in the context that made it, so both go along.
    DeleteProgramName(program, glContext);
}

MaterialState::TextureSlot& MaterialState::Slot(const std::string& name)
{
    for (auto& slot : textures) {
        if (slot.name == name) {
            return slot;
        }
    }
    // The returned reference lasts only until another slot is added.
    textures.push_back({name, nullptr});
    return textures.back();
}

Material2DImpl::Material2DImpl(Shader2DImpl* shader) : shader_(shader), state_(std::make_shared<MaterialState>())
{
    shader_->AddRef();
    state_->shader = shader_->Data();
}

Material2DImpl::~Material2DImpl()
{
    shader_->Release();
}

MaterialState& Material2DImpl::Writable()
{
    if (state_.use_count() > 1) {
        state_ = std::make_shared<MaterialState>(*state_);
    }
    return *state_;
}

void Material2DImpl::SetTexture2D(const std::u16string& name, Texture2D* texture)
{
    Writable().Slot(ToUtf8(name)).texture = DataOf(texture);
}

void Material2DImpl::SetTextureFilterType(const std::u16string& name, TextureFilterType filter)
{
    // May come before the texture is set: the slot is then made with none.
    Writable().Slot(ToUtf8(name)).filter = filter;
}

void Material2DImpl::SetTextureWrapType(const std::u16string& name, TextureWrapType wrap)
{
    Writable().Slot(ToUtf8(name)).wrap = wrap;
}

void Material2DImpl::SetVector2DF(const std::u16string& name, Vector2DF value)
{
    auto& vectors = Writable().vectors;
    const std::string key = ToUtf8(name);
    for (auto& [existing, stored] : vectors) {
        if (existing == key) {
            stored = value;
            return;
        }
    }
    vectors.emplace_back(key, value);
}

}  // namespace eng::core
