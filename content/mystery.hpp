#pragma once
// The solution of every shipped level, kept beside the catalogue in
// content/mysteries.json: for each person, what the truthful answer to each of
// their questions establishes (where someone was and when, a mark of the crime
// someone has or lacks, a motive), and a small solver that says whom a set of
// such facts singles out. The catalogue's stored form knows nothing of it.
//
// The crime happened at one place at one time and left marks (the footprint of
// the garden boots, the password on a note). A person is cleared by a fact that
// puts them elsewhere at that time or says they lack a mark; a person is proven
// by facts that put them at the place at the time and give them every mark.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue_check.hpp"
#include "game/core/level_data.hpp"

namespace content::mystery {

struct Fact {
    enum class Kind { Was, Had, Lacked, Motive };
    Kind kind = Kind::Was;
    size_t person = 0;   // index into the level's persons
    std::string place;   // Was
    std::string at;      // Was: a time of day, "21:30"
    std::string mark;    // Had, Lacked
    std::string motive;  // Motive: why this person had reason to want it
};

struct Crime {
    std::string place;
    std::string at;
    std::vector<std::string> marks;
};

// What the truthful answer to one question establishes.
struct Answer {
    std::string kind;                // "where", "seen", "victim" or "clue": the kind of question
    std::vector<std::string> clues;  // clue pictures the question or its answer is about
    std::vector<Fact> facts;
};

struct Level {
    std::vector<std::string> persons;  // names, in person order
    Crime crime;
    std::vector<std::string> clues;            // the clue pictures collected while scanning
    std::vector<std::vector<Answer>> answers;  // [person][question], parallel to the catalogue
};

struct Solution {
    std::vector<Level> levels;
};

struct Verdict {
    static constexpr size_t kNobody = static_cast<size_t>(-1);
    size_t culprit = kNobody;            // the one person the facts single out
    std::vector<bool> cleared;           // a fact rules them out
    std::vector<bool> proven;            // facts give them the place, the time and every mark
    std::vector<std::string> conflicts;  // facts that cannot all be true, in plain words

    bool singled_out() const { return culprit != kNobody; }
    size_t proven_count() const;
    // The persons no fact rules out.
    std::vector<size_t> open() const;
};

// Whom `facts` single out among `persons`: the one proven person, or else the
// only one left when everybody else is cleared. Two proven persons single out
// nobody; `names` (may be empty) only words the conflicts.
Verdict solve(const Crime& crime, size_t persons, std::span<const Fact> facts,
              std::span<const std::string> names = {});

// Every fact the truthful answers of `person` establish (every person when `person` is kNobody).
std::vector<Fact> facts_of(const Level& level, size_t person = Verdict::kNobody);

struct SolutionParse {
    Solution solution;
    std::vector<CatalogueProblem> problems;  // located "mysteries.json#/levels/0/..."
};
SolutionParse parse_solution(std::string_view json_text);

// The shipped content/mysteries.json, as built into the game.
std::string_view shipped_solution_text();
const Solution& shipped_solution();

// Checks that each level of `catalogue` is a mystery worth solving, by its
// solution: one per level and parallel to its questions, the same kinds of
// question to every person, every person with a motive, every clue asked
// about, exactly one person singled out by all the truthful answers and nobody
// by any one person's alone, and the guilty flag on that person.
std::vector<CatalogueProblem> check_mysteries(const LevelData& catalogue, const Solution& solution);

// What a truthful answer heard in play establishes, found by its words: the
// facts of the question of `person` in `level` whose truthful answer reads
// `heard`; empty when no question's truthful answer reads so.
std::vector<Fact> facts_heard(const Solution& solution, const LevelData& catalogue, size_t level,
                              size_t person, std::string_view heard);

// "Martha was in the kitchen at 21:00", "Oliver wore the garden boots".
std::string describe(const Fact& fact, std::span<const std::string> names);

}  // namespace content::mystery
