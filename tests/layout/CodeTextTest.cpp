#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout/CodeText.h"

namespace {

struct CodeCase {
    const char* what;
    const char* text;
    const char* code;  // what the scan reads of it, each run of blanks as one
};

// The blanked text keeps its length and its line ends, so that a finding names its line.
std::string Squeezed(const std::string& text, const std::string& code)
{
    EXPECT_EQ(code.size(), text.size());
    for (size_t i = 0; i < std::min(code.size(), text.size()); ++i) {
        EXPECT_EQ(code[i] == '\n', text[i] == '\n') << "at " << i;
    }
    std::string squeezed;
    for (const char c : code) {
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    }
    return squeezed;
}

// Each case ends in a call that the code holds: a literal misread as still open would blank it.
const CodeCase kCodeCases[] = {
    {"a comment", "a(); // b()\nc();", "a(); \nc();"},
    {"a block comment over lines", "a(); /* b();\n c(); */ d();", "a(); \n d();"},
    {"a string", "a(\"b();\"); c();", "a( ); c();"},
    {"an escaped quote in a string", "a(\"\\\"\"); c();", "a( ); c();"},
    {"a quote as a character", "a('\"'); c();", "a( ); c();"},
    {"an escaped quote as a character", "a('\\''); c();", "a( ); c();"},
    {"a character with a prefix", "a(u8'\"'); c();", "a(u8 ); c();"},
    {"digit separators", "a(1'000'000); c();", "a(1'000'000); c();"},
    {"hexadecimal digit separators", "a(0x1'FF'00); c();", "a(0x1'FF'00); c();"},
    {"a raw string", "a(R\"(\"b();)\"); c();", "a(R ); c();"},
    {"a raw string with a delimiter", "a(R\"x()\" b();)x\"); c();", "a(R ); c();"},
    {"a raw string over lines", "a(R\"(\n\"\n)\"); c();", "a(R \n \n ); c();"},
    {"a raw string with a prefix", "a(u8R\"(\")\"); c();", "a(u8R ); c();"},
    {"a name ending in R before a string", "FOR\"x\"; c();", "FOR ; c();"},
    {"a comment marker in a string", "a(\"//\"); c();", "a( ); c();"},
};

TEST(CodeTextTest, BlanksCommentsAndLiteralsAsTheCompilerReadsThem)
{
    for (const CodeCase& each : kCodeCases) {
        EXPECT_EQ(Squeezed(each.text, Layout::CodeOnly(each.text)), each.code) << each.what;
    }
}

}  // namespace
