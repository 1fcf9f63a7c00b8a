// A view hears its model object through the notices of the object, which only the view's door fills
// (the types hold that). What the types cannot say: that the model raises each notice and a view
// hears it, for a notice that nobody raises or hears is no notification at all; and that the viewed
// models declare no plain std::function beside their notices, which anything could fill around the
// door.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "layout/CodeText.h"
#include "layout/TreeFiles.h"

namespace {

namespace fs = std::filesystem;

// The client model objects that views show.
constexpr const char* kViewedModels[] = {"src/model/client/HPObject.h", "src/model/client/Charactor.h",
                                         "src/model/client/ClientBaseBullet.h", "src/model/client/Player.h",
                                         "src/model/client/Trap.h"};
constexpr std::string_view kNoticeType = "ObjectNotice<";

std::string ReadCode(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Layout::CodeOnly(text.str());
}

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The names declared with the notice type: the word after the type's closing bracket, whatever
// initialiser follows it.
std::set<std::string> NoticeNames(const fs::path& top)
{
    std::set<std::string> names;
    for (const char* header : kViewedModels) {
        const std::string code = ReadCode(top / header);
        for (size_t at = code.find(kNoticeType); at != std::string::npos; at = code.find(kNoticeType, at + 1)) {
            if (at > 0 && IsWordCharacter(code[at - 1])) continue;
            size_t end = at + kNoticeType.size();
            for (int depth = 1; end < code.size() && depth > 0; ++end) {
                depth += code[end] == '<' ? 1 : code[end] == '>' ? -1 : 0;
            }
            const size_t first = code.find_first_not_of(" \t\n", end);
            size_t last = first;
            while (last < code.size() && IsWordCharacter(code[last])) ++last;
            if (first != std::string::npos && last > first) names.insert(code.substr(first, last - first));
        }
    }
    return names;
}

// The viewed models that hold a plain std::function.
std::vector<std::string> PlainFunctions(const fs::path& top)
{
    std::vector<std::string> found;
    for (const char* header : kViewedModels) {
        if (ReadCode(top / header).find("std::function") != std::string::npos) {
            found.push_back(std::string(header) + ": a std::function; declare a notification as an ObjectNotice");
        }
    }
    return found;
}

// Whether the code names the notice as a whole word, and raises it when `raised`.
bool NamesNotice(const std::string& code, const std::string& notice, bool raised)
{
    for (size_t at = code.find(notice); at != std::string::npos; at = code.find(notice, at + 1)) {
        const size_t end = at + notice.size();
        if ((at > 0 && IsWordCharacter(code[at - 1])) || (end < code.size() && IsWordCharacter(code[end]))) continue;
        const size_t next = code.find_first_not_of(" \t", end);
        if (!raised || (next != std::string::npos && code[next] == '(')) return true;
    }
    return false;
}

bool IsCode(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp";
}

// The notices that no model code raises or that no view names.
std::vector<std::string> SilentNotices(const fs::path& top, const std::set<std::string>& notices)
{
    std::string model;
    std::string views;
    for (const fs::path& file : Layout::TreeFiles(top / "src", IsCode)) {
        const std::string name = fs::relative(file, top).generic_string();
        if (name.starts_with("src/model/")) model += ReadCode(file);
        if (name.starts_with("src/view/")) views += ReadCode(file);
    }
    std::vector<std::string> silent;
    for (const std::string& notice : notices) {
        if (!NamesNotice(model, notice, true)) silent.push_back(notice + " is never raised; raise it or remove it");
        if (!NamesNotice(views, notice, false)) {
            silent.push_back(notice + " is heard by no view; hear it in a view's constructor or remove it");
        }
    }
    return silent;
}

TEST(ViewedNoticeTest, EveryNoticeIsRaisedByTheModelAndHeardByAViewAndNoneIsAPlainFunction)
{
    const fs::path top = KW_SOURCE_DIR;
    const std::set<std::string> notices = NoticeNames(top);
    ASSERT_TRUE(notices.contains("onVisualAffecterAdded") && notices.contains("onHit") &&
                notices.contains("onMenuSlot"));
    EXPECT_EQ(Layout::Lines(SilentNotices(top, notices)), "");
    EXPECT_EQ(Layout::Lines(PlainFunctions(top)), "");
}

// A small tree: every notice is found however it is initialised, and one that nothing raises or
// hears (a comment does neither) is named, as is a plain function.
class ViewedNoticeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        top = fs::temp_directory_path() / ("viewed_notice_" + std::to_string(::getpid()));
        fs::remove_all(top);
        Write("src/model/client/HPObject.h",
              "struct HPObject {\n"
              "  ObjectNotice<HPObject&> onStateChanged;\n"
              "  ObjectNotice<> onSpare{};\n"
              "  ObjectNotice<std::pair<int, int>>\n    onPair = {};\n"
              "  // ObjectNotice<int> onComment;\n"
              "  std::function<void()> onPlain;\n"
              "};\n");
        for (const char* header : kViewedModels) {
            if (!fs::exists(top / header)) Write(header, "struct Nothing {};\n");
        }
        Write("src/model/client/HPObject.cpp",
              "void HPObject::Set() {\n  onStateChanged(*this);\n  onPair({1, 2});\n  // onSpare();\n}\n");
        Write("src/view/Unit.cpp",
              "void Unit::Hear(Ears& ears, HPObject& model) {\n  ears.Listen(model.onStateChanged, Handler);\n"
              "  ears.Listen(model.onPair, Handler);\n  // ears.Listen(model.onSpare, Handler);\n}\n");
    }
    void TearDown() override { fs::remove_all(top); }

    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories((top / name).parent_path());
        std::ofstream(top / name) << text;
    }

    fs::path top;
};

TEST_F(ViewedNoticeFixture, ASilentNoticeAndAPlainFunctionAreNamed)
{
    const std::set<std::string> notices = NoticeNames(top);
    EXPECT_EQ(notices, (std::set<std::string>{"onPair", "onSpare", "onStateChanged"}));
    EXPECT_EQ(Layout::Lines(SilentNotices(top, notices)),
              "onSpare is never raised; raise it or remove it\n"
              "onSpare is heard by no view; hear it in a view's constructor or remove it\n");
    EXPECT_EQ(Layout::Lines(PlainFunctions(top)),
              "src/model/client/HPObject.h: a std::function; declare a notification as an ObjectNotice\n");
}

}  // namespace
