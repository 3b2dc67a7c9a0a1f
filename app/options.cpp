/*
 * Turns the command-line words into a ParsedOptions, or into an error sentence for the caller to
 * print. One pass over the words fills in values and notes which modes were asked for; the checks
 * on how options combine wait until the pass is over, so the order of the options does not matter
 * to them. Numbers go through parse_number, which tells a malformed text from one that is too
 * large.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <set>

namespace app {

namespace {

enum class NumberRead { Ok, NotANumber, TooLarge };

// A whole number that fills the text; TooLarge when it is beyond what T holds (the text is
// kept out of `out` then, so the caller's range check never sees a wrapped value).
template <class T>
NumberRead parse_number(const std::string& text, T& out) {
    if (text.empty()) return NumberRead::NotANumber;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checked before the range error, because from_chars reads past the digits of an oversized
    // number and reports where they end. For an int, "3000000000" is TooLarge, but "3000000000x"
    // stops at the x and is NotANumber, as is "12x".
    if (end != text.data() + text.size()) return NumberRead::NotANumber;
    if (ec == std::errc::result_out_of_range) return NumberRead::TooLarge;
    if (ec != std::errc()) return NumberRead::NotANumber;
    out = value;
    return NumberRead::Ok;
}

}  // namespace

std::string usage_text() {
    return "usage: alibi [options]\n"
           "\n"
           "  (no options)              play the game in a window\n"
           "  --headless --automation   drive the game with JSON lines on standard input\n"
           "  --automation              the same, driving the game in its window\n"
           "  --headless --autoplay     let a bot play (--levels N, default 1) and print what happens\n"
           "                            (--quiet: only the summary)\n"
           "  --validate-content [FILE] check a level catalogue and print every problem\n"
           "  --data-dir DIR            keep saved progress, analytics and the log in DIR\n"
           "  --seed N                  seed the random generator (default 1)\n"
           "  --speech fake|espeak      lines reported done at once or spoken by espeak-ng\n"
           "                            (default: espeak in the window, fake otherwise)\n"
           "  --version                 print the version\n"
           "  --help                    show this text\n";
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    bool automation = false, autoplay = false, validate = false, help = false, version = false, levels_given = false;
    // Returns a copy of parsed as filled so far, so the caller must look at error before using the
    // options.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    // Holds option names, not the values they consume; "-h" is stored as "--help", so giving both
    // counts as a repeat.
    std::set<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The last of two values winning in silence hides a mistake in a script.
        if (a.rfind("-", 0) == 0 && !given.insert(a == "-h" ? "--help" : a).second)
            return fail(a + " is given twice; give it once");
        // Takes the next word and moves i past it, so the loop does not read it as an option. A
        // word starting with "--" is left alone and counts as a missing value, while a single dash
        // passes: "--levels -3" gets as far as the range check.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return std::nullopt;
            (void)what;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--automation") {
            automation = true;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--validate-content") {
            validate = true;
            // The file is optional: with nothing after it, or another "--" option, content_file
            // stays unset.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.content_file = args[++i];
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--levels") {
            auto v = value("--levels");
            const NumberRead read = v ? parse_number(*v, o.levels) : NumberRead::NotANumber;
            // A huge negative text is out of range too, but it is below 1, not too large.
            if (read == NumberRead::TooLarge && v->front() != '-')
                return fail("--levels " + *v + " is too large: at most " + std::to_string(std::numeric_limits<int>::max()));
            // Catches a missing value, a malformed one, and numbers below 1, such as 0, that
            // parsed well.
            if (read != NumberRead::Ok || o.levels < 1) return fail("--levels needs a whole number of at least 1");
            levels_given = true;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v || v->empty()) return fail("--data-dir needs a folder");
            o.data_dir = *v;
        } else if (a == "--seed") {
            auto v = value("--seed");
            // The seed is unsigned, so from_chars accepts no minus sign: "-1" is NotANumber and
            // gets the message with the range.
            const NumberRead read = v ? parse_number(*v, o.seed) : NumberRead::NotANumber;
            if (read == NumberRead::TooLarge)
                return fail("--seed " + *v + " is too large: at most " + std::to_string(std::numeric_limits<uint64_t>::max()));
            if (read != NumberRead::Ok) return fail("--seed needs a whole number from 0 to 18446744073709551615");
            o.seed_given = true;
        } else if (a == "--speech") {
            auto v = value("--speech");
            o.speech_given = true;
            // An absent value equals neither name, so it ends in the same error as an unknown one.
            if (v == "fake") {
                o.speech = SpeechBackend::Fake;
            } else if (v == "espeak") {
                o.speech = SpeechBackend::Espeak;
            } else {
                return fail("--speech needs fake or espeak");
            }
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    // Help, then version, win over any mode and skip the combination checks below, so "--help
    // --quiet" shows the help. A bad word still fails first, inside the loop.
    if (help) {
        o.mode = Mode::Help;
        return parsed;
    }
    if (version) {
        o.mode = Mode::Version;
        return parsed;
    }
    if (int(automation) + int(autoplay) + int(validate) > 1)
        return fail("choose one of --automation, --autoplay and --validate-content");
    if (levels_given && !autoplay) return fail("--levels only goes with --autoplay");
    if (o.quiet && !autoplay) return fail("--quiet only goes with --autoplay");
    if (automation) {
        o.mode = Mode::Automation;
    } else if (autoplay) {
        // Only autoplay insists on --headless; automation also runs in the window.
        if (!o.headless) return fail("--autoplay runs without a window: add --headless");
        o.mode = Mode::Autoplay;
    } else if (validate) {
        o.mode = Mode::ValidateContent;
    } else if (o.headless) {
        // Reached only when no mode was chosen. Without --headless either, mode keeps the value it
        // started with.
        return fail("--headless needs --automation or --autoplay");
    }
    return parsed;
}

}  // namespace app
