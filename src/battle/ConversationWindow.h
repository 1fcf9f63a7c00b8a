#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "model/conversation/Conversation.h"

namespace Kw::Game {

// The story's conversation as the HUD shows it: each frame it plays the sounds, voices and music
// the conversation asked for and draws its pictures (script positions in a 1280 x 720 space), the
// speaker, the message and the turning next marker. Names from the script that would leave their
// folder are refused, and pictures that cannot be loaded are skipped; every picture is loaded once
// and kept while the window lives.
class ConversationWindow {
public:
    static constexpr int32_t kPriority = 10;
    static constexpr const char16_t* kNextMarker = u"UI/Conversation/ConversationUI_Next.png";
    static constexpr const char16_t* kKeyboardKeys = u"UI/Conversation/ConversationUI_Desc_PC_Jp.png";
    static constexpr const char16_t* kPadKeys = u"UI/Conversation/ConversationUI_Desc_PS_Jp.png";

    // Loads the fonts of the language setting.
    ConversationWindow();

    // Sound effects (".ogg", else ".wav", at their own volume), voices and music of this frame.
    void Play(const KwM::Game::ConversationView& view) const;
    // Draws the conversation into the layer; `frame` turns the next marker, 2 degrees a frame.
    void Draw(eng::Layer2D& layer, const KwM::Game::ConversationView& view, int32_t frame);

    // The top-left corner of a picture of that size placed by its anchor (0-8, row by row) at a
    // point of the script space.
    static eng::Vector2DF PlacePicture(float scriptX, float scriptY, uint8_t anchor, eng::Vector2DF size);
    // How many picture names the window has loaded (or found missing).
    size_t GetCachedPictureCount() const { return pictures_.size(); }

private:
    // The picture of that path, from the cache or loaded into it; empty when it cannot be loaded.
    const std::shared_ptr<eng::Texture2D>& Picture(const std::u16string& path);
    void DrawImage(eng::Layer2D& layer, const KwM::Game::ConversationImage& image);

    std::shared_ptr<eng::Font> speakerFont_;
    std::shared_ptr<eng::Font> messageFont_;
    std::map<std::u16string, std::shared_ptr<eng::Texture2D>> pictures_;
};

}  // namespace Kw::Game
