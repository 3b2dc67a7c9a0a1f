/*
 * Decides whom a set of facts points at, by proof first and by elimination second. solve() gathers
 * the evidence on each person in one pass over the facts and weighs it in a second, so the order
 * of the facts doesn't change whom it singles out. Its Verdict keeps the reasons beside the
 * result, for the caller to explain. facts_of() supplies the facts from a level's answers, and
 * describe() puts one into words.
 */
#include <algorithm>
#include <map>
#include <set>

#include "content/mystery.hpp"

namespace content::mystery {

namespace {

std::string name_of(size_t person, std::span<const std::string> names) {
    if (person < names.size()) return names[person];
    return "person " + std::to_string(person + 1);
}

}  // namespace

size_t Verdict::proven_count() const {
    return static_cast<size_t>(std::count(proven.begin(), proven.end(), true));
}

// A person counts as open until something clears them, so a proven person is among them too.
std::vector<size_t> Verdict::open() const {
    std::vector<size_t> out;
    for (size_t p = 0; p < cleared.size(); ++p)
        if (!cleared[p]) out.push_back(p);
    return out;
}

Verdict solve(const Crime& crime, size_t persons, std::span<const Fact> facts,
              std::span<const std::string> names) {
    Verdict v;
    v.cleared.assign(persons, false);
    v.proven.assign(persons, false);
    std::vector<bool> at_scene(persons, false);
    std::vector<std::set<std::string>> has(persons), lacks(persons);
    // Where each person was at each time: two places at once cannot both be true.
    std::vector<std::map<std::string, std::string>> whereabouts(persons);

    for (const Fact& f : facts) {
        // Facts about somebody outside the level are passed over.
        if (f.person >= persons) continue;
        const std::string who = name_of(f.person, names);
        switch (f.kind) {
            case Fact::Kind::Was: {
                // The first place given for a time stays. Repeating it is harmless; a different
                // place for the same time is a conflict. Times are compared as texts, so "9:30"
                // and "09:30" are two times.
                auto [it, fresh] = whereabouts[f.person].emplace(f.at, f.place);
                if (!fresh && it->second != f.place)
                    v.conflicts.push_back(who + " was both " + it->second + " and " + f.place + " at " +
                                          f.at);
                if (f.at == crime.at) {
                    if (f.place == crime.place)
                        at_scene[f.person] = true;
                    else
                        v.cleared[f.person] = true;  // elsewhere when it happened
                }
                break;
            }
            case Fact::Kind::Had:
                has[f.person].insert(f.mark);
                break;
            case Fact::Kind::Lacked:
                lacks[f.person].insert(f.mark);
                // Only a mark of this crime clears somebody; any other is still remembered for the
                // contradiction test below.
                if (std::find(crime.marks.begin(), crime.marks.end(), f.mark) != crime.marks.end())
                    v.cleared[f.person] = true;
                break;
            case Fact::Kind::Motive:
                break;  // everybody has one; a motive proves nothing
        }
    }
    for (size_t p = 0; p < persons; ++p) {
        for (const std::string& mark : has[p])
            if (lacks[p].count(mark))
                v.conflicts.push_back(name_of(p, names) + " both " + mark + " and did not");
        // Stays true when the crime has no marks, so being at the place at the time is then proof
        // enough.
        bool every_mark = true;
        for (const std::string& mark : crime.marks) every_mark = every_mark && has[p].count(mark) > 0;
        v.proven[p] = at_scene[p] && every_mark;
        if (v.proven[p] && v.cleared[p])
            v.conflicts.push_back(name_of(p, names) + " is both proven and ruled out");
    }
    // The culprit is still kNobody here, though `cleared` and `proven` are filled in.
    if (!v.conflicts.empty()) return v;

    if (v.proven_count() == 1) {
        v.culprit = static_cast<size_t>(std::find(v.proven.begin(), v.proven.end(), true) - v.proven.begin());
    } else if (v.proven_count() == 0) {
        // Elimination: with four persons and 0, 1 and 3 cleared, only 2 is left and becomes the
        // culprit, even without proof.
        const std::vector<size_t> left = v.open();
        if (left.size() == 1) v.culprit = left.front();
    }
    return v;
}

// Keeps the order of persons and questions. A person beyond the list gives no facts.
std::vector<Fact> facts_of(const Level& level, size_t person) {
    std::vector<Fact> out;
    for (size_t p = 0; p < level.answers.size(); ++p) {
        if (person != Verdict::kNobody && p != person) continue;
        for (const Answer& a : level.answers[p]) out.insert(out.end(), a.facts.begin(), a.facts.end());
    }
    return out;
}

// Place and mark are phrases that finish the sentence, such as "in the kitchen" or "wore the
// garden boots".
std::string describe(const Fact& fact, std::span<const std::string> names) {
    const std::string who = name_of(fact.person, names);
    switch (fact.kind) {
        case Fact::Kind::Was:
            return who + " was " + fact.place + " at " + fact.at;
        case Fact::Kind::Had:
            return who + " " + fact.mark;
        case Fact::Kind::Lacked:
            return who + " does not fit \"" + fact.mark + "\"";
        case Fact::Kind::Motive:
            return who + " had a motive: " + fact.motive;
    }
    return who;
}

}  // namespace content::mystery
