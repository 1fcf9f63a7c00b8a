// The engine core's asset decoders on arbitrary bytes: the first byte picks the decoder, the rest
// is the file. Each must refuse bad input (no resource) without crashing or reserving memory the
// input does not justify; an accepted description must stay inside its documented ranges.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/impl/AssetFormats.h"
#include "engine/core/impl/PcmData.h"
#include "engine/core/impl/TextureData.h"
#include "engine/core/impl/VorbisStream.h"

using namespace eng::core;

namespace {

// Reads a sound that would be streamed as a play does: from its start to where its decoding ends,
// and again from its middle, which seeks. No read may pass the length it told.
void PlayStream(const std::vector<uint8_t>& bytes)
{
    const size_t frames = VorbisStream::PlayableFrames(bytes);
    if (frames > SoundData::kMaxFrames) std::abort();
    const auto reader = frames > 0 ? std::make_shared<VorbisStream>(bytes, "fuzz", frames)->OpenReader() : nullptr;
    if (!reader) {
        return;
    }
    constexpr size_t kChunk = 4096;
    size_t at = 0;
    for (auto got = reader->Read(at, kChunk); !got.empty(); got = reader->Read(at, kChunk)) {
        at += got.size() / SoundData::kChannels;
        if (got.size() > kChunk * SoundData::kChannels || at > frames) std::abort();
    }
    reader->Read(frames / 2, kChunk);
}

}  // namespace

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
        PlayStream(bytes);
        break;
    }
    return 0;
}
