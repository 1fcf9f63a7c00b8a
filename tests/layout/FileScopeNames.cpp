/*
 * Turns C++ source text into the names it defines at file scope, in two passes. The Lexer reduces
 * the text to tokens and gathers its macros; the Parser then collects tokens into one current
 * Declaration until a `;` or a function's body ends it. At a `{` outside parentheses KindOfBlock
 * decides whether to walk in (a namespace), end the declaration (a body) or keep the block as one
 * placeholder word. DeclarationNames picks the names out of the finished head, and the stack of
 * open namespaces qualifies them. Conditional directives are dropped unevaluated, so both branches
 * of an #if are read.
 */
#include "layout/FileScopeNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>
#include <set>

namespace Layout {

namespace {

// Stands for a brace-enclosed block that was skipped whole, and for any string or character literal.
constexpr const char* kBlock = "{}";
// Neither placeholder can be mistaken for source: the lexer emits braces one at a time and
// consumes a quote with its literal. IsIdentifier rejects both by their first character.
constexpr const char* kLiteral = "\"";

bool IsIdentifierStart(char c)
{
    // The cast keeps bytes above 127, as in UTF-8 text, from reaching isalpha as negative values,
    // for which its behaviour is undefined.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentifier(const std::string& token)
{
    // The first character is enough, because the lexer starts a token this way only for a whole
    // word. Keywords pass too.
    return !token.empty() && IsIdentifierStart(token[0]);
}

struct Lexed {
    std::vector<std::string> tokens;
    std::set<std::string> macros;  // defined by the file and not undefined again
};

class Lexer {
public:
    explicit Lexer(const std::string& text) : text_(text) {}

    Lexed Run()
    {
        while (at_ < text_.size()) Step();
        // Empties the lexer, so Run is good for one call.
        return std::move(lexed_);
    }

private:
    // Past the end this reads as '\0', so looking ahead needs no bounds check, even after Quoted
    // has moved at_ beyond the text.
    char Peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    void Step()
    {
        const char c = Peek();
        if (c == '\n') {
            // Spaces and comments leave lineStart_ as it is, so an indented #define is still a
            // directive, while a # after a token on the same line is not.
            lineStart_ = true;
            ++at_;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++at_;
        } else if (c == '/' && Peek(1) == '/') {
            while (at_ < text_.size() && Peek() != '\n') ++at_;
        } else if (c == '/' && Peek(1) == '*') {
            const size_t end = text_.find("*/", at_ + 2);
            // An unclosed comment swallows the rest of the text.
            at_ = end == std::string::npos ? text_.size() : end + 2;
        } else if (c == '#' && lineStart_) {
            Directive();
        } else {
            lineStart_ = false;
            Token(c);
        }
    }

    void Token(char c)
    {
        if (c == '"') return Quoted('"');
        if (c == '\'') return Quoted('\'');
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1))))) {
            return Number();
        }
        if (IsIdentifierStart(c)) return Identifier();
        // `::` and `->` stay whole so that a lone `:` can mark a constructor's initialisers and a
        // lone `>` can close a template list. `>>` stays two tokens, which closes
        // `vector<vector<int>>` twice.
        if ((c == ':' && Peek(1) == ':') || (c == '-' && Peek(1) == '>')) {
            lexed_.tokens.push_back(text_.substr(at_, 2));
            at_ += 2;
            return;
        }
        lexed_.tokens.emplace_back(1, c);
        ++at_;
    }

    void Identifier()
    {
        const size_t start = at_;
        while (IsIdentifierChar(Peek())) ++at_;
        const std::string word = text_.substr(start, at_ - start);
        // A literal's prefix: u8"", L'', R"(...)".
        if (Peek() == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
            return RawString();
        }
        // The prefix goes with its literal: u8"x" yields one kLiteral and no word `u8`, which
        // would otherwise look like a name.
        if ((Peek() == '"' || Peek() == '\'') && (word == "u8" || word == "u" || word == "U" || word == "L")) {
            return Quoted(Peek());
        }
        lexed_.tokens.push_back(word);
    }

    void Number()
    {
        // Digits, separators, suffixes and exponents: 1'000, 0x1Fu, 1.5e-3f.
        while (IsIdentifierChar(Peek()) || Peek() == '.' || Peek() == '\'' ||
               ((Peek() == '+' || Peek() == '-') && std::strchr("eEpP", text_[at_ - 1]))) {
            ++at_;
        }
        // The value does not matter to the parser, only that the token is no identifier. `1.5e-3f`
        // becomes a single "0", not a subtraction.
        lexed_.tokens.push_back("0");
    }

    void Quoted(char quote)
    {
        for (++at_; at_ < text_.size() && Peek() != quote; ++at_) {
            if (Peek() == '\\') ++at_;
        }
        // Steps over the closing quote. If the literal never closes, at_ ends up past the text,
        // which stops Run.
        ++at_;
        lexed_.tokens.push_back(kLiteral);
    }

    void RawString()
    {
        const size_t open = text_.find('(', at_);
        // at_ is on the opening quote here. For R"x(a)x" the delimiter is `x` and the search is
        // for `)x"`, which is delimiter.size() + 2 = 3 characters to step over.
        const std::string delimiter = text_.substr(at_ + 1, open - at_ - 1);
        const size_t end = text_.find(")" + delimiter + "\"", open);
        at_ = end == std::string::npos ? text_.size() : end + delimiter.size() + 2;
        lexed_.tokens.push_back(kLiteral);
    }

    // A preprocessor line, with its continuations: only #define and #undef matter.
    void Directive()
    {
        // The scan stops on the newline without consuming it, so that Step sees it and sets
        // lineStart_ for the next line.
        const size_t start = at_;
        while (at_ < text_.size() && !(Peek() == '\n' && text_[at_ - 1] != '\\')) ++at_;
        static const std::regex macro(R"re(^#\s*(define|undef)\s+([A-Za-z_]\w*))re");
        std::smatch match;
        const std::string line = text_.substr(start, at_ - start);
        if (!std::regex_search(line, match, macro)) return;
        if (match[1] == "define") {
            lexed_.macros.insert(match[2]);
        } else {
            // Directives apply in file order, so a name defined again after its #undef is back in
            // the set.
            lexed_.macros.erase(match[2]);
        }
    }

    // Only a reference: the text must outlive the lexer.
    const std::string& text_;
    size_t at_ = 0;
    bool lineStart_ = true;
    Lexed lexed_;
};

using Tokens = std::vector<std::string>;

// The index after the bracket that closes the one at `open`.
size_t AfterClosing(const Tokens& tokens, size_t open, const std::string& opening, const std::string& closing)
{
    // Only the given kind of bracket is counted. For `( a ( b ) )` from index 0 the depth returns
    // to 0 at index 5, and the result is 6.
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i] == opening) ++depth;
        if (tokens[i] == closing && --depth == 0) return i + 1;
    }
    // An unclosed bracket runs to the end, so callers must check the result before indexing with
    // it.
    return tokens.size();
}

bool IsMacroName(const std::string& token)
{
    if (!IsIdentifier(token) || token.size() < 2) return false;
    for (const char c : token) {
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    return true;
}

// A declaration's words, from its first token to its end (`;` or a function's body), with every
// skipped block as kBlock.
struct Declaration {
    Tokens head;
    bool hasBody = false;
    Tokens enumerators;  // of an unscoped enum's body
};

// The index after a template's constraint: `requires requires(T& t) { ... }`, `(...)`, or concepts
// joined by && and ||.
size_t AfterConstraint(const Tokens& head, size_t at)
{
    while (at < head.size()) {
        if (head[at] == "requires") {
            ++at;
            if (at < head.size() && head[at] == "(") at = AfterClosing(head, at, "(", ")");
            // The braces of a requires-expression are already one word here, because the Parser
            // stored them as an inner block.
            if (at < head.size() && head[at] == kBlock) ++at;
        } else if (head[at] == "(") {
            at = AfterClosing(head, at, "(", ")");
        } else {
            while (at < head.size() && (IsIdentifier(head[at]) || head[at] == "::")) ++at;
            if (at < head.size() && head[at] == "<") at = AfterClosing(head, at, "<", ">");
        }
        // The lexer joins only `::` and `->`, so `&&` and `||` arrive as two tokens each.
        const bool joined = at + 1 < head.size() &&
                            ((head[at] == "&" && head[at + 1] == "&") || (head[at] == "|" && head[at + 1] == "|"));
        if (!joined) return at;
        at += 2;
    }
    return at;
}

// Drops what comes before a declaration's own words: attributes and the specifiers that say
// nothing of its kind. Returns false for what defines no name of its own: an explicit
// specialisation or instantiation, an extern declaration, a static assertion.
bool StripPrefix(Tokens& head)
{
    static const std::set<std::string> kSpecifiers = {"static",    "inline",       "constexpr", "constinit",
                                                      "consteval", "thread_local", "typename"};
    size_t at = 0;
    while (at < head.size()) {
        // The two brackets of `[[nodiscard]]` nest, so one AfterClosing call passes both pairs.
        if (head[at] == "[" && at + 1 < head.size() && head[at + 1] == "[") {
            at = AfterClosing(head, at, "[", "]");
        } else if (head[at] == "template") {
            // `template <>` opens a specialisation; on the next line, `template` without `<` is an
            // instantiation such as `template class Box<int>;`.
            if (at + 2 < head.size() && head[at + 1] == "<" && head[at + 2] == ">") return false;
            if (at + 1 >= head.size() || head[at + 1] != "<") return false;
            at = AfterClosing(head, at + 1, "<", ">");
        } else if (head[at] == "requires") {
            at = AfterConstraint(head, at + 1);
        } else if (kSpecifiers.contains(head[at])) {
            ++at;
        } else {
            break;
        }
    }
    // Cuts the caller's own tokens, so a caller that still needs the full head must pass a copy. A
    // true result also promises that head[0] exists.
    head.erase(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(at));
    return !head.empty() && head[0] != "extern" && head[0] != "static_assert";
}

// Where a declarator's name ends, outside template arguments and decltype: the first of
// `(`, `=`, `[`, a block, or the end.
size_t DeclaratorEnd(const Tokens& head, size_t from)
{
    // In `std::function<void(int)> kF = g` the parenthesis at index 5 lies inside the angle
    // brackets and is passed over; the result is 10, the `=`, with the name just before it.
    int angles = 0;
    for (size_t i = from; i < head.size(); ++i) {
        const std::string& t = head[i];
        if (t == "<") {
            ++angles;
        } else if (t == ">" && angles > 0) {
            --angles;
        } else if (angles == 0 && t == "(" && i > 0 && (head[i - 1] == "decltype" || head[i - 1] == "alignas")) {
            // One less than the index after the `)`, because the loop's own ++i follows.
            i = AfterClosing(head, i, "(", ")") - 1;
        } else if (angles == 0 && (t == "(" || t == "=" || t == "[" || t == kBlock)) {
            return i;
        }
    }
    return head.size();
}

// The names of the declarators after the first: `constexpr float kA = 1, kB = 2;`.
void MoreDeclarators(const Tokens& head, size_t from, Tokens& names)
{
    // A comma inside brackets separates arguments, not declarators: `kA = F(1, 2), kB = 3` adds
    // only kB. Braces need no counting, being one kBlock.
    int depth = 0;
    for (size_t i = from; i < head.size(); ++i) {
        const std::string& t = head[i];
        if (t == "(" || t == "[" || t == "<") {
            ++depth;
        } else if (t == ")" || t == "]" || t == ">") {
            --depth;
        } else if (depth == 0 && t == ",") {
            size_t name = i + 1;
            while (name < head.size() && (head[name] == "*" || head[name] == "&")) ++name;
            if (name < head.size() && IsIdentifier(head[name])) names.push_back(head[name]);
        }
    }
}

void ClassNames(const Declaration& d, Tokens& names)
{
    const Tokens& head = d.head;
    size_t at = 1;
    const bool isEnum = head[0] == "enum";
    if (isEnum && at < head.size() && (head[at] == "class" || head[at] == "struct")) ++at;
    while (at < head.size() && head[at] == "[") at = AfterClosing(head, at, "[", "]");
    const auto block = std::find(head.begin(), head.end(), kBlock);
    if (block == head.end()) return;  // a forward declaration
    if (at < head.size() && IsIdentifier(head[at])) {
        // A specialisation, or a member class defined outside its class.
        if (at + 1 < head.size() && (head[at + 1] == "<" || head[at + 1] == "::")) return;
        names.push_back(head[at]);
    }
    // Unscoped enumerators are visible beside their enum, so they are listed even when the enum
    // itself has no name.
    names.insert(names.end(), d.enumerators.begin(), d.enumerators.end());
    // Declarators after the body: `struct { ... } kName;`.
    for (auto it = block + 1; it != head.end(); ++it) {
        // What follows a word tells a declarator from other words: `} kA, kB{};` gives both names.
        // The test for the end comes first so that it[1] is not read past it.
        if (IsIdentifier(*it) && (it + 1 == head.end() || it[1] == "," || it[1] == "=" || it[1] == "{}")) {
            names.push_back(*it);
        }
    }
}

std::string Joined(Tokens::const_iterator begin, Tokens::const_iterator end)
{
    std::string text;
    // `std::vector<int>` becomes "std :: vector < int >", so two spellings that differ only in
    // spacing give the same text.
    for (auto it = begin; it != end; ++it) text += (text.empty() ? "" : " ") + *it;
    return text;
}

// Fills `names`, and `aliasOf` for an alias.
void DeclarationNames(Declaration d, Tokens& names, std::string& aliasOf)
{
    Tokens& head = d.head;
    if (!StripPrefix(head)) return;
    if (head[0] == "using" || head[0] == "namespace") {
        // An `=` in third place marks an alias; `using A::B;` and `using namespace A;` have other
        // words there and add nothing.
        if (head.size() > 2 && head[2] == "=") {
            names.push_back(head[1]);
            aliasOf = Joined(head.begin() + 3, head.end());
        }
        return;
    }
    if (head[0] == "typedef") {
        for (auto it = head.rbegin(); it != head.rend(); ++it) {
            // Numbers and brackets are no identifiers, so searching from the back finds Row in
            // `typedef float Row[4];`.
            if (IsIdentifier(*it)) return names.push_back(*it);
        }
        return;
    }
    // This must come before the function case below, where `TEST(A, B) {}` would read as a
    // function named TEST.
    if (IsMacroName(head[0]) && head.size() > 2 && head[1] == "(") {
        // GoogleMock's MATCHER(Name, ...) and ACTION(Name) define classes; GoogleTest's TEST and
        // the like only define names made of their arguments, which GoogleTest keeps apart.
        if (head[0].starts_with("MATCHER") || head[0].starts_with("ACTION")) names.push_back(head[2]);
        return;
    }
    if (head[0] == "struct" || head[0] == "class" || head[0] == "union" || head[0] == "enum") {
        return ClassNames(d, names);
    }
    if (std::find(head.begin(), head.end(), "operator") != head.end()) return;
    const size_t end = DeclaratorEnd(head, 0);
    if (end == 0 || !IsIdentifier(head[end - 1])) return;
    if (end >= 2 && (head[end - 2] == "::" || head[end - 2] == "~")) return;  // a member's or another namespace's
    const std::string& name = head[end - 1];
    const bool call = end < head.size() && head[end] == "(";
    // A function's declaration defines nothing; a constant made by its constructor is written as one.
    const bool constantByConstructor =
        name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]));
    // `int F(int);` stops here, while `const std::regex kPattern("x");` goes on and yields
    // kPattern.
    if (call && !d.hasBody && !constantByConstructor) return;
    // GoogleTest finds a value's printer by its type among the overloads of this one name.
    if (call && name == "PrintTo") return;
    names.push_back(name);
    // A body ends its declaration, so only one without a body can have further declarators.
    if (!d.hasBody) MoreDeclarators(head, end, names);
}

// The kind of block a `{` opens after the words read so far.
enum class BlockKind { Namespace, FunctionBody, Inner };

BlockKind KindOfBlock(const Tokens& head)
{
    // Works on a copy, since the Parser goes on adding to the head. A leading `inline` goes first
    // so that `inline namespace` is recognised.
    Tokens words = head;
    while (!words.empty() && words[0] == "inline") words.erase(words.begin());
    // `extern "C" {` is walked into like a namespace. The test must precede StripPrefix, which
    // rejects `extern`.
    if (!words.empty() &&
        (words[0] == "namespace" || (words[0] == "extern" && words.size() == 2 && words[1] == kLiteral))) {
        return BlockKind::Namespace;
    }
    // After `template <class T> requires requires(T& t)` nothing but prefix has been read, so
    // StripPrefix leaves no words. The block belongs to the constraint, and the declaration goes
    // on after it.
    if (!StripPrefix(words)) return BlockKind::Inner;
    if (words[0] == "struct" || words[0] == "class" || words[0] == "union" || words[0] == "enum") {
        return BlockKind::Inner;
    }
    const size_t end = DeclaratorEnd(words, 0);
    // Covers `int kA[] = {`, `int kB{` and a lambda's body after `=`.
    if (end == words.size() || words[end] != "(") return BlockKind::Inner;  // an initializer
    // A constructor's member initialisers: `: count_{0}, name_{} {` holds blocks before its body.
    const size_t parameters = AfterClosing(words, end, "(", ")");
    const bool initialisers =
        std::find(words.begin() + static_cast<std::ptrdiff_t>(parameters), words.end(), ":") != words.end();
    // In `A::A() : count_{0}, name_{} {` the first two braces follow a name and are initialisers;
    // the third follows a block and opens the body. Without the test for `:`, the brace of `int
    // F() const {` would count as an initialiser.
    if (initialisers && (IsIdentifier(words.back()) || words.back() == ">")) return BlockKind::Inner;
    return BlockKind::FunctionBody;
}

// The first word of each enumerator of an unscoped enum's body, tokens [open, close).
Tokens Enumerators(const Tokens& tokens, size_t open, size_t close)
{
    Tokens names;
    bool expectName = true;
    int depth = 0;
    // `close` is the index after the `}`, so the loop stops one token short of it. `{ kA, kB =
    // F(kA, 1), kC }` gives kA, kB and kC: the inner comma is at depth 1.
    for (size_t i = open + 1; i + 1 < close; ++i) {
        const std::string& t = tokens[i];
        if (t == "(" || t == "{") ++depth;
        if (t == ")" || t == "}") --depth;
        if (depth == 0 && t == ",") {
            expectName = true;
        } else if (expectName && IsIdentifier(t)) {
            names.push_back(t);
            expectName = false;
        }
    }
    return names;
}

bool IsUnscopedEnum(const Tokens& head)
{
    Tokens words = head;
    // The block is not yet in the head, so an unnamed `enum {` has only one word.
    return StripPrefix(words) && words[0] == "enum" &&
           (words.size() < 2 || (words[1] != "class" && words[1] != "struct"));
}

class Parser {
public:
    explicit Parser(const Tokens& tokens) : tokens_(tokens) {}

    std::vector<FileScopeName> Run()
    {
        for (size_t i = 0; i < tokens_.size();) i = Step(i);
        return std::move(names_);
    }

private:
    size_t Step(size_t i)
    {
        const std::string& t = tokens_[i];
        // Inside parentheses neither `;` nor `{` ends a declaration: `kX(Size{1, 2})` is kept as
        // the words kX ( Size {} ).
        if (parentheses_ > 0 || t == "(" || t == ")") {
            if (t == "(") ++parentheses_;
            if (t == ")") --parentheses_;
            if (t == "{") {
                const size_t after = AfterClosing(tokens_, i, "{", "}");
                current_.head.push_back(kBlock);
                return after;
            }
            current_.head.push_back(t);
            return i + 1;
        }
        if (t == ";") {
            Finish();
            return i + 1;
        }
        if (t == "}") {
            // Inner blocks and bodies are skipped whole, so a `}` met here closes a namespace or
            // an `extern "C"` block.
            if (!namespaces_.empty()) namespaces_.pop_back();
            current_ = {};
            return i + 1;
        }
        if (t != "{") {
            current_.head.push_back(t);
            return i + 1;
        }
        const size_t after = AfterClosing(tokens_, i, "{", "}");
        switch (KindOfBlock(current_.head)) {
        case BlockKind::Namespace: OpenNamespace(); return i + 1;
        case BlockKind::FunctionBody:
            // Must be set before Finish, because DeclarationNames drops a function without a body.
            current_.hasBody = true;
            Finish();
            return after;
        case BlockKind::Inner:
            // Last chance to read the enumerators, since the block is about to shrink to one word.
            // The declaration stays open until its `;`, so that declarators after the body are
            // still seen.
            if (IsUnscopedEnum(current_.head)) current_.enumerators = Enumerators(tokens_, i, after);
            current_.head.push_back(kBlock);
            return after;
        }
        return after;
    }

    void OpenNamespace()
    {
        std::string name;
        // `namespace A::B {` makes one entry, "A::B", to match its single `}`. An `extern "C"`
        // block pushes an empty name for the same reason.
        for (const std::string& word : current_.head) {
            if (IsIdentifier(word) && word != "namespace" && word != "inline" && word != "extern") {
                name += (name.empty() ? "" : "::") + word;
            }
        }
        namespaces_.push_back(name);
        current_ = {};
    }

    void Finish()
    {
        Tokens found;
        std::string aliasOf;
        // The head is empty for a stray `;`, such as one after a function's body.
        if (!current_.head.empty()) DeclarationNames(std::move(current_), found, aliasOf);
        for (const std::string& name : found) names_.push_back({Qualified(name), aliasOf});
        current_ = {};
    }

    std::string Qualified(const std::string& name) const
    {
        std::string qualified;
        // With {"A::B", "", "C"} open, kX becomes "A::B::C::kX".
        for (const std::string& space : namespaces_) {
            if (!space.empty()) qualified += space + "::";
        }
        return qualified + name;
    }

    // Only a reference: the tokens must outlive the parser.
    const Tokens& tokens_;
    int parentheses_ = 0;
    std::vector<std::string> namespaces_;  // empty for an anonymous one
    Declaration current_;
    std::vector<FileScopeName> names_;
};

}  // namespace

std::vector<FileScopeName> FileScopeNames(const std::string& source)
{
    // Kept in a variable because the Parser refers to its tokens until Run returns.
    const Lexed lexed = Lexer(source).Run();
    std::vector<FileScopeName> names = Parser(lexed.tokens).Run();
    // Macros come last, in sorted order and without a namespace. The lexer gathered them, so one
    // defined inside a skipped body counts too.
    for (const std::string& macro : lexed.macros) names.push_back({"#define " + macro, ""});
    return names;
}

}  // namespace Layout
