// A view hears its model object through ModelListeners alone, which installs every listener from
// the moment the view is made and keeps what comes before the view is set up: a slot filled
// anywhere else would miss what the world reports in between. And a slot that no model raises or no
// view hears is no notification at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/RawOperationScan.h"
#include "layout/TreeFiles.h"

namespace {

namespace fs = std::filesystem;

// The client model objects that views show, whose notification slots the door guards.
constexpr const char* kViewedModels[] = {"src/model/client/HPObject.h", "src/model/client/Charactor.h",
                                         "src/model/client/ClientBaseBullet.h", "src/model/client/Player.h",
                                         "src/model/client/Trap.h"};
// The one file that fills them.
constexpr const char* kListenerDoor = "src/view/ModelListeners.h";

std::string ReadDoorFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FromTop(const fs::path& top, const fs::path& file)
{
    return fs::relative(file, top).generic_string();
}

// The names of the std::function members the headers declare.
std::set<std::string> NotificationSlots(const fs::path& top)
{
    static const std::regex member(R"(std::function<[^;]*>\s+(\w+)\s*;)");
    std::set<std::string> slots;
    for (const char* header : kViewedModels) {
        const std::string text = ReadDoorFile(top / header);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), member); it != std::sregex_iterator(); ++it) {
            slots.insert((*it)[1]);
        }
    }
    return slots;
}

bool IsCode(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp";
}

struct SlotUses {
    std::vector<std::string> filled;  // "file:line: slot" of each assignment outside the door
    size_t mentions = 0;              // of the slots outside the model and the door
};

// Every assignment to one of the slots in the code outside the model (which raises them) and the
// door. The tests are left out: they stand in for views and models both. The tutorial has a slot
// of one of the names, its own.
SlotUses FindSlotUses(const fs::path& top, const std::set<std::string>& slots)
{
    const auto owns = [](const std::string& file) { return file.starts_with("src/model/") || file == kListenerDoor; };
    std::vector<Layout::RawOperation> assignments;
    std::vector<Layout::RawOperation> mentions;
    for (const std::string& slot : slots) {
        assignments.push_back(
            {slot, std::regex("(\\w+)?\\s*(\\.|->)?\\s*\\b" + slot + "\\s*=[^=]"), owns,
             [](const std::string&, size_t, const std::smatch& match) { return match[1] != "tutorial"; }});
        mentions.push_back({slot, std::regex("\\b" + slot + "\\b"), owns, {}});
    }
    const Layout::RawOperationScan scan(top, {"src", "tools", "fuzz", "bench"});
    return {scan.Find(assignments), scan.Find(mentions).size()};
}

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether the text names the slot as a whole word, and calls it when `called`.
bool NamesSlot(const std::string& text, const std::string& slot, bool called)
{
    for (size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + 1)) {
        const size_t end = at + slot.size();
        if ((at > 0 && IsWordCharacter(text[at - 1])) || (end < text.size() && IsWordCharacter(text[end]))) continue;
        const size_t next = text.find_first_not_of(" \t", end);
        if (!called || (next != std::string::npos && text[next] == '(')) return true;
    }
    return false;
}

// The slots that no model code raises (calls) or that no view names.
std::vector<std::string> SilentSlots(const fs::path& top, const std::set<std::string>& slots)
{
    std::string model;
    std::string views;
    for (const fs::path& file : Layout::TreeFiles(top / "src", IsCode)) {
        const std::string name = FromTop(top, file);
        if (name.starts_with("src/model/")) model += ReadDoorFile(file);
        if (name.starts_with("src/view/")) views += ReadDoorFile(file);
    }
    std::vector<std::string> silent;
    for (const std::string& slot : slots) {
        if (!NamesSlot(model, slot, true)) silent.push_back(slot + " is never raised");
        if (!NamesSlot(views, slot, false)) silent.push_back(slot + " is heard by no view");
    }
    return silent;
}

TEST(ModelListenerDoorTest, OnlyTheDoorFillsAViewedModelsSlots)
{
    const std::set<std::string> slots = NotificationSlots(KW_SOURCE_DIR);
    ASSERT_TRUE(slots.contains("onVisualAffecterAdded") && slots.contains("onHit") && slots.contains("onMenuSlot"));
    const SlotUses uses = FindSlotUses(KW_SOURCE_DIR, slots);
    EXPECT_GT(uses.mentions, 10) << "the views name the slots they hear";
    EXPECT_EQ(Layout::Lines(uses.filled), "");
}

TEST(ModelListenerDoorTest, EverySlotIsRaisedByTheModelAndHeardByAView)
{
    const fs::path top = KW_SOURCE_DIR;
    EXPECT_EQ(Layout::Lines(SilentSlots(top, NotificationSlots(top))), "");
}

// A small tree: a slot filled outside the door is named with its file and line; the door itself,
// the model, a test, a comparison and the tutorial's own slot are not; a slot nobody raises or
// hears is named too.
class ModelListenerDoorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        top = fs::temp_directory_path() / ("model_listener_door_" + std::to_string(::getpid()));
        fs::remove_all(top);
        Write("src/model/client/HPObject.h",
              "struct HPObject {\n  std::function<void(HPObject&)> onStateChanged;\n"
              "  std::function<void()> onSpare;\n};\n");
        for (const char* header : kViewedModels) {
            if (!fs::exists(top / header)) Write(header, "struct Nothing {};\n");
        }
        Write("src/model/client/HPObject.cpp", "void HPObject::Set() { if (onStateChanged) onStateChanged(*this); }\n");
        Write(kListenerDoor, "slot = relay;\n");
        Write("src/view/Unit.cpp", "void Unit::Listen() {\n  listeners_.Listen(model.onStateChanged, Handler);\n}\n");
        Write("src/battle/Battle.cpp",
              "void Battle::SetUp() {\n  world_->tutorial->onStateChanged = Step;\n"
              "  if (unit.onStateChanged == nullptr) return;\n"
              "  unit.onStateChanged = [this](HPObject&) { Count(); };\n}\n");
        Write("tests/view/UnitTest.cpp", "unit.onStateChanged = Count;\n");
    }
    void TearDown() override { fs::remove_all(top); }

    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories((top / name).parent_path());
        std::ofstream(top / name) << text;
    }

    fs::path top;
};

TEST_F(ModelListenerDoorFixture, ASlotFilledOutsideTheDoorIsNamedWithItsFileAndLine)
{
    const std::set<std::string> slots = NotificationSlots(top);
    EXPECT_EQ(slots, (std::set<std::string>{"onSpare", "onStateChanged"}));
    const SlotUses uses = FindSlotUses(top, slots);
    EXPECT_EQ(Layout::Lines(uses.filled), "src/battle/Battle.cpp:4: onStateChanged\n");
    EXPECT_EQ(uses.mentions, 4u);
    EXPECT_EQ(Layout::Lines(SilentSlots(top, slots)), "onSpare is never raised\nonSpare is heard by no view\n");
}

}  // namespace
