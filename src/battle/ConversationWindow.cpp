/*
 * Presents a conversation view: Play starts its sounds, voices and music, and Draw paints its
 * pictures, speaker, text and next marker onto a given layer. The two are independent, and the
 * view itself is only read. Pictures are loaded on first use and kept in a cache that the images,
 * the key help and the marker share. File names from the view must pass the package-relative check
 * before a path is built from them; those that fail are skipped silently.
 */
#include "battle/ConversationWindow.h"

#include <algorithm>

#include "data/PlayerSettings.h"
#include "engine/Engine.h"
#include "engine/core/Graphics.h"
#include "model/common/DataFileNames.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"

namespace Kw::Game {

namespace {

using KwM::Game::Common::DataFileNames;

// A script position of (640, 360) becomes (480, 270) on the screen. Only positions are scaled;
// pictures keep their own pixel size.
constexpr float kScriptToScreen = 0.75f;
constexpr eng::Vector2DF kKeysPosition = {775.0f, 380.0f};
constexpr eng::Vector2DF kSpeakerPosition = {30.0f, 380.0f};
constexpr eng::Vector2DF kMessagePosition = {80.0f, 420.0f};
constexpr eng::Vector2DF kNextMarkerPosition = {910.0f, 490.0f};
constexpr float kNextMarkerDegreesPerFrame = 2.0f;
constexpr const char16_t* kSoundFolder = u"SoundEffect/Conversation/";

// The speaker's side is chosen by the window picture the script shows; the key help follows it.
constexpr const char16_t* kWindowPictures[] = {
    u"UI/Conversation/ConversationUI_Window_Left",
    u"UI/Conversation/ConversationUI_Window_Right",
    u"UI/Conversation/ConversationUI_Window_Center",
    u"UI/Conversation/ConversationUI_Window_None",
};

eng::Color White(uint8_t alpha)
{
    return eng::MakeColor(255, 255, 255, alpha);
}

eng::Vector2DF SizeOf(const eng::Texture2D& texture)
{
    const auto size = texture.GetSize();
    return {static_cast<float>(size.X), static_cast<float>(size.Y)};
}

// Played through the engine's sound player at the sound's own volume: the sound effect option
// does not reach the conversation's sounds.
void PlayConversationSound(const std::u16string& name)
{
    auto* sound = eng::Engine::GetSound();
    if (sound == nullptr) {
        return;
    }
    // The .ogg file is preferred and the .wav file tried only when that fails to load; with
    // neither, no sound is played.
    auto source = eng::LoadSoundSource(kSoundFolder + name + u".ogg", false);
    if (!source) {
        source = eng::LoadSoundSource(kSoundFolder + name + u".wav", false);
    }
    if (source) {
        sound->Play(source.get());
    }
}

}  // namespace

// The fonts the HUD uses for the conversation: the speaker's by the language setting.
ConversationWindow::ConversationWindow()
    : speakerFont_(eng::LoadFont(PlayerSettings::Instance().language == DataFileNames::kTraditionalChinese
                                     ? u"Font/ZHTW/ConversationUI.aff"
                                     : u"Font/ConversationUI.aff")),
      messageFont_(eng::LoadFont(u"Font/Conversation.aff"))
{
}

// Nothing records what has been played, so each call passes the view's whole lists on again. It is
// meant for the moment a view brings new sounds, not for every drawn frame.
void ConversationWindow::Play(const KwM::Game::ConversationView& view) const
{
    for (const std::u16string& name : view.soundEffects) {
        if (DataFileNames::IsPackageRelative(name)) {
            PlayConversationSound(name);
        }
    }
    for (const std::u16string& name : view.voices) {
        if (DataFileNames::IsPackageRelative(name)) {
            PlayVoice(kSoundFolder + name);
        }
    }
    for (const KwM::Game::ConversationMusic& music : view.music) {
        if (DataFileNames::IsPackageRelative(music.name)) {
            // The two values go on as the second and third arguments of PlayBGM, the places where
            // Music keeps its loop start in seconds and its volume scale.
            PlayBGM(u"BGM/" + music.name + u".ogg", music.values[0], music.values[1]);
        }
    }
}

// The anchor numbers a 3 by 3 grid row by row, from 0 at the top left to 8 at the bottom right,
// and names the point of the picture that lies on the script position. Anchor 4 is the centre: a
// 200 by 100 picture at script (640, 360) gets its corner at (380, 220). From 9 on the numbers
// wrap round.
eng::Vector2DF ConversationWindow::PlacePicture(float scriptX, float scriptY, uint8_t anchor, eng::Vector2DF size)
{
    eng::Vector2DF corner{scriptX * kScriptToScreen, scriptY * kScriptToScreen};
    const int32_t column = anchor % 3;
    const int32_t row = (anchor / 3) % 3;
    corner.X -= size.X * 0.5f * static_cast<float>(column);
    corner.Y -= size.Y * 0.5f * static_cast<float>(row);
    return corner;
}

// A failed load is cached as null too, so a missing file is not looked for again on each frame.
// Callers must therefore test the result.
const std::shared_ptr<eng::Texture2D>& ConversationWindow::Picture(const std::u16string& path)
{
    const auto found = pictures_.find(path);
    if (found != pictures_.end()) {
        return found->second;
    }
    return pictures_.emplace(path, eng::LoadTexture2D(path)).first->second;
}

void ConversationWindow::DrawImage(eng::Layer2D& layer, const KwM::Game::ConversationImage& image)
{
    if (!DataFileNames::IsPackageRelative(image.name)) {
        return;
    }
    const auto& texture = Picture(image.name + u".png");
    if (!texture) {
        return;
    }
    const eng::Vector2DF size = SizeOf(*texture);
    const eng::Vector2DF corner = PlacePicture(image.currentX, image.currentY, image.anchor, size);
    // The clamp comes before the narrowing, which would otherwise turn an opacity of 300 into 44.
    const auto alpha = static_cast<uint8_t>(std::clamp(image.opacityCurrent, 0, 255));
    layer.DrawRectangleImmediate({corner.X, corner.Y, size.X, size.Y}, White(alpha), {0, 0, 1, 1}, texture,
                                 eng::core::AlphaBlend::Blend, kPriority);
    // The script's name is compared by its text and without the extension, so these entries must
    // not carry .png.
    if (std::ranges::find(kWindowPictures, image.name) == std::end(kWindowPictures)) {
        return;
    }
    // Asked on each draw, so the help changes as soon as the reported prompt kind does, even in
    // the middle of a conversation.
    const bool keyboard = InputDoor::PromptKind() == GamepadState::PromptKind::KeyboardMouse;
    if (const auto& keys = Picture(keyboard ? kKeyboardKeys : kPadKeys)) {
        const eng::Vector2DF keysSize = SizeOf(*keys);
        // The help takes the window's alpha and so fades in and out together with it.
        layer.DrawRectangleImmediate({kKeysPosition.X, kKeysPosition.Y, keysSize.X, keysSize.Y}, White(alpha),
                                     {0, 0, 1, 1}, keys, eng::core::AlphaBlend::Blend, kPriority);
    }
}

// The images go first and the text after them, all at the same priority. A missing font or an
// empty string leaves out just that text. The frame number serves only to turn the marker.
void ConversationWindow::Draw(eng::Layer2D& layer, const KwM::Game::ConversationView& view, int32_t frame)
{
    for (const KwM::Game::ConversationImage& image : view.images) {
        DrawImage(layer, image);
    }
    constexpr auto kHorizontal = eng::core::WritingDirection::Horizontal;
    if (speakerFont_ && !view.speaker.empty()) {
        layer.DrawTextImmediate(kSpeakerPosition, White(255), speakerFont_, view.speaker, kHorizontal,
                                eng::core::AlphaBlend::Blend, kPriority);
    }
    if (messageFont_ && !view.text.empty()) {
        layer.DrawTextImmediate(kMessagePosition, White(255), messageFont_, view.text, kHorizontal,
                                eng::core::AlphaBlend::Blend, kPriority);
    }
    // The marker shows only while the conversation waits; this return must stay behind the text,
    // which is drawn in both cases.
    if (!view.waiting) {
        return;
    }
    if (const auto& marker = Picture(kNextMarker)) {
        const eng::Vector2DF size = SizeOf(*marker);
        // The remainder gives angles from 0 to 358 degrees, one full turn in 180 frames without a
        // jump: frame 45 stands at 90 degrees, and frame 180 is back at 0.
        layer.DrawRotatedRectangleImmediate({kNextMarkerPosition.X, kNextMarkerPosition.Y, size.X, size.Y}, White(255),
                                            {size.X * 0.5f, size.Y * 0.5f},
                                            kNextMarkerDegreesPerFrame * static_cast<float>(frame % 180), {0, 0, 1, 1},
                                            marker, eng::core::AlphaBlend::Blend, kPriority);
    }
}

}  // namespace Kw::Game
