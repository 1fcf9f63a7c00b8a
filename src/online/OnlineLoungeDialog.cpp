/*
 * Gives the lounge's dialogs their text boxes, their length limit and their way of closing. Close
 * only starts the disposal and the opener hears of it in OnRelease, so a derived dialog has to
 * store its result before it calls Close.
 */
#include "online/OnlineLoungeDialog.h"

#include "engine/Resources.h"
#include "services/InputMethodText.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kFont = u"Font/ConversationUI.aff";
constexpr float kBoxWidth = 240;
constexpr float kBoxHeight = 30;

}  // namespace

void OnlineLoungeDialog::OnRelease()
{
    // A copy runs, so the callback may drop the dialog's own.
    if (auto close = onClose) {
        close();
    }
}

std::shared_ptr<TextBox2D> OnlineLoungeDialog::AddTextBox(float x, float y, const std::u16string& text, bool masked)
{
    auto box = MakeTextBox2D();
    box->SetPosition(x, y);
    box->SetFont(eng::LoadFont(kFont));
    box->SetSize(kBoxWidth, kBoxHeight);
    box->SetClickToEdit(true);
    box->SetMasked(masked);
    box->SetText(text);
    AddObject(box);
    return box;
}

void OnlineLoungeDialog::Close(const char16_t* sound)
{
    Dispose();
    PlayMenuSound(sound);
}

void OnlineLoungeDialog::CutText(TextBox2D& box)
{
    const std::u16string& text = box.GetText();
    if (text.size() > kMaxTextUnits) {
        // The cut can be shorter than the limit: seven one-unit letters and a character of two
        // units make nine, and only the seven letters stay.
        box.SetText(text.substr(0, vrl::InputMethod::PrefixThatFits(text, kMaxTextUnits)));
    }
}

}  // namespace Kw::Scenes
