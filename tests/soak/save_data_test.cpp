// The player's saved data, end to end through the real executable: the game
// is killed with SIGKILL at random moments while it plays and writes, again
// and again, and after every kill the store must open cleanly with every value
// the game had reported as saved, and a balance that is exactly what was
// credited and debited. A damaged store and a read-only data folder must not
// stop the game, and the player is told about them once, in plain words.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "content/game_scene/game_scene.hpp"
#include "engine/json.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/world.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "soak/game_process.hpp"

#ifndef ALIBI_EXECUTABLE
#error "ALIBI_EXECUTABLE must name the game executable"
#endif

namespace {

namespace fs = std::filesystem;
using engine::Json;
using soak::GameProcess;
using soak::read_file;
using soak::Scratch;
using soak::write_file;

using Prefs = std::map<std::string, Json>;  // key -> value

// A reply without "prefs" gives an empty map. If anything was saved before, explain() then reports
// its keys as gone.
Prefs prefs_of(const Json& reply) {
    Prefs out;
    if (!reply.contains("prefs")) return out;
    for (const auto& e : reply["prefs"]) out[e["key"].get<std::string>()] = e["value"];
    return out;
}

// An absent key reads as the given default. 0 suits flags and counters, while explain() passes -1
// for the balance to tell a missing one from a balance of 0.
int32_t int_of(const Prefs& p, const std::string& key, int32_t absent = 0) {
    auto it = p.find(key);
    return it == p.end() ? absent : it->second.get<int32_t>();
}

// What the store holds, read the way the game reads it.
struct Reopened {
    Prefs prefs;
    std::vector<std::string> notices;
    bool persistent = false;
    size_t kept_aside = 0;
};

// Copies everything out of the store and lets go of it on return, before the next game process
// starts on the same folder.
Reopened reopen(const fs::path& data_dir) {
    platform::OpenedPrefs opened = platform::open_player_prefs(data_dir);
    Reopened r;
    r.notices = opened.notices;
    r.persistent = opened.persistent;
    r.kept_aside = opened.kept_aside.size();
    // Each value is a variant and becomes Json of its own type. That is the form prefs_of() gives
    // as well, so explain() can compare a reopened store with a game's reply.
    for (const auto& e : opened.store->entries())
        std::visit([&](const auto& v) { r.prefs[e.key] = Json(v); }, e.value);
    return r;
}

// --- a player on the automation protocol ------------------------------------------

constexpr const char* kBalance = "playerMoneyValue";
constexpr const char* kLevel = "_DISPLAY_LEVEL_NUMBER";
constexpr const char* kEnvironment = "EnvironmentObject";
constexpr const char* kCatalogue = "zev_leveldata";
// Each weapon has a key made of its name and "PurchasedOrNot", which is 1 once it is owned.
const char* const kWeapons[] = {"Image_ConfessWeapon_2", "Image_ConfessWeapon_3", "Image_ConfessWeapon_4"};

// What a command may have written, besides what the game writes by itself.
struct Effect {
    // With None the step must leave the balance and the weapons alone. amount is the reward for a
    // Credit and the price for a Purchase; weapon_key is filled in only for a Purchase.
    enum Kind { None, Credit, Purchase } kind = None;
    int32_t amount = 0;
    std::string weapon_key;
};

class Player {
public:
    Player(GameProcess& game, std::mt19937& rng) : game_(game), rng_(rng) {}

    // False when the target is not found and also when it is there but hidden, by itself or
    // through a parent. The object is read only after an ok reply. Every call is a round trip to
    // the running game.
    bool shown(const std::string& target) {
        Json r = game_.call({{"cmd", "get"}, {"target", target}});
        return r.value("ok", false) && r["object"]["active_in_hierarchy"].get<bool>();
    }
    // Gives 0 to n - 1, so n must be above 0. The plain remainder gives the same choices with
    // every standard library, which std::uniform_int_distribution does not promise.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    // Decides the next step of the level from what is on screen; nothing is sent yet.
    std::pair<Json, Effect> next(const Prefs& prefs) {
        // This snapshot serves the whole decision, while shown() asks the game afresh each time.
        const Json state = game_.call({{"cmd", "state"}})["state"];
        auto tap = [](const std::string& target) { return Json{{"cmd", "tap"}, {"target", target}}; };
        // One time in twelve the player goes for the settings, whatever is on screen. The button
        // may not be there to tap; the caller accepts a reply that is not ok.
        if (pick(12) == 0) {
            static const char* const settings[] = {"Settings_BTN", "Sound_BTN", "Vibrate_BTN",
                                                   "CloseSettings_BTN"};
            return {tap(settings[pick(4)]), {}};
        }
        // From here the first match wins. The checks run from the end of a level back to the
        // story, and the people in the room come last, when none of the panels is shown.
        if (shown("levelComplete") || shown("levelFail")) {
            // The reward has to be read before the tap, since it decides which balances explain()
            // accepts afterwards.
            const int32_t reward =
                state["ZEV_UIManager"]["playersRewardAfterLevelCompleteOrFail"].get<int32_t>();
            return {tap(shown("levelComplete") ? "Next_BTN" : "Restart_BTN"), {Effect::Credit, reward, ""}};
        }
        if (shown("notEnoughMoney")) return {tap("Canvas/notEnoughMoney/Popup/Ok_BTN"), {}};
        if (shown("confessPeoplePanel")) {
            if (pick(2) == 0) {
                const std::string weapon = kWeapons[pick(3)];
                const std::string key = weapon + "PurchasedOrNot";
                Json price = game_.call({{"cmd", "get"}, {"target", weapon + "/TMP_Price"}});
                // Tries to buy only what `prefs` shows as not owned and whose price could be read;
                // otherwise it falls through to the tap area.
                if (int_of(prefs, key) == 0 && price.value("ok", false)) {
                    const int32_t p = std::stoi(price["object"]["text"].get<std::string>());
                    // Strictly less: with a balance of exactly the price the player does not try
                    // to buy.
                    if (p < int_of(prefs, kBalance)) return {tap(weapon), {Effect::Purchase, p, key}};
                }
            }
            return {tap("Canvas/confessPeoplePanel/TapArea"), {}};
        }
        // One time in three the person is let go, otherwise made to confess, so play goes down
        // both roads.
        if (shown("wrongAnsPanel")) return {tap(pick(3) == 0 ? "letThemGo_BTN" : "makeItConfess_BTN"), {}};
        if (shown("congratulationPanel")) return {tap("congratulationPanel/#1/#0/#1"), {}};
        if (shown("guilty_BTN")) return {tap("guilty_BTN"), {}};
        if (shown("investigationQuestionPanel")) {
            // While an answer is pending the player waits half a second, and the next call looks
            // at the screen again.
            if (state["ZEV_UIManager"]["answerPending"].get<bool>())
                return {{{"cmd", "wait"}, {"seconds", 0.5}}, {}};
            return {tap("question_BTN"), {}};
        }
        if (shown("tapToPanel")) return {tap("tapToPanel"), {}};
        if (shown("suspectPanel")) {
            // The suspects to collect are looked up by component, not by name. The first visible
            // one is tapped; when none is visible yet, the player waits.
            Json paths = game_.call({{"cmd", "find"}, {"component", "SuspectCollectManager"}})["paths"];
            for (auto& p : paths)
                if (shown(p.get<std::string>())) return {tap(p.get<std::string>()), {}};
            return {{{"cmd", "wait"}, {"seconds", 0.5}}, {}};
        }
        if (shown("storyTellingPNL")) return {tap("storyTellingPNL"), {}};
        // Taps the first person in the list who has not been interrogated yet.
        for (const auto& person : state["ZEV_GameManager"]["people"])
            if (!person["myInterrogation"].get<bool>()) return {tap(person["name"].get<std::string>()), {}};
        return {tap("Suspect_" + std::to_string(1 + pick(3))), {}};  // everyone heard: the clipboard of one
    }

private:
    // Both are borrowed. The generator is shared with the test, so the player's choices and the
    // test's delays draw from one sequence.
    GameProcess& game_;
    std::mt19937& rng_;
};

// The store after a step that started from `before` and ran `effect` (fully, partly or not at all,
// when it was killed): the balance moves only by that step's credit or debit, a weapon is owned
// exactly when it was paid for, and nothing saved goes missing or back.
std::string explain(const Prefs& before, const Prefs& after, const Effect& effect) {
    // Broken rules are gathered rather than returned at the first one, so a failure shows the
    // whole difference. An empty string means that every rule held.
    std::ostringstream why;
    // Keys may be added but must not disappear. For a new player `before` is empty, and this loop
    // asks nothing.
    for (const auto& [key, value] : before)
        if (!after.count(key)) why << "the saved key \"" << key << "\" is gone; ";
    // A catalogue that appears in this step is fine, because the first start seeds it; one that
    // was already there must stay the same.
    if (before.count(kCatalogue) && after.count(kCatalogue) && before.at(kCatalogue) != after.at(kCatalogue))
        why << "the stored catalogue changed; ";
    // Asked of a newly seeded catalogue too, since a kill can come during the seeding and a text
    // cut short would not parse.
    if (after.count(kCatalogue) && !engine::parse_json(after.at(kCatalogue).get<std::string>()))
        why << "the stored catalogue does not parse; ";
    // -1 marks a missing balance, a value that no legal balance has.
    const int32_t b0 = int_of(before, kBalance, -1), b1 = int_of(after, kBalance, -1);
    if (before.count(kBalance)) {
        // An unchanged balance is accepted at first for every effect: the kill may have come
        // before the step was saved.
        bool ok = b1 == b0;
        // A collect pays the reward, then a tenth of it per coin: a kill may come between coins.
        for (int coins = 0; effect.kind == Effect::Credit && coins <= 10; ++coins)
            ok = ok || b1 == b0 + effect.amount + coins * (effect.amount / 10);
        if (effect.kind == Effect::Purchase) {
            const bool bought =
                int_of(before, effect.weapon_key) == 0 && int_of(after, effect.weapon_key) == 1;
            // This replaces the answer instead of widening it. From 1000 with a price of 300, an
            // owned weapon needs a balance of exactly 700 and one not owned needs exactly 1000, so
            // half a purchase is caught whichever half was saved.
            ok = bought ? b1 == b0 - effect.amount : b1 == b0;
            if (bought && b1 == b0)
                why << "the weapon " << effect.weapon_key << " is owned but was not paid for; ";
        }
        if (!ok) why << "the balance went from " << b0 << " to " << b1 << "; ";
    } else if (after.count(kBalance) && b1 != 1000) {
        // There was no earlier balance to compare with. The first one must be 1000, and a store
        // that has none yet is accepted too.
        why << "the first balance is " << b1 << "; ";
    }
    for (const char* weapon : kWeapons) {
        const std::string key = std::string(weapon) + "PurchasedOrNot";
        if (int_of(before, key) == 1 && int_of(after, key) != 1) why << key << " was lost; ";
        // Only the weapon that this step pays for may become owned.
        if (int_of(before, key) == 0 && int_of(after, key) == 1 && key != effect.weapon_key)
            why << key << " became owned without a purchase; ";
    }
    const int32_t l0 = int_of(before, kLevel), l1 = int_of(after, kLevel);
    // The counter may rise by one in any step: Effect says nothing about levels, so a rise is not
    // tied to a particular command.
    if (l1 != l0 && l1 != l0 + 1) why << "the level counter went from " << l0 << " to " << l1 << "; ";
    return why.str();
}

// Leaves out the catalogue, a whole JSON text that would bury the other values in a failure
// message.
std::string show(const Prefs& p) {
    std::string out;
    for (const auto& [k, v] : p)
        if (k != kCatalogue) out += k + "=" + v.dump() + " ";
    return out;
}

}  // namespace

TEST(SaveData, EverySavedValueSurvivesKillsAtRandomMoments) {
    Scratch scratch;
    const fs::path data = scratch.path / "data";
    const fs::path log = scratch.path / "stderr.txt";
    // The seed fixes the numbers drawn, but where in the game's work a kill lands still depends on
    // timing.
    std::mt19937 rng(20261223);
    // ALIBI_SAVE_KILLS sets the number of kills for a longer run.
    const char* kills = std::getenv("ALIBI_SAVE_KILLS");
    // The default of 24 makes three new players of eight rounds each. In every eight, rounds 0 and
    // 4 are killed while starting, 2 and 6 play on towards a credit or a purchase, and the odd
    // ones are killed during whatever step comes next.
    const int kRounds = kills && *kills ? std::atoi(kills) : 24;
    Prefs saved;  // what the store held after the last kill
    int credits = 0, purchases = 0, levels = 0, steps_total = 0, kills_during = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 8 == 0) {
            // A new player now and then: the first start seeds the store, and the weapons are for sale again.
            fs::remove_all(data);
            // Emptied together with the folder; otherwise explain() would report every key of the
            // old player as gone.
            saved.clear();
        }
        GameProcess game(data, log);
        ASSERT_TRUE(game.started());
        // Stays None when the kill comes during the start, so the balance and the weapons must
        // then be what they were.
        Effect in_flight;
        Prefs last;
        if (round % 4 == 0) {
            // While the game starts: opening the store, seeding the catalogue, the first defaults.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300'000));
            game.kill_now();
            // The game was asked nothing in this round, so what the last round left is still the
            // measure.
            last = saved;
        } else {
            // The restarted game must load what reopen() read from the store after the last kill,
            // which ties the test's view of the store to the game's own.
            last = prefs_of(game.call({{"cmd", "prefs"}}));
            ASSERT_EQ(explain(saved, last, {}), "")
                << "the game started from something else than was saved: " << show(saved) << "-> "
                << show(last);
            Player player(game, rng);
            // Between 20 and 319 steps.
            const int steps = 20 + static_cast<int>(rng() % 300);
            for (int s = 0; s < steps; ++s) {
                auto [command, effect] = player.next(last);
                Json r = game.call(command);
                // Any reply will do, even one that says the tap failed; only silence ends the
                // test.
                ASSERT_TRUE(r.contains("ok")) << "no reply to " << command.dump();
                // A collect's coins fly in over a second: let them land within this step.
                game.call({{"cmd", "wait"}, {"seconds", effect.kind == Effect::Credit ? 1.1 : 0.3}});
                Prefs now = prefs_of(game.call({{"cmd", "prefs"}}));
                // Comparing with the step just before ties a wrong value to the command that
                // caused it.
                ASSERT_EQ(explain(last, now, effect), "")
                    << command.dump() << ": " << show(last) << "-> " << show(now);
                // Adds 1 only if the balance really moved, so a tap that collected nothing is not
                // counted.
                credits += effect.kind == Effect::Credit && int_of(now, kBalance) != int_of(last, kBalance);
                purchases +=
                    effect.kind == Effect::Purchase && int_of(now, kBalance) != int_of(last, kBalance);
                levels += int_of(now, kLevel) != int_of(last, kLevel);
                // `now` becomes the baseline of the next step. This has to come after the
                // counters, which need both states.
                last = std::move(now);
                ++steps_total;
            }
            // The last step is under way when the kill comes; every other round it is a credit or a purchase.
            auto [command, effect] = player.next(last);
            // On even rounds the player goes on for up to 400 more steps, each checked like those
            // above, until the next command is a credit or a purchase. That command is left unsent
            // here, for the kill below.
            for (int more = 0; round % 2 == 0 && effect.kind == Effect::None && more < 400; ++more) {
                game.call(command);
                game.call({{"cmd", "wait"}, {"seconds", 0.3}});
                Prefs now = prefs_of(game.call({{"cmd", "prefs"}}));
                ASSERT_EQ(explain(last, now, effect), "")
                    << command.dump() << ": " << show(last) << "-> " << show(now);
                last = std::move(now);
                std::tie(command, effect) = player.next(last);
            }
            in_flight = effect;
            kills_during += effect.kind != Effect::None;
            // Sent without reading a reply, so the kill, less than 3 milliseconds later, can fall
            // before, during or after the game's handling of the command.
            ASSERT_TRUE(game.send(command));
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            game.kill_now();
        }
        Reopened after = reopen(data);
        // A kill alone must not cost the store anything: it still saves, has nothing to tell the
        // player, and no file was put aside.
        ASSERT_TRUE(after.persistent) << testing::PrintToString(after.notices);
        ASSERT_TRUE(after.notices.empty())
            << "round " << round << ": " << testing::PrintToString(after.notices);
        ASSERT_EQ(after.kept_aside, 0u);
        // `last` was reported by the game, so all of it must be there. Only the command in flight
        // may have changed something more.
        ASSERT_EQ(explain(last, after.prefs, in_flight), "")
            << "round " << round << ": " << show(last) << "-> " << show(after.prefs);
        saved = std::move(after.prefs);
    }
    std::printf(
        "%d kills (%d during a credit or a purchase) after %d steps: %d credits, %d purchases, %d levels "
        "won seen committed\n",
        kRounds, kills_during, steps_total, credits, purchases, levels);
    EXPECT_TRUE(saved.count(kCatalogue)) << "the catalogue was seeded at some point";
}

// --- a damaged store, a read-only folder ---------------------------------------------

namespace {

// Starts the game on `data`, plays a little and quits; the replies and what it said.
struct Session {
    // Stays -1 if the game does not start, so a check for 0 fails.
    int status = -1;
    bool played = false;
    Prefs prefs;
    std::vector<std::string> said;  // lines on standard error
    bool notice_shown = false;      // "Progress can't be saved" on screen
    Json set_pref;                  // the reply to one set_pref
};

Session play_a_little(const fs::path& data, const fs::path& log, bool unprivileged = false) {
    // The old log goes first, so that `said` holds the lines of this session alone.
    fs::remove(log);
    Session s;
    // The build may sit where another user cannot reach it (under /root, say): the unprivileged
    // game runs from a copy in the test's own folder.
    fs::path executable = ALIBI_EXECUTABLE;
    if (unprivileged) {
        executable = log.parent_path() / "alibi";
        fs::copy_file(ALIBI_EXECUTABLE, executable, fs::copy_options::overwrite_existing);
        // Other users may read and run the copy, but only its owner may change it.
        fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    }
    GameProcess game(data, log, unprivileged, executable);
    if (!game.started()) return s;
    // Waits for the story to type itself out before the tap that starts the tour. The tour then
    // gets four seconds to reach the scanning phase, whose panel is the proof that the game is
    // being played.
    game.call({{"cmd", "wait"}, {"seconds", 3.0}});
    Json tapped = game.call({{"cmd", "tap"}, {"target", "storyTellingPNL"}});
    game.call({{"cmd", "wait"}, {"seconds", 4.0}});
    Json scanning = game.call({{"cmd", "get"}, {"target", "suspectPanel"}});
    s.played = tapped.value("ok", false) && scanning.value("ok", false) &&
               scanning["object"]["active_in_hierarchy"].get<bool>();
    game.call({{"cmd", "tap"}, {"target", "Settings_BTN"}});
    game.call({{"cmd", "tap"}, {"target", "Sound_BTN"}});  // a write
    // Read before the test writes a key of its own, so `prefs` holds only what the game stored.
    s.prefs = prefs_of(game.call({{"cmd", "prefs"}}));
    s.set_pref = game.call({{"cmd", "set_pref"}, {"key", "written by the test"}, {"type", "int"}, {"value", 1}});
    // Asked after the game's write and the test's own, so that a save that fails has had its
    // chance to bring up the notice.
    Json notice = game.call({{"cmd", "get"}, {"target", "saveNotice"}});
    s.notice_shown = notice.value("ok", false) && notice["object"]["active_in_hierarchy"].get<bool>();
    game.call({{"cmd", "quit"}});
    // The log is read only after the game has finished, when its last lines are in it.
    s.status = game.finish();
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) s.said.push_back(line);
    return s;
}

// Counts lines, not occurrences: a line that has the words twice still counts once.
size_t lines_with(const std::vector<std::string>& lines, const std::string& words) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(words) != std::string::npos;
    return n;
}

struct Damage {
    const char* name;
    // Takes the bytes of a good store and returns the damaged ones. A plain function pointer is
    // enough because the cases capture nothing.
    std::string (*make)(const std::string& store);
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedStore : public testing::TestWithParam<Damage> {};

}  // namespace

TEST_P(DamagedStore, IsKeptAsideTheGameSaysSoOnceAndPlaysOnAFreshStore) {
    Scratch scratch;
    const fs::path data = scratch.path / "data";
    const fs::path log = scratch.path / "stderr.txt";
    Session first = play_a_little(data, log);
    // The first session has to end in the ordinary way with the catalogue stored, so that the
    // damage is done to a real store.
    ASSERT_EQ(first.status, 0);
    ASSERT_TRUE(first.played);
    ASSERT_TRUE(first.prefs.count(kCatalogue));

    const fs::path store = data / platform::kPrefsFileName;
    const std::string damaged = GetParam().make(read_file(store));
    write_file(store, damaged);

    Session second = play_a_little(data, log);
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.played) << "the game plays on";
    EXPECT_TRUE(second.prefs.count(kCatalogue)) << "a fresh store, seeded again";
    EXPECT_TRUE(second.set_pref.value("ok", false)) << second.set_pref.dump();
    EXPECT_FALSE(second.notice_shown) << "the fresh store saves";
    EXPECT_EQ(lines_with(second.said, "could not be read"), 1u) << testing::PrintToString(second.said);
    EXPECT_EQ(lines_with(second.said, "kept as"), 1u) << testing::PrintToString(second.said);

    std::vector<fs::path> kept;
    // Files with the ending of SQLite's write-ahead log are passed over: an empty one would match
    // the Empty case without the store itself having been kept.
    for (auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos &&
            e.path().extension() != ".sqlite3-wal")
            kept.push_back(e.path());
    ASSERT_FALSE(kept.empty());
    bool same = false;
    for (const auto& k : kept) same |= read_file(k) == damaged;
    EXPECT_TRUE(same) << "the damaged file is kept byte for byte";

    // Once the damage has been dealt with, opening the folder again must bring no further notice.
    Reopened now = reopen(data);
    EXPECT_TRUE(now.notices.empty()) << testing::PrintToString(now.notices);
    EXPECT_TRUE(now.prefs.count(kCatalogue));
}

INSTANTIATE_TEST_SUITE_P(
    SaveData, DamagedStore,
    testing::Values(Damage{"Garbage",
                           [](const std::string& store) {
                               // As long as the real store, so only the content is wrong. The
                               // fixed seed gives the same bytes for the same length.
                               std::string g(store.size(), '\0');
                               std::mt19937 rng(7);
                               for (char& c : g) c = static_cast<char>(rng());
                               return g;
                           }},
                    Damage{"Truncated",
                           [](const std::string& store) { return store.substr(0, store.size() / 3); }},
                    Damage{"Empty", [](const std::string&) { return std::string(); }},
                    Damage{"HeaderOverwritten",
                           [](const std::string& store) {
                               std::string s = store;
                               // The header of an SQLite database is its first 100 bytes;
                               // everything after it stays as it was.
                               for (size_t i = 0; i < 100 && i < s.size(); ++i) s[i] = 'x';
                               return s;
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

namespace {

struct ReadOnlyFolder {
    const char* name;
    fs::perms files;  // the folder itself is read-only in every case
};

void PrintTo(const ReadOnlyFolder& c, std::ostream* out) { *out << c.name; }

class ReadOnlyDataFolder : public testing::TestWithParam<ReadOnlyFolder> {};

}  // namespace

TEST_P(ReadOnlyDataFolder, StillPlaysSaysOnceThatNothingIsSavedAndChangesNothing) {
    Scratch scratch;
    // The second game runs as another user, who must be able to enter this folder to reach the
    // data and the copied executable.
    fs::permissions(scratch.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    const fs::path data = scratch.path / "data";
    const fs::path log = scratch.path / "stderr.txt";
    Session first = play_a_little(data, log);
    ASSERT_EQ(first.status, 0);
    const int32_t balance = int_of(first.prefs, kBalance);
    // int_of() gives 0 for a missing balance, so a value above 0 shows that there is progress for
    // the second session to load.
    ASSERT_GT(balance, 0);

    // Someone else's folder, as after a copy from another account.
    for (auto& e : fs::directory_iterator(data)) fs::permissions(e.path(), GetParam().files);
    // Without write permission on the folder no file can be created, renamed or removed in it. The
    // execute bits stay, because without them the files inside could not be opened.
    fs::permissions(data, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                              fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    write_file(log, "");
    fs::permissions(log, fs::perms::all);
    std::map<std::string, std::string> before;
    for (auto& e : fs::directory_iterator(data)) before[e.path().filename()] = read_file(e.path());

    // Permission bits do not hold root back, so a test run by root needs the game to give up its
    // rights for the folder to be read-only at all.
    Session second = play_a_little(data, log, /*unprivileged=*/true);
    if (second.status == 126) GTEST_SKIP() << "root could not be given up to make the folder read-only";
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.played);
    EXPECT_EQ(int_of(second.prefs, kBalance), balance) << "the saved progress is loaded";
    EXPECT_EQ(lines_with(second.said, "will not be saved"), 1u) << testing::PrintToString(second.said);
    EXPECT_EQ(second.said.size(), 1u) << "said once, and nothing else: " << testing::PrintToString(second.said);
    EXPECT_TRUE(second.notice_shown) << "the player sees it on screen";
    // The default is true here, so a reply without "ok" fails the check instead of passing for a
    // refused write.
    EXPECT_FALSE(second.set_pref.value("ok", true)) << "a write that is not saved says so: " << second.set_pref.dump();

    std::map<std::string, std::string> after;
    for (auto& e : fs::directory_iterator(data)) after[e.path().filename()] = read_file(e.path());
    std::vector<std::string> changed;
    // This loop finds files that are new or have other bytes, and the next one finds those that
    // have gone.
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) changed.push_back(name);
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) changed.push_back(name);
    EXPECT_THAT(changed, testing::IsEmpty()) << "nothing in the folder changed";
}

// In FilesWritable the store's own file could be written, but SQLite cannot create its journal or
// log files beside it in a folder closed to writing.
INSTANTIATE_TEST_SUITE_P(
    SaveData, ReadOnlyDataFolder,
    testing::Values(ReadOnlyFolder{"FilesReadOnly",
                                   fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
                    ReadOnlyFolder{"FilesWritable", fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::group_read | fs::perms::group_write |
                                                        fs::perms::others_read | fs::perms::others_write}),
    [](const testing::TestParamInfo<ReadOnlyFolder>& info) { return std::string(info.param.name); });

// --- a purchase is one save ------------------------------------------------------------

namespace {

// A store in memory that notes which group each write belonged to (0: none).
class GroupWatch final : public engine::PrefsStore {
public:
    int32_t get_int(std::string_view key) const override { return inner_.get_int(key); }
    float get_float(std::string_view key) const override { return inner_.get_float(key); }
    std::string get_string(std::string_view key) const override { return inner_.get_string(key); }
    bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    void set_int(std::string_view key, int32_t value) override {
        note(key);
        inner_.set_int(key, value);
    }
    void set_float(std::string_view key, float value) override {
        note(key);
        inner_.set_float(key, value);
    }
    void set_string(std::string_view key, std::string_view value) override {
        note(key);
        inner_.set_string(key, value);
    }
    void delete_key(std::string_view key) override {
        note(key);
        inner_.delete_key(key);
    }
    // Names no key, so nothing is noted and group_of() keeps its earlier answers.
    void delete_all() override { inner_.delete_all(); }
    void flush() override {}
    void begin_group() override {
        // Only the outermost begin starts a new group, so nested ones share its number. Numbers
        // start at 1, which leaves 0 for writes outside any group.
        if (depth_++ == 0) ++groups_;
    }
    void end_group() override { --depth_; }
    std::vector<engine::PrefEntry> entries() const override { return inner_.entries(); }

    // The group of the last write of `key`.
    int group_of(const std::string& key) const {
        // -1 means the key was never written, unlike 0 for a write outside a group. Asking for
        // more than 0 rules out both.
        auto it = last_group_.find(key);
        return it == last_group_.end() ? -1 : it->second;
    }

private:
    // A later write of the same key replaces the earlier note.
    void note(std::string_view key) { last_group_[std::string(key)] = depth_ > 0 ? groups_ : 0; }
    engine::MemoryPrefs inner_;
    int depth_ = 0;
    int groups_ = 0;
    std::map<std::string, int> last_group_;
};

// The game scene, one frame in, on a store that notes which writes were grouped.
struct GroupedGame {
    GroupedGame() : world(with(prefs)) {
        content::register_game_scene(world);
        world.load_scene_now(content::kGameSceneName);
        world.step();
    }
    static engine::Services with(GroupWatch& store) {
        engine::Services services;
        services.prefs = &store;
        return services;
    }
    // Must stay above `world`: members are built in this order, and the world is given the address
    // of this store. It is also destroyed after the world.
    GroupWatch prefs;
    engine::World world;
};

}  // namespace

TEST(SaveData, APurchaseIsOwnedAndPaidForInOneSave) {
    GroupedGame game;
    GroupWatch& prefs = game.prefs;
    // Written outside any group and so noted as 0. The group numbers below can match only if the
    // purchase writes the balance again within its own group.
    prefs.set_int(kBalance, 100000);
    // Index 1 is the weapon whose key begins with Image_ConfessWeapon_2.
    ZEV_UIManager::instance->SelectWeaponForConfessPeople(1);
    ASSERT_EQ(prefs.get_int("Image_ConfessWeapon_2PurchasedOrNot"), 1);
    ASSERT_LT(prefs.get_int(kBalance), 100000);
    // Needed besides the comparison below, because two separate writes outside any group would
    // both be noted as 0 and look equal.
    EXPECT_GT(prefs.group_of("Image_ConfessWeapon_2PurchasedOrNot"), 0);
    EXPECT_EQ(prefs.group_of("Image_ConfessWeapon_2PurchasedOrNot"), prefs.group_of(kBalance));
}

TEST(SaveData, TheLevelCountersMoveInOneSave) {
    GroupedGame game;
    GroupWatch& prefs = game.prefs;
    ZEV_UIManager::instance->LVL_Increase();
    ASSERT_EQ(prefs.get_int("_DISPLAY_LEVEL_NUMBER"), 1);
    ASSERT_EQ(prefs.get_int("EnvironmentObject"), 1);
    // As with the purchase, a number above 0 shows that the write was grouped, and equal numbers
    // show that it was the same group.
    EXPECT_GT(prefs.group_of("_DISPLAY_LEVEL_NUMBER"), 0);
    EXPECT_EQ(prefs.group_of("_DISPLAY_LEVEL_NUMBER"), prefs.group_of("EnvironmentObject"));
}
