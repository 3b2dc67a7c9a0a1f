/*
 * Parses whole argument lists and compares the speech backend chosen, or the error text. A
 * headless autoplay run that names no backend gets Fake, and a name given after --speech decides
 * otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.hpp"

using app::parse_options;
using app::SpeechBackend;

TEST(SpeechOption, ChoosesWhoSpeaks) {
    struct Case {
        std::vector<std::string> args;
        SpeechBackend speech;
    };
    const Case cases[] = {
        {{"--headless", "--autoplay"}, SpeechBackend::Fake},
        {{"--headless", "--autoplay", "--speech", "espeak"}, SpeechBackend::Espeak},
        {{"--headless", "--automation", "--speech", "fake"}, SpeechBackend::Fake},
    };
    for (const Case& c : cases) {
        auto parsed = parse_options(c.args);
        EXPECT_EQ(parsed.error, "") << testing::PrintToString(c.args);
        EXPECT_EQ(parsed.options.speech, c.speech) << testing::PrintToString(c.args);
    }
}

TEST(SpeechOption, AnUnknownOrMissingNameIsRefused) {
    // In the third list the word after --speech is itself an option. It must not pass as a backend
    // name, so it gives the same error as no name.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--headless", "--autoplay", "--speech"},
             {"--headless", "--autoplay", "--speech", "loud"},
             {"--headless", "--autoplay", "--speech", "--levels", "2"},
         }) {
        EXPECT_EQ(parse_options(args).error, "--speech needs fake or espeak") << testing::PrintToString(args);
    }
}
