/*
 * Feeds argument lists to parse_options and checks what comes back: the mode and values of a good
 * command line, or the error text of a bad one. An empty error means the line was accepted, so
 * both kinds of test read the same field. The cases are tables, and a failed check on the error or
 * the mode prints the arguments that caused it.
 */
#include <gtest/gtest.h>

#include "app/options.hpp"

using app::Mode;
using app::parse_options;

// With no arguments the game opens its window, and --help wins over --version even when it comes
// second. The file after --validate-content may be left out.
TEST(Options, ModesAndValues) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        bool headless;
    } cases[] = {
        {{}, Mode::Window, false},
        {{"--help"}, Mode::Help, false},
        {{"--version"}, Mode::Version, false},
        {{"--version", "--help"}, Mode::Help, false},
        {{"--headless", "--automation"}, Mode::Automation, true},
        {{"--automation"}, Mode::Automation, false},
        {{"--headless", "--autoplay", "--levels", "3"}, Mode::Autoplay, true},
        {{"--validate-content"}, Mode::ValidateContent, false},
        {{"--validate-content", "levels.json", "--seed", "7"}, Mode::ValidateContent, false},
    };
    for (const auto& c : cases) {
        auto parsed = parse_options(c.args);
        EXPECT_EQ(parsed.error, "") << testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.mode, c.mode) << testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.headless, c.headless);
    }
    // The seed is compared as an unsigned number, the level count as a signed one.
    auto p = parse_options({"--headless", "--autoplay", "--levels", "3", "--data-dir", "/tmp/x", "--seed", "42"});
    EXPECT_EQ(p.options.levels, 3);
    EXPECT_EQ(p.options.data_dir, "/tmp/x");
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(parse_options({"--validate-content", "f.json"}).options.content_file, "f.json");
    EXPECT_TRUE(parse_options({"--headless", "--autoplay", "--quiet"}).options.quiet);
}

TEST(Options, MistakesAreRefusedWithAReason) {
    // --headless needs a mode to go with it, and --autoplay needs --headless, while --automation
    // is accepted without it. --levels and --quiet are refused with --automation. A number must be
    // the whole argument, so "12abc" is no seed.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"--headless"},
        {"--autoplay"},
        {"--headless", "--autoplay", "--levels", "0"},
        {"--headless", "--autoplay", "--levels", "x"},
        {"--headless", "--autoplay", "--levels"},
        {"--headless", "--automation", "--levels", "2"},
        {"--seed", "-1"},
        {"--seed", "12abc"},
        {"--data-dir"},
        {"--headless", "--automation", "--autoplay"},
        {"--headless", "--automation", "--quiet"},
    };
    for (const auto& args : bad) EXPECT_NE(parse_options(args).error, "") << testing::PrintToString(args);
}

TEST(Options, NumbersTooLargeAndOptionsGivenTwiceAreRefusedWithWhatIsWrong) {
    // The large values are one past the limit: 2147483647 is the most an int holds, and
    // 18446744073709551615 the most an unsigned 64-bit number holds. A hugely negative level count
    // is reported as below 1, not as too large. -h counts as --help, so the two together are a
    // repeat.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--headless", "--autoplay", "--levels", "2147483648"}, "--levels 2147483648 is too large: at most 2147483647"},
        {{"--headless", "--autoplay", "--levels", "-99999999999"}, "--levels needs a whole number of at least 1"},
        {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616 is too large: at most 18446744073709551615"},
        {{"--headless", "--autoplay", "--levels", "2", "--levels", "3"}, "--levels is given twice; give it once"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice; give it once"},
        {{"--data-dir", "/a", "--data-dir", "/b"}, "--data-dir is given twice; give it once"},
        {{"--speech", "fake", "--speech", "espeak"}, "--speech is given twice; give it once"},
        {{"--validate-content", "a.json", "--validate-content", "b.json"},
         "--validate-content is given twice; give it once"},
        {{"--headless", "--headless", "--automation"}, "--headless is given twice; give it once"},
        {{"-h", "--help"}, "--help is given twice; give it once"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_options(c.args).error, c.error) << testing::PrintToString(c.args);
    // The limit itself is still accepted, which pins the boundary from the other side.
    EXPECT_EQ(parse_options({"--headless", "--autoplay", "--levels", "2147483647"}).options.levels, 2147483647);
}
