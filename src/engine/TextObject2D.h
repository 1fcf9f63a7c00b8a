#pragma once

#include <memory>
#include <string>

#include "engine/DrawnObject2D.h"

namespace eng {

// A text drawn in a font; an empty text draws nothing.
class TextObject2D : public DrawnObject2D {
public:
    TextObject2D();

    core::TextObject2D* GetCoreTextObject() const { return core_; }

    const std::shared_ptr<core::Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<core::Font> font);
    std::u16string GetText() const { return core_->GetText(); }
    void SetText(const std::u16string& text) { core_->SetText(text); }
    void SetWritingDirection(core::WritingDirection direction) { core_->SetWritingDirection(direction); }
    // Pixels added between lines (negative draws them closer).
    void SetLineSpacing(float spacing) { core_->SetLineSpacing(spacing); }

private:
    explicit TextObject2D(const std::shared_ptr<core::TextObject2D>& coreObject);

    core::TextObject2D* core_;
    std::shared_ptr<core::Font> font_;
};

}  // namespace eng
