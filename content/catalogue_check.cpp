/*
 * Parses the text of a level catalogue and collects what is wrong with it, each problem placed by
 * a JSON pointer. `check_catalogue` hands the parsed tree to a `Checker`, which walks down from
 * the root through levels, persons, questions and clipboard marks. At each record, `record` first
 * compares keys and kinds with a field list, then `get` yields only values of the right kind, so a
 * mistyped value is reported once and then skipped. The walk goes on after most problems, and
 * those that stop the game from being finished carry `blocks_play`, which `why_not_playable` looks
 * for.
 */
#include "content/catalogue_check.hpp"

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "engine/json.hpp"

namespace content {

namespace {

using engine::Json;

// Persons of every level: the line-up, the camera spots and the markers are built for three.
constexpr size_t kPersons = 3;

// The kinds a field can be required to have. A new one needs a case in `kind_words`,
// `default_words` and `has_kind`, whose fallback returns would otherwise give empty words or
// refuse the value.
enum class Kind { Integer, Boolean, Text, List };

// One row of a record's field list. Rows written with only a key and a kind leave `needed` false,
// so their problems are reported without blocking play.
struct Field {
    const char* key;
    Kind kind;
    // Without it the level cannot be played to the end (no levels, no suspects, no persons, no questions).
    bool needed = false;
};

const char* kind_words(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return "a whole number";
        case Kind::Boolean:
            return "true or false";
        case Kind::Text:
            return "a text";
        case Kind::List:
            return "a list";
    }
    return "";
}

// What the game reads in place of a missing or mistyped value.
const char* default_words(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return "0";
        case Kind::Boolean:
            return "false";
        case Kind::Text:
            return "an empty text";
        case Kind::List:
            return "an empty list";
    }
    return "";
}

// An Integer is whatever `engine::json_int32` yields a value for, not just any JSON number. The
// `get<int>()` calls further down run only on values that passed this test.
bool has_kind(const Json& v, Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return engine::json_int32(v).has_value();
        case Kind::Boolean:
            return v.is_boolean();
        case Kind::Text:
            return v.is_string();
        case Kind::List:
            return v.is_array();
    }
    return false;
}

// One step of a JSON pointer: "~" and "/" in a key are escaped.
std::string step(std::string_view key) {
    std::string out = "/";
    // Going character by character in one pass keeps the "~" of an escape from being escaped
    // again: the key "a/b~c" becomes "/a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
// Array elements are addressed by their zero-based position, so index 2 gives "/2".
std::string step(size_t index) {
    std::string out = "/";  // appended: g++ 12 warns falsely (-Wrestrict) on "/" + string
    out += std::to_string(index);
    return out;
}

// Only 1 takes the singular: "1 level", but "0 levels" and "3 levels".
std::string count_of(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The member `key` of an object when it holds a value of the right kind.
const Json* get(const Json& object, const char* key, Kind kind) {
    // Null stands for three cases alike: not an object, no such key, or the wrong kind. Callers
    // can skip on null without a message because `record` has already reported the cause. The
    // pointer leads into the parsed tree, so it is good only while that tree lives unchanged.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || !has_kind(*it, kind)) return nullptr;
    return &*it;
}

// Holds the growing problem list and the limits of one check. The methods mirror the nesting of
// the catalogue, each building the pointer of its children from the `loc` it was given.
class Checker {
public:
    std::vector<CatalogueProblem> problems;

    void add(std::string location, std::string message, bool blocks_play = false) {
        problems.push_back({std::move(location), std::move(message), blocks_play});
    }

    // A record must be an object holding exactly its fields, each of its kind:
    // the game would silently read a default for anything else. `needed`: read as
    // all defaults, the level could not be played to the end.
    bool record(const Json& v, const std::string& loc, std::initializer_list<Field> fields,
                const char* what, bool needed) {
        // Without an object there are no keys to look at, so false tells the caller to leave this
        // record alone.
        if (!v.is_object()) {
            add(loc, std::string("must be an object (") + what + ")", needed);
            return false;
        }
        for (const Field& f : fields) {
            auto it = v.find(f.key);
            if (it == v.end())
                add(loc + step(f.key),
                    std::string("is missing; the game would read ") + default_words(f.kind), f.needed);
            else if (!has_kind(*it, f.kind))
                add(loc + step(f.key),
                    std::string("must be ") + kind_words(f.kind) + "; the game would read " + default_words(f.kind),
                    f.needed);
        }
        // The second pass runs the other way, from the keys present to the field list, to catch
        // misspelt or surplus ones. These never block play.
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const Field& f : fields) known = known || it.key() == f.key;
            if (!known)
                add(loc + step(it.key()), "is not a key of " + std::string(what) + "; the game ignores it");
        }
        // True means only that the record is an object. Fields may still be missing or mistyped,
        // so callers fetch each one through `get`.
        return true;
    }

    // The limits are stored before the walk starts because `level` reads them. The clue counts are
    // held as a span, not copied, so the caller's array must outlive this call.
    void document(const Json& root, int crime_scenes, int strip_slots, std::span<const int> clue_counts) {
        crime_scenes_ = crime_scenes;
        strip_slots_ = strip_slots;
        clue_counts_ = clue_counts;
        if (!record(root, "", {{"levelInfos", Kind::List, true}}, "the catalogue", true)) return;
        const Json* levels = get(root, "levelInfos", Kind::List);
        if (!levels) return;
        // The test for a positive count comes before the cast, since a negative number turned into
        // `size_t` would be huge and every catalogue would seem too short. Having more levels than
        // crime scenes is not reported.
        if (crime_scenes > 0 && levels->size() < static_cast<size_t>(crime_scenes))
            add("/levelInfos", "has " + count_of(levels->size(), "level", "levels") + " but there are " +
                                   std::to_string(crime_scenes) +
                                   " crime scenes, each playing its own level",
                true);
        for (size_t i = 0; i < levels->size(); ++i) level((*levels)[i], i);
    }

private:
    int crime_scenes_ = 0;
    int strip_slots_ = 0;
    std::span<const int> clue_counts_;

    void level(const Json& v, size_t i) {
        const std::string loc = "/levelInfos" + step(i);
        if (!record(v, loc,
                    {{"levelNumber", Kind::Integer},
                     {"suspectsOfLevels", Kind::Integer, true},
                     {"peoplesQuestion", Kind::List, true},
                     {"selectionQuestionData", Kind::List}},
                    "a level", true))
            return;

        // The limits are tested independently, so one value can give several problems: with 5
        // slots and 4 clue pictures, a count of 6 is reported twice.
        if (const Json* suspects = get(v, "suspectsOfLevels", Kind::Integer)) {
            const int s = suspects->get<int>();
            const std::string at = loc + "/suspectsOfLevels";
            if (s < 1) add(at, "is " + std::to_string(s) + "; a level needs at least one suspect to collect", true);
            if (s > strip_slots_)
                add(at,
                    "is " + std::to_string(s) + " but the suspect strip has " +
                        count_of(static_cast<size_t>(strip_slots_), "slot", "slots"),
                    true);
            // Levels past the end of the clue counts have no scene to compare with, so the index
            // is tested before it is used.
            if (i < clue_counts_.size() && s > clue_counts_[i])
                add(at,
                    "is " + std::to_string(s) + " but crime scene " + std::to_string(i) + " has " +
                        count_of(static_cast<size_t>(clue_counts_[i]), "clue picture", "clue pictures"),
                    true);
        }

        // Kept outside the `if` because the clipboard marks below are compared with the same
        // persons.
        const Json* people = get(v, "peoplesQuestion", Kind::List);
        if (people) {
            // Any count other than three is reported, but only too few blocks play: 2 persons
            // block, 4 do not.
            if (people->size() != kPersons)
                add(loc + "/peoplesQuestion",
                    "has " + count_of(people->size(), "person", "persons") + "; a level has exactly " +
                        std::to_string(kPersons),
                    people->size() < kPersons);
            // A person whose `dornavel` is missing or mistyped counts as not guilty, matching the
            // false the game would read. No guilty person blocks play, while two or more are only
            // reported.
            size_t guilty = 0;
            for (size_t p = 0; p < people->size(); ++p) {
                const Json& person = (*people)[p];
                // `this->` is needed because the local `person` hides the method of the same name.
                this->person(person, loc + "/peoplesQuestion" + step(p));
                const Json* dornavel = get(person, "dornavel", Kind::Boolean);
                if (dornavel && dornavel->get<bool>()) ++guilty;
            }
            if (guilty == 0)
                add(loc + "/peoplesQuestion", "has no person with dornavel true; the level cannot be won", true);
            else if (guilty > 1)
                add(loc + "/peoplesQuestion",
                    "has " + std::to_string(guilty) + " persons with dornavel true; exactly one is guilty");
        }

        if (const Json* selection = get(v, "selectionQuestionData", Kind::List)) {
            if (selection->size() != kPersons)
                add(loc + "/selectionQuestionData", "has " + count_of(selection->size(), "entry", "entries") +
                                                        "; a level has one per person, " +
                                                        std::to_string(kPersons));
            for (size_t s = 0; s < selection->size(); ++s) {
                // The person this entry belongs to, when there is one with a readable question list.
                long questions = -1;
                // Entries pair with persons by position. If there is no such person, or their
                // question list is unreadable, `questions` stays -1 and `marks` skips the
                // comparison of counts.
                if (people && s < people->size())
                    if (const Json* q = get((*people)[s], "questions", Kind::List))
                        questions = static_cast<long>(q->size());
                marks((*selection)[s], loc + "/selectionQuestionData" + step(s), s, questions);
            }
        }
    }

    void person(const Json& v, const std::string& loc) {
        if (!record(v, loc, {{"questions", Kind::List, true}, {"dornavel", Kind::Boolean}}, "a person", true)) return;
        const Json* questions = get(v, "questions", Kind::List);
        if (!questions) return;
        // An empty list has the right kind and so passes `record`; it needs its own test, and it
        // blocks play.
        if (questions->empty()) add(loc + "/questions", "is empty; a person needs at least one question", true);
        for (size_t q = 0; q < questions->size(); ++q)
            question((*questions)[q], loc + "/questions" + step(q));
    }

    // Nothing found in a question blocks play, whether in its fields or in its answers.
    void question(const Json& v, const std::string& loc) {
        if (!record(v, loc,
                    {{"questionStatus", Kind::Integer},
                     {"mainQuestion", Kind::Text},
                     {"optionsOfQuestion", Kind::List},
                     {"mainAnswer", Kind::Integer}},
                    "a question", false))
            return;
        // A text of only spaces, tabs or line breaks counts as empty too. A missing or mistyped
        // one gives null here and is not reported a second time.
        if (const Json* text = get(v, "mainQuestion", Kind::Text))
            if (text->get_ref<const std::string&>().find_first_not_of(" \t\r\n") == std::string::npos)
                add(loc + "/mainQuestion", "is empty; the player would be offered a blank question");

        const Json* options = get(v, "optionsOfQuestion", Kind::List);
        if (!options) return;
        // Leaving here also protects the `mainAnswer` message below, where `size() - 1` would wrap
        // round to a huge number for an empty list.
        if (options->empty()) {
            add(loc + "/optionsOfQuestion", "is empty; the person has no answer to give");
            return;
        }
        for (size_t k = 0; k < options->size(); ++k) {
            const Json& answer = (*options)[k];
            const std::string at = loc + "/optionsOfQuestion" + step(k);
            if (!answer.is_string())
                add(at, "must be a text; the game would read an empty text");
            else if (answer.get_ref<const std::string&>().find_first_not_of(" \t\r\n") == std::string::npos)
                add(at, "is empty; the answer bubble would be blank");
        }
        // The negative test comes before the cast to `size_t`. With 3 answers, 2 passes, while 3
        // is reported with "indices 0 to 2".
        if (const Json* main = get(v, "mainAnswer", Kind::Integer)) {
            const int m = main->get<int>();
            if (m < 0 || static_cast<size_t>(m) >= options->size())
                add(loc + "/mainAnswer", "is " + std::to_string(m) + " but optionsOfQuestion has " +
                                             count_of(options->size(), "answer", "answers") +
                                             " (indices 0 to " + std::to_string(options->size() - 1) + ")");
        }
    }

    // `person` is a zero-based index, and the message adds 1: index 0 reads as "person 1",
    // although the pointer in `loc` still says 0.
    void marks(const Json& v, const std::string& loc, size_t person, long questions) {
        if (!record(v, loc, {{"selectionDataInfo", Kind::List}}, "a person's clipboard marks", false)) return;
        const Json* info = get(v, "selectionDataInfo", Kind::List);
        if (!info) return;
        // Only a shortage is reported: 4 entries for 5 questions is a problem, 6 entries are not.
        if (questions >= 0 && info->size() < static_cast<size_t>(questions))
            add(loc + "/selectionDataInfo",
                "has " + count_of(info->size(), "entry", "entries") + " but person " +
                    std::to_string(person + 1) + " has " +
                    count_of(static_cast<size_t>(questions), "question", "questions") +
                    "; each question needs one");
        // A mark that is not an object is skipped, and the ones after it are still checked.
        for (size_t e = 0; e < info->size(); ++e) {
            const Json& mark = (*info)[e];
            const std::string at = loc + "/selectionDataInfo" + step(e);
            if (!record(mark, at,
                        {{"selectionQuestionStatus", Kind::Integer}, {"selectionQuestion", Kind::Text}},
                        "a clipboard mark", false))
                continue;
            if (const Json* status = get(mark, "selectionQuestionStatus", Kind::Integer))
                if (status->get<int>() != 0)
                    add(at + "/selectionQuestionStatus", "is " + std::to_string(status->get<int>()) +
                                                             "; marks are set during play and start at 0");
        }
    }
};

}  // namespace

// Text that does not parse, or whose root is not an object, gives exactly one problem, which
// blocks play and has an empty location. Otherwise the whole tree is walked.
std::vector<CatalogueProblem> check_catalogue(std::string_view json_text, int crime_scenes, int strip_slots,
                                              std::span<const int> clue_counts) {
    Checker checker;
    engine::JsonParse parsed = engine::parse_json(json_text);
    if (!parsed) {
        // The parser's own message is used when it gives one, with a fixed text as the fallback.
        checker.add("", parsed.error ? parsed.error->message : "not valid JSON", true);
        return checker.problems;
    }
    if (!parsed.value->is_object()) {
        checker.add("", "must be a JSON object holding levelInfos", true);
        return checker.problems;
    }
    checker.document(*parsed.value, crime_scenes, strip_slots, clue_counts);
    return checker.problems;
}

// Runs the full check with the default limits and picks the first blocking problem in the order
// found, passing over lesser ones before it. An empty result means there was none.
std::string why_not_playable(std::string_view json_text) {
    for (const CatalogueProblem& p : check_catalogue(json_text))
        if (p.blocks_play) return format_problem(p);
    return {};
}

// An empty location gives, for instance, "document: not valid JSON"; any other is put in front as
// it stands.
std::string format_problem(const CatalogueProblem& problem) {
    return (problem.location.empty() ? std::string("document") : problem.location) + ": " + problem.message;
}

}  // namespace content
