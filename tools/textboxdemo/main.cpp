// Three text boxes as the online screens use them: a room name (at most 8 units), a masked
// password (8) and a chat line (20), each switched on by a click inside it. Runs until the window
// is closed, or for `--frames N` frames; then prints each box's text, and with `--picture FILE`
// writes the last picture shown as a PPM file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Settings.h"
#include "ToolArguments.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TextEventHook.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "services/InputMethodHandlers.h"
#include "services/TextBox2D.h"

namespace {

// One row per text box. x and y are the position given to the box; SetUp places the label and the
// background panel relative to it, and width and height size both the panel and the box.
struct BoxSpec {
    const char16_t* label;
    float x, y, width, height;
    int32_t maxLength;
    bool masked;
    const char16_t* font;
    const char16_t* text;
};

// SetUp makes the boxes in this order and PrintTexts pairs box i with row i for its label, so the
// order here is also the order of the output.
const BoxSpec kBoxes[] = {
    {u"ルーム名", 392, 156, 240, 30, 8, false, u"Font/ConversationUI.aff", u"Room"},
    {u"パスワード", 400, 204, 240, 30, 8, true, u"Font/ConversationUI.aff", u""},
    {u"チャット", 460, 485, 460, 24, 20, false, u"Font/CommonSmall.aff", u""},
};

// Follows the Linux link to the running program, so the package files are found beside it whatever
// the working directory is. read_symlink throws if the link cannot be read.
std::u16string BesideExecutable(const char* name)
{
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return eng::AStringFromAnsi((folder / name).c_str());
}

std::shared_ptr<eng::TextureObject2D> Panel(float x, float y, float width, float height, eng::core::Color color)
{
    auto panel = std::make_shared<eng::TextureObject2D>();
    // The panel gets no texture; its size is carried by this source rectangle and its look by the
    // colour alone.
    panel->SetSrc(0, 0, width, height);
    panel->SetPosition(x, y);
    panel->SetColor(color);
    // The full-screen backdrop and the panels behind the boxes share this priority, so only the
    // order in which SetUp adds them tells them apart: the backdrop goes first.
    panel->SetDrawingPriority(-1);
    return panel;
}

class TextBoxDemo : public eng::Scene {
public:
    const std::vector<std::shared_ptr<TextBox2D>>& GetBoxes() const { return boxes_; }

protected:
    void SetUp() override
    {
        const auto layer = eng::MakeLayer2D();
        AddLayer(layer);
        layer->AddObject(Panel(0, 0, eng::core::kScreenWidth, eng::core::kScreenHeight, eng::MakeColor(30, 40, 60, 255)));
        // Each row yields a label, a panel and a box, the label and the box sharing one font.
        for (const BoxSpec& spec : kBoxes) {
            const auto font = eng::LoadFont(spec.font);
            auto label = std::make_shared<eng::TextObject2D>();
            label->SetFont(font);
            label->SetText(spec.label);
            label->SetPosition(spec.x - 140, spec.y);
            layer->AddObject(label);
            // The panel starts 4 left of and 2 above the box position, which leaves a margin
            // before the text: for the room name at (392, 156) it starts at (388, 154).
            layer->AddObject(Panel(spec.x - 4, spec.y - 2, spec.width, spec.height, eng::MakeColor(60, 70, 100, 255)));

            const auto box = MakeTextBox2D();
            box->SetPosition(spec.x, spec.y);
            box->SetFont(font);
            box->SetSize(spec.width, spec.height);
            box->SetClickToEdit(true);
            box->SetMaxLength(spec.maxLength);
            box->SetMasked(spec.masked);
            box->SetText(spec.text);
            layer->AddObject(box);
            boxes_.push_back(box);
        }
    }

private:
    // Shared with the layer, and kept so that the texts can be read after the main loop. It stays
    // empty until SetUp has run, and PrintTexts then prints nothing.
    std::vector<std::shared_ptr<TextBox2D>> boxes_;
};

// UTF-8 for the terminal, characters beyond the BMP included (the text boxes hold whole UTF-16).
std::string ToUtf8(const std::u16string& text)
{
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        // A high surrogate is joined with the unit after it, which ++i consumes. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The check on i + 1 keeps the read inside the
        // text.
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size()) {
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        // The size of the code point picks one to four bytes. The first byte holds the length mark
        // and the top bits, each later one 0x80 and six more bits. Shifts bind tighter than |, so
        // 0xE0 | point >> 12 needs no brackets: U+30EB becomes E3 83 AB, and U+1F600 becomes F0 9F
        // 98 80.
        if (point < 0x80) {
            utf8 += static_cast<char>(point);
        } else if (point < 0x800) {
            utf8 += {static_cast<char>(0xC0 | point >> 6), static_cast<char>(0x80 | (point & 0x3F))};
        } else if (point < 0x10000) {
            utf8 += {static_cast<char>(0xE0 | point >> 12), static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                     static_cast<char>(0x80 | (point & 0x3F))};
        } else {
            utf8 += {static_cast<char>(0xF0 | point >> 18), static_cast<char>(0x80 | (point >> 12 & 0x3F)),
                     static_cast<char>(0x80 | (point >> 6 & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
        }
    }
    return utf8;
}

void PrintTexts(const TextBoxDemo& demo)
{
    for (size_t i = 0; i < demo.GetBoxes().size(); ++i) {
        std::printf("%s: %s\n", ToUtf8(kBoxes[i].label).c_str(), ToUtf8(demo.GetBoxes()[i]->GetText()).c_str());
    }
}

void WritePicture(const char* path)
{
    // Needs the engine still running, so main calls this before Terminate.
    const std::vector<uint8_t> rgba = eng::Engine::GetCore()->CaptureScreen();
    std::ofstream out(path, std::ios::binary);
    // Binary PPM header: width, height and the highest channel value, then raw bytes. The stream
    // is opened as binary so that no pixel byte is changed as a line ending.
    out << "P6\n" << eng::core::kScreenWidth << " " << eng::core::kScreenHeight << "\n255\n";
    // Four bytes are read for each pixel and three written, since PPM has no alpha. Testing pixel
    // + 3 skips an incomplete last pixel and copes with an empty capture, where size() - 3 would
    // wrap round.
    for (size_t pixel = 0; pixel + 3 < rgba.size(); pixel += 4) {
        out.write(reinterpret_cast<const char*>(&rgba[pixel]), 3);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ToolArguments args(argc, argv, "[--frames N] [--picture FILE]",
                       "Three text boxes taking typed text: a room name, a masked password and a chat line, each\n"
                       "switched on by a click inside it. At the end it prints each box's text.\n"
                       "  --frames N      stop after N frames (else when the window is closed)\n"
                       "  --picture FILE  write the last picture shown to FILE (PPM)\n"
                       "Its window is titled \"Text box demo\". Under Xvfb, type into it from the same display:\n"
                       "  xvfb-run -a sh -c 'textboxdemo --frames 600 & WID=$(xdotool search --sync --name \"Text box demo\");\n"
                       "    sleep 1; xdotool mousemove --window $WID 450 170 mousedown 1 sleep 0.1 mouseup 1 sleep 0.2 type abc; wait'");
    // -1 stands for no limit. It lies outside the accepted range, so typing "--frames -1" is a
    // mistake and only leaving the option out gives it.
    const int32_t frames = args.Integer("--frames", 1, 1'000'000'000, -1);
    const std::optional<std::string> picture = args.Value("--picture");
    // Must come after both options were taken: whatever is left now, option or word, is noted as a
    // mistake.
    args.Words(0, 0);
    // Checked before the engine starts, so "--help" or a mistake ends the program without opening
    // a window.
    if (const auto exit = args.Finish()) return *exit;
    eng::TextEventHook::AskForWholeCompositions();
    if (!eng::Engine::Initialize(u"Text box demo", eng::core::kScreenWidth, eng::core::kScreenHeight, {})) {
        std::fprintf(stderr, "textboxdemo: the engine could not start\n");
        return EXIT_FAILURE;
    }
    // The packages are added before the scene is made, because its SetUp loads fonts by path.
    eng::Engine::GetFile()->AddPackage(BesideExecutable("Data.pack"), Settings::kPackagePassword);
    eng::Engine::GetFile()->AddPackage(BesideExecutable("Data01.pack"));
    vrl::InputMethod::InstallWindowMessageHook(*eng::Engine::GetCore());

    // Held here as well as by the engine, so the boxes can still be read once the loop has ended.
    const auto demo = std::make_shared<TextBoxDemo>();
    eng::Engine::ChangeScene(demo, true);
    eng::FramePacer pacer;
    // A negative count never ends the loop by itself; "--frames 600" runs frames 0 to 599. Closing
    // the window leaves early in both cases, and the texts are still printed.
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!eng::Engine::ProcessEvents()) {
            break;
        }
        eng::Engine::UpdateFrame();
        pacer.WaitForNextFrame();
    }
    PrintTexts(*demo);
    if (picture) {
        WritePicture(picture->c_str());
    }
    // Undone in reverse order: the hook was installed on the core after Initialize, so it is
    // removed while the core still exists.
    vrl::InputMethod::UninstallWindowMessageHook(*eng::Engine::GetCore());
    eng::Engine::Terminate();
    return EXIT_SUCCESS;
}
