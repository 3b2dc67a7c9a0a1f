/*
 * Reads the solution's JSON into Level records and checks them against the catalogue.
 * parse_solution() walks the text with one Reader, which notes each problem with its place and
 * carries on, so a faulty text still gives a partly filled Solution. check_mysteries() pairs
 * levels by index and hands each pair to check_level(), which first makes sure the lists have
 * matching sizes and then runs facts_of() and solve() on them. facts_heard() uses the same pairing
 * of levels, persons and questions to turn an answer's words into facts, with its own bounds
 * checks.
 */
#include <algorithm>
#include <map>
#include <set>

#include "content/mystery.hpp"
#include "engine/json.hpp"

namespace content::mystery {

namespace {

using engine::Json;

// Every location starts with this; what follows the # is the path inside the JSON, as in
// "mysteries.json#/levels/0/crime".
const char* const kFile = "mysteries.json#";
// The kinds of question every person is asked.
const std::set<std::string> kKinds = {"where", "seen", "victim", "clue"};

// Adds one step to a location: "mysteries.json#/levels/0" and "crime" give
// "mysteries.json#/levels/0/crime". The overload below does the same for a list index.
std::string at(const std::string& loc, std::string_view key) {
    return loc + "/" + std::string(key);
}
std::string at(const std::string& loc, size_t index) {
    std::string out = loc;  // appended: g++ 12 warns falsely (-Wrestrict) on loc + "/" + ...
    out += "/";
    out += std::to_string(index);
    return out;
}

// Fills the records from JSON and gathers the problems of the whole text in one list. A bad value
// is noted and reading goes on with its neighbours, so one run reports as much as it can. The
// methods nest: level() calls answer(), which calls fact(), each passing its location down.
class Reader {
public:
    std::vector<CatalogueProblem> problems;

    void add(std::string location, std::string message) {
        problems.push_back({std::move(location), std::move(message)});
    }

    // Fetches a required member and tests its type through `is`, a pointer to one of Json's own
    // type tests, so one function serves texts, lists and objects. A missing member and one of the
    // wrong type get different messages, and both return null. The result points into `object`, so
    // the parsed document must outlive it. Callers make sure first that `object` really is an
    // object.
    const Json* member(const Json& object, const std::string& loc, const char* key, bool (Json::*is)() const,
                       const char* what) {
        auto it = object.find(key);
        if (it == object.end()) {
            add(at(loc, key), std::string("is missing; it must be ") + what);
            return nullptr;
        }
        if (!((*it).*is)()) {
            add(at(loc, key), std::string("must be ") + what);
            return nullptr;
        }
        return &*it;
    }

    // Entries that are not texts are reported and left out, so the result can be shorter than the
    // list: ["a", 3, "b"] gives "a" and "b" with a problem located at /1.
    std::vector<std::string> texts(const Json& list, const std::string& loc) {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string())
                add(at(loc, i), "must be a text");
            else
                out.push_back(list[i].get<std::string>());
        }
        return out;
    }

    // Returns false when the fact can't be used, after noting why; `out` may be half filled by
    // then and the caller drops it. The first key found of was, had, lacked and motive decides the
    // kind, and keys of the other kinds are ignored.
    bool fact(const Json& v, const std::string& loc, const std::vector<std::string>& persons, Fact& out) {
        if (!v.is_object()) {
            add(loc, "must be an object such as {\"who\": ..., \"was\": ..., \"at\": ...}");
            return false;
        }
        const Json* who = member(v, loc, "who", &Json::is_string, "the name of one of the level's persons");
        if (!who) return false;
        auto named = std::find(persons.begin(), persons.end(), who->get<std::string>());
        if (named == persons.end()) {
            add(at(loc, "who"),
                "is \"" + who->get<std::string>() + "\", who is not one of the level's persons");
            return false;
        }
        // The person's index is the distance from the start of the list; if a name occurs twice,
        // the first one counts.
        out.person = static_cast<size_t>(named - persons.begin());
        // Reads without a check of its own, so each use comes after member() has confirmed that
        // the key is there and holds a text.
        auto text = [&](const char* key) { return v.at(key).get<std::string>(); };
        if (v.contains("was")) {
            out.kind = Fact::Kind::Was;
            if (!member(v, loc, "was", &Json::is_string, "a place") ||
                !member(v, loc, "at", &Json::is_string, "a time of day"))
                return false;
            out.place = text("was");
            out.at = text("at");
        } else if (v.contains("had") || v.contains("lacked")) {
            // A fact with both keys counts as "had".
            const bool had = v.contains("had");
            out.kind = had ? Fact::Kind::Had : Fact::Kind::Lacked;
            if (!member(v, loc, had ? "had" : "lacked", &Json::is_string, "a mark of the crime"))
                return false;
            out.mark = text(had ? "had" : "lacked");
        } else if (v.contains("motive")) {
            out.kind = Fact::Kind::Motive;
            if (!member(v, loc, "motive", &Json::is_string, "a text")) return false;
            out.motive = text("motive");
        } else {
            add(loc, "says nothing: a fact has \"was\" and \"at\", \"had\", \"lacked\" or \"motive\"");
            return false;
        }
        return true;
    }

    // Keeps whatever can be read: an unknown kind is reported but still stored, and a bad fact
    // doesn't cost the answer its other facts.
    void answer(const Json& v, const std::string& loc, const std::vector<std::string>& persons, Answer& out) {
        if (!v.is_object()) {
            add(loc, "must be an object with the question's kind and the facts of its truthful answer");
            return;
        }
        if (const Json* kind = member(v, loc, "kind", &Json::is_string, "where, seen, victim or clue")) {
            out.kind = kind->get<std::string>();
            if (!kKinds.count(out.kind))
                add(at(loc, "kind"),
                    "is \"" + out.kind + "\"; a question is of kind where, seen, victim or clue");
        }
        // Clues may be left out without a problem, unlike facts, which must be there even when the
        // list is empty.
        if (v.contains("clues"))
            if (const Json* clues = member(v, loc, "clues", &Json::is_array, "a list of clue pictures"))
                out.clues = texts(*clues, at(loc, "clues"));
        if (const Json* facts = member(v, loc, "facts", &Json::is_array, "a list of facts"))
            for (size_t i = 0; i < facts->size(); ++i) {
                Fact f;
                if (fact((*facts)[i], at(at(loc, "facts"), i), persons, f)) out.facts.push_back(std::move(f));
            }
    }

    // Reads persons before answers, because fact() turns names into indexes by searching
    // out.persons. When the list of persons can't be read, each fact that names somebody is
    // reported too.
    void level(const Json& v, const std::string& loc, Level& out) {
        if (!v.is_object()) {
            add(loc, "must be an object holding persons, crime, clues and answers");
            return;
        }
        if (const Json* persons = member(v, loc, "persons", &Json::is_array, "a list of names"))
            out.persons = texts(*persons, at(loc, "persons"));
        if (const Json* crime =
                member(v, loc, "crime", &Json::is_object, "an object with place, at and marks")) {
            const std::string c = at(loc, "crime");
            if (const Json* place = member(*crime, c, "place", &Json::is_string, "a place"))
                out.crime.place = place->get<std::string>();
            if (const Json* when = member(*crime, c, "at", &Json::is_string, "a time of day"))
                out.crime.at = when->get<std::string>();
            if (const Json* marks = member(*crime, c, "marks", &Json::is_array, "a list of marks"))
                out.crime.marks = texts(*marks, at(c, "marks"));
        }
        if (const Json* clues = member(v, loc, "clues", &Json::is_array, "a list of clue pictures"))
            out.clues = texts(*clues, at(loc, "clues"));
        if (const Json* answers = member(v, loc, "answers", &Json::is_array, "a list per person")) {
            for (size_t p = 0; p < answers->size(); ++p) {
                const std::string pl = at(at(loc, "answers"), p);
                const Json& person = (*answers)[p];
                // Added before the type test, so a malformed entry still takes its place as an
                // empty list and the later persons keep their indexes. The entry for each question
                // below is added before it is read for the same reason.
                out.answers.emplace_back();
                if (!person.is_array()) {
                    add(pl, "must be a list with one entry per question of the person");
                    continue;
                }
                for (size_t q = 0; q < person.size(); ++q) {
                    out.answers.back().emplace_back();
                    answer(person[q], at(pl, q), out.persons, out.answers.back().back());
                }
            }
        }
    }
};

std::string level_loc(size_t level) {
    return at(std::string(kFile) + "/levels", level);
}

// Joins names for a message: three persons read as "A, B and C", two as "A and B". An index
// without a name reads as "?".
std::string names_of(const std::vector<size_t>& persons, const Level& level) {
    std::string out;
    for (size_t i = 0; i < persons.size(); ++i) {
        if (i > 0) out += i + 1 == persons.size() ? " and " : ", ";
        out += persons[i] < level.persons.size() ? level.persons[persons[i]] : "?";
    }
    return out.empty() ? "nobody" : out;
}

// Sorting makes the order of the questions irrelevant, while repeated kinds still count: where,
// clue, where gives "clue, where, where". check_level() compares these texts as well as printing
// them.
std::string kinds_of(const std::vector<Answer>& answers) {
    std::vector<std::string> kinds;
    for (const Answer& a : answers) kinds.push_back(a.kind);
    std::sort(kinds.begin(), kinds.end());
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : ", ") + k;
    return out.empty() ? "nothing" : out;
}

// Everything wrong with one level's solution, against its catalogue entry.
void check_level(const LevelInfo& info, const Level& level, size_t l, std::vector<CatalogueProblem>& out) {
    const std::string loc = level_loc(l);
    auto add = [&](std::string where, std::string message) {
        out.push_back({std::move(where), std::move(message)});
    };
    // The catalogue's count of persons is the measure. Both size checks below return at once,
    // because the later loops index level.persons and level.answers up to this count.
    const size_t persons = info.peoplesQuestion.size();
    if (level.persons.size() != persons) {
        add(loc + "/persons", "names " + std::to_string(level.persons.size()) +
                                  " persons but the level has " + std::to_string(persons));
        return;
    }
    if (level.answers.size() != persons) {
        add(loc + "/answers", "has " + std::to_string(level.answers.size()) + " lists but the level has " +
                                  std::to_string(persons) + " persons");
        return;
    }
    // Noted in a flag instead of returning inside the loop, so every person with a wrong number of
    // answers is reported before the check gives up.
    bool parallel = true;
    for (size_t p = 0; p < persons; ++p) {
        const size_t questions = info.peoplesQuestion[p].questions.size();
        if (level.answers[p].size() != questions) {
            add(at(loc + "/answers", p), "has " + std::to_string(level.answers[p].size()) + " answers but " +
                                             level.persons[p] + " is asked " + std::to_string(questions) +
                                             " questions");
            parallel = false;
        }
    }
    if (!parallel) return;

    // The same kinds of question for everybody, so no question marks out one person.
    for (size_t p = 1; p < persons; ++p)
        if (kinds_of(level.answers[p]) != kinds_of(level.answers[0]))
            add(at(loc + "/answers", p), level.persons[p] + " is asked " + kinds_of(level.answers[p]) +
                                             " but " + level.persons[0] + " " + kinds_of(level.answers[0]) +
                                             "; everybody gets the same kinds of question");

    // Everybody hides something, so a motive alone never points at anyone.
    std::vector<bool> motive(persons, false);
    // The fact's person is used as an index without a test: fact() yields only positions in
    // level.persons, whose size was matched to `persons` above.
    for (const Fact& f : facts_of(level))
        if (f.kind == Fact::Kind::Motive) motive[f.person] = true;
    for (size_t p = 0; p < persons; ++p)
        if (!motive[p])
            add(at(loc + "/answers", p), "no truthful answer gives " + level.persons[p] +
                                             " a motive; everybody must have something to hide");

    // Every clue collected while scanning is asked or answered about.
    if (static_cast<size_t>(std::max(info.suspectsOfLevels, 0)) != level.clues.size())
        add(loc + "/clues", "lists " + std::to_string(level.clues.size()) + " clues but the level collects " +
                                std::to_string(info.suspectsOfLevels));
    // Gathered over all persons, so a clue is covered as soon as one question or answer of anybody
    // names it. The two loops check both directions: no answer names an unlisted clue, and no
    // listed clue goes unused.
    std::set<std::string> asked;
    for (size_t p = 0; p < persons; ++p)
        for (size_t q = 0; q < level.answers[p].size(); ++q)
            for (const std::string& c : level.answers[p][q].clues) {
                asked.insert(c);
                if (std::find(level.clues.begin(), level.clues.end(), c) == level.clues.end())
                    add(at(at(loc + "/answers", p), q) + "/clues",
                        "names \"" + c + "\", which is not one of the level's clues");
            }
    for (size_t c = 0; c < level.clues.size(); ++c)
        if (!asked.count(level.clues[c]))
            add(at(loc + "/clues", c),
                "\"" + level.clues[c] + "\" is collected but no question or answer is about it");

    // Whom all the truthful answers single out.
    const std::vector<Fact> all = facts_of(level);
    const Verdict verdict = solve(level.crime, persons, all, level.persons);
    for (const std::string& c : verdict.conflicts)
        add(loc + "/answers", "the truthful answers contradict: " + c);
    // With conflicts solve() names no culprit, so the checks below would have nothing to compare.
    // Past this point each person's own facts are free of conflicts too, being a part of a set
    // that has none.
    if (!verdict.conflicts.empty()) return;
    // Two or more proven persons also leave the culprit at kNobody, so this case is tested before
    // the general one to give the more exact message.
    if (verdict.proven_count() > 1) {
        std::vector<size_t> proven;
        for (size_t p = 0; p < persons; ++p)
            if (verdict.proven[p]) proven.push_back(p);
        add(loc + "/answers", "the truthful answers single out both " + names_of(proven, level) +
                                  "; exactly one person must be guilty");
    } else if (!verdict.singled_out()) {
        // Reached when nobody is proven and the number of persons left open is not one: with three
        // persons and only the first cleared, the message names the other two.
        add(loc + "/answers", "the truthful answers single out nobody: " + names_of(verdict.open(), level) +
                                  " could each have done it");
    }

    // Nobody's answers alone are enough: the player must put two persons' answers together.
    for (size_t p = 0; p < persons; ++p) {
        // The same solver runs on what this one person says, about themselves or others. It can
        // single somebody out by proof or by clearing everybody else, and either one is reported.
        const std::vector<Fact> own = facts_of(level, p);
        const Verdict alone = solve(level.crime, persons, own, level.persons);
        if (alone.singled_out())
            add(at(loc + "/answers", p), level.persons[p] + "'s answers alone single out " +
                                             level.persons[alone.culprit] +
                                             "; it must take the answers of two persons");
    }

    // The catalogue's guilty flag agrees with the solution.
    if (verdict.singled_out())
        for (size_t p = 0; p < persons; ++p) {
            // Compared for every person, so both a culprit without the flag and another person
            // with it are reported. The location counts from 0 and the message from 1: index 2
            // reads as person 3.
            const bool guilty = info.peoplesQuestion[p].dornavel;
            if (guilty != (p == verdict.culprit))
                add("/levelInfos/" + std::to_string(l) + "/peoplesQuestion/" + std::to_string(p) +
                        "/dornavel",
                    std::string("is ") + (guilty ? "true" : "false") +
                        " but the truthful answers single out " + level.persons[verdict.culprit] +
                        " (person " + std::to_string(verdict.culprit + 1) + ")");
        }
}

}  // namespace

// Problems and a partial solution can come back together, so a caller that needs a complete
// solution must look at `problems`. Text that isn't JSON, or has no list of levels, gives no
// levels at all.
SolutionParse parse_solution(std::string_view json_text) {
    Reader r;
    SolutionParse out;
    // Has to live until the reading is done, since `levels` and the pointers inside the Reader
    // lead into it.
    engine::JsonParse parsed = engine::parse_json(json_text);
    if (!parsed) {
        r.add(kFile, parsed.error ? parsed.error->message : "not valid JSON");
    } else if (!parsed.value->is_object()) {
        r.add(kFile, "must be a JSON object holding levels");
    } else if (const Json* levels =
                   r.member(*parsed.value, kFile, "levels", &Json::is_array, "a list of levels")) {
        for (size_t l = 0; l < levels->size(); ++l) {
            // Added even if the entry turns out malformed, so that index l means the same level
            // here as in the catalogue.
            out.solution.levels.emplace_back();
            r.level((*levels)[l], level_loc(l), out.solution.levels.back());
        }
    }
    // Taken last, once every method of the Reader has had its chance to add to the list.
    out.problems = std::move(r.problems);
    return out;
}

// Parsed on the first call and kept until the program ends, so callers may hold on to the
// reference.
const Solution& shipped_solution() {
    // A broken build of the text reads as no solution; the content tests and
    // --validate-content say why.
    static const Solution solution = parse_solution(shipped_solution_text()).solution;
    return solution;
}

// A different number of levels is one problem and doesn't stop the rest: with 5 levels in the
// catalogue and 3 solved, levels 0 to 2 are still checked.
std::vector<CatalogueProblem> check_mysteries(const LevelData& catalogue, const Solution& solution) {
    std::vector<CatalogueProblem> out;
    const size_t levels = catalogue.levelInfos.size();
    if (solution.levels.size() != levels)
        out.push_back({std::string(kFile) + "/levels", "solves " + std::to_string(solution.levels.size()) +
                                                           " levels but the catalogue has " +
                                                           std::to_string(levels)});
    for (size_t l = 0; l < std::min(levels, solution.levels.size()); ++l)
        check_level(catalogue.levelInfos[l], solution.levels[l], l, out);
    return out;
}

// Indexes out of range give an empty list, and so does an answer that is not the truthful one,
// because only the truthful option of each question is compared.
std::vector<Fact> facts_heard(const Solution& solution, const LevelData& catalogue, size_t level,
                              size_t person, std::string_view heard) {
    if (level >= solution.levels.size() || level >= catalogue.levelInfos.size()) return {};
    const Level& solved = solution.levels[level];
    const auto& people = catalogue.levelInfos[level].peoplesQuestion;
    if (person >= people.size() || person >= solved.answers.size()) return {};
    const auto& questions = people[person].questions;
    // Stops at the shorter of the two lists, as nothing here makes sure that check_mysteries()
    // found them parallel.
    for (size_t q = 0; q < questions.size() && q < solved.answers[person].size(); ++q) {
        const Question& question = questions[q];
        // A negative index would become a huge size_t here, which the bound test on the next line
        // turns away.
        const auto truthful = static_cast<size_t>(question.mainAnswer);
        // The words must match exactly. If two questions of a person share the same truthful text,
        // the facts of the first are returned.
        if (truthful < question.optionsOfQuestion.size() && question.optionsOfQuestion[truthful] == heard)
            return solved.answers[person][q].facts;
    }
    return {};
}

}  // namespace content::mystery
