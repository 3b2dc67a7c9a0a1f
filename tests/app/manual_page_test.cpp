// The manual page lists the same options, with the same arguments, as `alibi --help`.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/options.hpp"

namespace {

bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }

// The length of the run of characters at `at` that pass `test`.
template <class Test>
size_t run(const std::string& text, size_t at, Test test) {
    size_t n = 0;
    while (at + n < text.size() && test(text[at + n])) ++n;
    return n;
}

// The argument written after an option: "N", "[FILE]" or "fake|espeak"; 0 when there is none.
size_t argument_length(const std::string& text, size_t at) {
    if (size_t n = run(text, at, upper); n > 0) return n;
    if (at < text.size() && text[at] == '[') {
        const size_t n = run(text, at + 1, upper);
        return n > 0 && at + 1 + n < text.size() && text[at + 1 + n] == ']' ? n + 2 : 0;
    }
    const size_t first = run(text, at, lower);
    if (first == 0 || at + first >= text.size() || text[at + first] != '|') return 0;
    const size_t second = run(text, at + first + 1, lower);
    return second > 0 ? first + 1 + second : 0;
}

// Every option with the argument written after it: "--seed N", "--validate-content [FILE]",
// "--speech fake|espeak", "--quiet".
std::set<std::string> options_in(const std::string& text) {
    std::set<std::string> found;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        if (at + 2 >= text.size() || !lower(text[at + 2])) continue;
        size_t end = at + 2 + run(text, at + 2, [](char c) { return lower(c) || c == '-'; });
        if (end < text.size() && text[end] == ' ')
            if (size_t n = argument_length(text, end + 1); n > 0) end += 1 + n;
        found.insert(text.substr(at, end - at));
    }
    return found;
}

// The page's words as a reader sees them: comments dropped, font changes and escaped hyphens undone.
std::string troff_to_text(const std::string& source) {
    std::istringstream in(source);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind(".\\\"", 0) == 0) continue;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                if (line[i + 1] == '-') {
                    out += '-';
                    ++i;
                    continue;
                }
                if (line[i + 1] == 'f' && i + 2 < line.size()) {
                    i += 2;
                    continue;
                }
            }
            out += line[i];
        }
        out += '\n';
    }
    return out;
}

std::string read_file(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ManualPage, ListsEveryOptionOfTheHelpAndNoOther) {
    const std::string page = read_file(ALIBI_MANUAL_PAGE);
    ASSERT_FALSE(page.empty()) << "cannot read " << ALIBI_MANUAL_PAGE;
    const std::set<std::string> help = options_in(app::usage_text());
    const std::set<std::string> manual = options_in(troff_to_text(page));
    ASSERT_GE(help.size(), 10u) << "the help's options were not recognised";
    for (const std::string& o : help) EXPECT_TRUE(manual.count(o)) << "the manual page lacks " << o;
    for (const std::string& o : manual) EXPECT_TRUE(help.count(o)) << "the help lacks " << o;
}

}  // namespace
