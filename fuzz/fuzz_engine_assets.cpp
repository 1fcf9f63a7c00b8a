// The engine core's asset decoders on arbitrary bytes: the first byte picks the decoder, the rest
// is the file. Each must refuse bad input (no resource) without crashing or reserving memory the
// input does not justify; an accepted description must stay inside its documented ranges.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/impl/AssetFormats.h"
#include "engine/core/impl/PcmData.h"
#include "engine/core/impl/TextureData.h"

using namespace eng::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 5) {
    case 0:
        if (const auto font = FontDescription::Read(bytes)) {
            if (font->size < 1 || font->size > 256 || font->outline < 0 || font->outline > 16) std::abort();
        }
        break;
    case 1:
        if (const auto layout = ImagePackageDescription::Read(bytes)) {
            size_t pictureBytes = 0;
            for (const auto& element : layout->elements) pictureBytes += element.picture.size();
            if (pictureBytes > bytes.size()) std::abort();
        }
        break;
    case 2:
        if (const auto effect = EffectDescription::Read(bytes)) {
            if (effect->frames < 1 || effect->frames > effect->columns * effect->rows || effect->life < 1) std::abort();
        }
        break;
    case 3:
        if (const auto picture = DecodePicture(bytes, "fuzz")) {
            if (picture->width > kMaxTextureSide || picture->height > kMaxTextureSide) std::abort();
        }
        break;
    case 4:
        if (const auto sound = DecodeSound(bytes, "fuzz")) {
            if (sound->Frames() > PcmData::kMaxFrames) std::abort();
        }
        break;
    }
    return 0;
}
