// The manual page lists the same options, with the same arguments, as `alibi --help`.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/options.hpp"

namespace {

// Every option with the argument written after it: "--seed N", "--validate-content [FILE]",
// "--speech fake|espeak", "--quiet".
std::set<std::string> options_in(const std::string& text) {
    static const std::regex option(R"(--[a-z][a-z-]*( ([A-Z]+|\[[A-Z]+\]|[a-z]+\|[a-z]+))?)");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// The page's words as a reader sees them: comments dropped, font changes and escaped hyphens undone.
std::string troff_to_text(const std::string& source) {
    std::istringstream in(source);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind(".\\\"", 0) == 0) continue;
        out += line + "\n";
    }
    out = std::regex_replace(out, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(out, std::regex(R"(\\-)"), "-");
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
