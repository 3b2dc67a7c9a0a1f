/*
 * Plays the game by itself, through the same screen taps a player would make, and prints what
 * happens. Each level runs through three phases in order: collecting the suspects, questioning
 * each person, and accusing one of them. A phase starts only if the one before it succeeded, and
 * each waits on visible panels with a time limit, so a game that stops responding ends the run as
 * stuck instead of hanging it. The answers trusted during questioning are carried as readings into
 * the last phase, where a solver turns them into a culprit. A summary of the whole run closes the
 * output.
 */
#include "app/autoplay.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "content/catalogue.hpp"
#include "content/mystery.hpp"
#include "engine/event_journal.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/confession/purchase_manager.hpp"
#include "game/confession/tap_slider_logic.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/investigation/collectible_clue.hpp"

namespace app {

namespace {

using engine::GameObject;

// Wraps the world with the few actions a player has: waiting, tapping and, for the log, speaking.
// The world and the stream are held by reference and must outlive it.
class Bot {
public:
    Bot(engine::World& world, std::ostream& out, bool quiet) : world_(world), out_(out), quiet_(quiet) {}

    // Steps until `done` holds, for at most `seconds` of game time.
    bool wait_until(const std::function<bool()>& done, double seconds) {
        const double until = world_.time() + seconds;
        // The condition is tested before the clock, so one that already holds costs no frame, and
        // one that comes true on the last allowed frame still counts.
        while (!done()) {
            if (world_.time() >= until) return false;
            world_.step();
        }
        return true;
    }
    void wait(double seconds) { world_.step_seconds(seconds); }

    // Accepts null, so callers can pass the result of a lookup unchecked. True means that a tap
    // was queued and one frame stepped, not that anything reacted to it; callers wait for the
    // visible effect.
    bool tap(GameObject* object) {
        if (!object || !object->active_in_hierarchy()) return false;
        auto at = engine::tap_point(*object);
        if (!at) return false;
        world_.input().queue_tap(*at);
        world_.step();
        return true;
    }

    void say(const std::string& line) {
        // Silences only the running commentary; the final summary is written directly to the
        // stream.
        if (quiet_) return;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%7.2fs] ", world_.time());
        out_ << stamp << line << '\n';
    }

    engine::World& world() { return world_; }

    int level = 0;  // the level of this run being played, from 1 (a lost level counts again)
    std::map<size_t, int> bought_in_level;  // weapon index -> the level the bot bought it in

private:
    engine::World& world_;
    std::ostream& out_;
    bool quiet_;
};

std::string quoted(const std::string& text) { return std::string(1, '"') + text + '"'; }

// An empty reference counts as not shown, so a panel the scene lacks leads to a timeout and not to
// a crash.
bool shown(const engine::Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }

// Gives an empty string for a null object or one without a label, so a missing text shows up as ""
// in the log and does not stop the run.
std::string label_text(GameObject* o) {
    auto* label = o ? o->get<engine::Label>() : nullptr;
    return label ? label->text() : std::string();
}

// The suspects of the crime scene on screen, by slot.
std::vector<SuspectCollectManager*> visible_suspects(engine::World& world) {
    std::vector<SuspectCollectManager*> out;
    for (auto* s : world.find_all<SuspectCollectManager>())
        if (s->object().active_in_hierarchy()) out.push_back(s);
    // Sorted by slot so that the order of taps does not depend on the order in which the world
    // returns its objects.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->suspect_ID < b->suspect_ID; });
    return out;
}

// One level as far as the game goes: story, tour, scanning, the move to the room.
bool play_investigation(Bot& bot) {
    // Fetched anew for each phase instead of being kept by the bot, because every finished level
    // ends with a scene load that replaces the scene's objects.
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui) {
        bot.say("the scene has no interface manager; nothing to play");
        return false;
    }
    bot.world().step();  // the level starts before its first frame's updates
    bot.say(label_text(ui->LVL_NO_TXT ? &ui->LVL_NO_TXT->object() : nullptr));
    GameObject* story_label = engine::child_at(ui->storyTellingPNL.get(), {0, 0, 0, 0});
    // Let the typewriter finish the story line before reading it.
    bot.wait(3.0);
    bot.say("story: \"" + label_text(story_label) + "\"");

    // The taps that lead from one phase to the next are checked, as nothing after them could
    // succeed; a failure ends the level.
    if (!bot.tap(ui->storyTellingPNL.get())) {
        bot.say("the story panel cannot be tapped");
        return false;
    }
    bot.say("tapped the story; the camera tours the scene");
    if (!bot.wait_until([&] { return shown(ui->suspectPanel); }, 10.0)) {
        bot.say("the scanning phase never opened");
        return false;
    }
    // The camera blends to the overview for half a second; a player taps once it has settled.
    bot.wait(0.6);
    auto suspects = visible_suspects(bot.world());
    bot.say("scanning: " + std::to_string(suspects.size()) + " suspects hidden in the scene");

    for (SuspectCollectManager* s : suspects) {
        engine::Ref<SuspectCollectManager> ref(s);
        if (!bot.tap(&s->object())) {
            bot.say("suspect " + std::to_string(s->suspect_ID) + " cannot be tapped");
            // One suspect that cannot be tapped does not end the level here; whether enough were
            // collected shows in the wait for the congratulation panel below.
            continue;
        }
        bot.wait(0.6);
        // Collected means that the reference has gone empty or that the object is no longer
        // active.
        bool gone = !ref || !ref->object().active_in_hierarchy();
        bot.say(std::string(gone ? "collected" : "tapped, not collected:") + " suspect for slot " +
                std::to_string(s->suspect_ID) + " (" + std::to_string(ui->collectedSuspect) + " collected)");
    }
    if (!bot.wait_until([&] { return shown(ui->congratulationPanel); }, 5.0)) {
        bot.say("the congratulation panel never opened");
        return false;
    }
    GameObject* congrats = ui->congratulationPanel.get();
    bot.say("\"" + label_text(engine::child_at(congrats, {1, 0, 0, 0})) + "\"");
    bot.wait(1.0);
    // The numbers are child indices from the panel down; the button sits next to the parent of the
    // text read above, under the same container.
    if (!bot.tap(engine::child_at(congrats, {1, 0, 1}))) {
        bot.say("the continue button cannot be tapped");
        return false;
    }
    if (!bot.wait_until([&] { return shown(ui->tapToPanel); }, 5.0)) {
        bot.say("the interrogation room never opened");
        return false;
    }
    bot.say("in the interrogation room: \"" + label_text(engine::child_at(ui->tapToPanel.get(), {0, 0, 0})) + "\"");
    return true;
}

// The same codes decide in question_person what is trusted: 1 adds the answer, 2 counts a lie, and
// other values do neither.
const char* detector_name(int state) {
    return state == 1 ? "green (truth)" : state == 2 ? "red (lie)" : "neutral";
}

// What the bot has seen and heard of one person: the red lights, and the
// answers it can trust (a green light, or the answer forced by a confession).
struct Reading {
    int lies = 0;
    std::vector<std::string> trusted;
};

void heard_truth(Reading& reading, const std::string& answer) { reading.trusted.push_back(answer); }

// In the order of the buttons in the weapon strip. The length of this list also limits which
// weapons the summary looks up.
constexpr std::array<const char*, 4> kWeaponNames = {"fists", "hand-held weapon", "electric shock", "hammer"};

// A strip with more buttons than names still gets a usable word.
const char* weapon_name(size_t index) { return index < kWeaponNames.size() ? kWeaponNames[index] : "weapon"; }

// Picks the weapon for a confession as a player would: the next weapon when the
// balance is above its price (buying it), else the strongest one owned.
void choose_weapon(Bot& bot, ZEV_UIManager* ui) {
    GameObject* strip = ui->makeItConfessWeaponContent.get();
    if (!strip) return;
    // Stays at 0 if no button reports as owned, so the first weapon is the fallback.
    size_t best_owned = 0;
    GameObject* to_buy = nullptr;
    size_t buy_index = 0;
    int price = 0;
    const int balance = bot.world().prefs().get_int("playerMoneyValue");
    // Position in the strip stands for strength: a later owned weapon replaces an earlier one, and
    // only the first affordable unowned weapon is remembered.
    for (size_t i = 0; i < strip->child_count(); ++i) {
        GameObject* button = strip->child(i);
        auto* shop = button ? button->get<PurchaseManager>() : nullptr;
        if (!shop) continue;
        if (shop->CheckPurchaseOrNot()) {
            best_owned = i;
            continue;
        }
        if (to_buy) continue;
        const std::string text = label_text(button->find_child("TMP_Price"));
        // A label that does not start with a number gives 0, which the test below rejects, so a
        // button without a readable price is never bought.
        const int asked = std::atoi(text.c_str());
        // The balance must exceed the price: with 500 a weapon priced 500 is passed over, with 501
        // it is taken.
        if (asked > 0 && balance > asked) {
            to_buy = button;
            buy_index = i;
            price = asked;
        }
    }
    // Buys only what lies beyond the best weapon owned. With weapons 0 and 2 owned and weapon 1
    // affordable, nothing is bought and weapon 2 is used.
    if (to_buy && buy_index > best_owned) {
        bot.tap(to_buy);
        // emplace keeps an existing entry, so the first level noted for a weapon stands.
        bot.bought_in_level.emplace(buy_index, bot.level);
        bot.say("weapon: bought the " + std::string(weapon_name(buy_index)) + " for " + std::to_string(price) +
                "; balance " + std::to_string(bot.world().prefs().get_int("playerMoneyValue")));
        return;
    }
    // Tapped only if another weapon is selected now. The line below then names what the interface
    // has selected, not what the bot wanted.
    if (ui->selectedWeapon != static_cast<int32_t>(best_owned)) bot.tap(strip->child(best_owned));
    bot.say("weapon: the " + std::string(weapon_name(static_cast<size_t>(ui->selectedWeapon))));
}

// From the confess choice to the forced answer: picks a weapon, taps the bar full.
bool force_confession(Bot& bot, ZEV_UIManager* ui, Reading& reading) {
    GameObject* confess = ui->makeItConfess_BTN.get();
    bot.say("the investigator: \"" + label_text(confess ? confess->child(0) : nullptr) + "\" (make them confess)");
    bot.tap(confess);
    // The tap on the confess button is not checked itself; if it did nothing, this wait runs out
    // and reports it.
    if (!bot.wait_until([&] { return shown(ui->confessPeoplePanel); }, 60.0)) {
        bot.say("the confession never began");
        return false;
    }
    choose_weapon(bot, ui);
    GameObject* tap_area = ui->confessPeoplePanel->find_child("TapArea");
    auto* tap_game = ui->confessPeoplePanel->get<Tap_Slider_Logic>();
    // Reads 0 when the slider is absent, so no blow is counted but the loop can still end with the
    // panel.
    auto bar = [&] { return tap_game && tap_game->Clicker ? tap_game->Clicker->value() : 0.0f; };
    int blows = 0;
    // A tap lands only once the last strike has finished; tapping a little
    // faster than that costs nothing.
    if (!bot.wait_until(
            [&] {
                // The condition does the tapping itself. A tap steps a frame, so the frame number
                // has moved past the multiple of 12 before it is tested again, and one multiple
                // cannot give two taps.
                if (!shown(ui->confessPeoplePanel)) return true;
                if (bot.world().frame_count() % 12 == 0) {
                    const float before = bar();
                    // Only taps that raise the bar count as blows; those that come while the last
                    // strike is still running leave it unchanged.
                    if (bot.tap(tap_area) && bar() > before) ++blows;
                }
                return !shown(ui->confessPeoplePanel);
            },
            60.0)) {
        bot.say("the confession never ended");
        return false;
    }
    if (!bot.wait_until([&] { return shown(ui->answerBubbleOfPeoplePanel); }, 60.0)) {
        bot.say("no confession came");
        return false;
    }
    const std::string answer = label_text(engine::child_at(ui->answerBubbleOfPeoplePanel.get(), {0, 0, 0}));
    bot.say("confessed after " + std::to_string(blows) + " blows: \"" + answer + "\"");
    // A forced confession counts as much as a green light, which is how a person who lied still
    // adds to the evidence.
    heard_truth(reading, answer);
    return true;
}

// Asks every question of the seated person until the interrogation ends.
bool question_person(Bot& bot, ZEV_UIManager* ui, ZEV_GameManager* gm, Reading& reading) {
    // Looked up once, as the same labels are filled with new text for each question and answer.
    GameObject* question_label = ui->question_BTN ? ui->question_BTN->child(0) : nullptr;
    GameObject* answer_label = engine::child_at(ui->answerBubbleOfPeoplePanel.get(), {0, 0, 0});
    // Limits the passes, including those spent on the panel after a confession, so a game that
    // keeps asking cannot hold the bot forever.
    for (int asked = 0; asked < 20; ++asked) {
        if (!bot.wait_until(
                [&] {
                    return shown(ui->investigationQuestionPanel) || shown(ui->congratulationPanel) ||
                           shown(ui->tapToPanel);
                },
                60.0)) {
            bot.say("no question came");
            return false;
        }
        // Looked at first, because this panel means that the person is done, whatever else may
        // still be on screen.
        if (shown(ui->congratulationPanel)) return true;
        if (shown(ui->tapToPanel)) {  // "Tap To Continue" after a confession
            bot.tap(ui->tapToPanel.get());
            continue;
        }
        bot.say("Q: \"" + label_text(question_label) + "\"");
        if (!bot.tap(ui->question_BTN.get())) return false;
        if (!bot.wait_until([&] { return shown(ui->answerBubbleOfPeoplePanel); }, 60.0)) {
            bot.say("no answer came");
            return false;
        }
        const std::string answer = label_text(answer_label);
        bot.say("A: \"" + answer + "\"");
        // The detector is read only after the answer has been judged; read earlier, it could still
        // show the state of the previous one.
        if (!bot.wait_until([&] { return !ui->AnswerPending(); }, 60.0)) {
            bot.say("the answer was never judged");
            return false;
        }
        bot.say("detector: " + std::string(detector_name(gm->DetectorState())));
        if (gm->DetectorState() == 1) heard_truth(reading, answer);
        if (gm->DetectorState() == 2) ++reading.lies;
        // The confession is forced only when the panel offers it. If it succeeds, the next pass
        // finds the panel that follows or the next question.
        if (shown(ui->wrongAnsPanel) && !force_confession(bot, ui, reading)) return false;
    }
    return false;
}

std::string marks_line(const ZEV_GameManager& gm, int person) {
    const int env = gm.prefs().get_int("EnvironmentObject");
    const auto& levels = gm.levelDataRef.levelInfos;
    // An out-of-range level or person gives an empty string, so the log line simply ends after
    // "marks:".
    if (env < 0 || env >= static_cast<int>(levels.size())) return "";
    const auto& marks = levels[static_cast<size_t>(env)].selectionQuestionData;
    if (person >= static_cast<int>(marks.size())) return "";
    std::string line;
    // Statuses 1, 2 and 0 print as " [1] [2] [ ]"; each mark brings its own leading space, so
    // callers add none.
    for (const auto& m : marks[static_cast<size_t>(person)].selectionDataInfo)
        line += m.selectionQuestionStatus == 1 ? " [1]" : m.selectionQuestionStatus == 2 ? " [2]" : " [ ]";
    return line;
}

// From "Tap To Start" through all three interrogations to the clipboard,
// noting what each person gave away.
bool play_interrogation(Bot& bot, std::vector<Reading>& readings) {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    ZEV_GameManager* gm = ZEV_GameManager::instance.get();
    if (!ui || !gm) return false;
    bot.tap(ui->tapToPanel.get());
    bot.wait(1.0);
    // The game itself decides when everybody has been questioned; the limit of 6 rounds only stops
    // the loop if it never says so.
    for (int round = 0; round < 6 && !gm->IsAllPeoplesInvestigationIsDoneOrNot(); ++round) {
        GameObject* next = nullptr;
        for (auto& person : gm->investigationPeople) {
            auto* face = person ? person->get<PeopleOwnBehavior>() : nullptr;
            // Takes the first person in list order not yet marked as interrogated, so a finished
            // one is not picked again.
            if (face && !face->myInterrogation) {
                next = person.get();
                break;
            }
        }
        if (!next) break;
        bot.say("interrogating " + next->name());
        if (!bot.tap(next)) {
            bot.say(next->name() + " cannot be tapped");
            return false;
        }
        if (!bot.wait_until([&] { return shown(ui->tapToPanel); }, 20.0)) {
            bot.say(next->name() + " never sat down");
            return false;
        }
        bot.tap(ui->tapToPanel.get());
        // The camera number starts at 1 for the first person, so anything lower means that nobody
        // is in focus and would give a negative index below.
        if (ui->currentCamId < 1) {
            bot.say("nobody is in focus after " + next->name() + " sat down");
            return false;
        }
        const size_t person = static_cast<size_t>(ui->currentCamId - 1);
        // Grown on demand and indexed by person, not by the order of questioning; people skipped
        // in between get empty readings.
        if (readings.size() <= person) readings.resize(person + 1);
        if (!question_person(bot, ui, gm, readings[person])) return false;
        // Read before the continue button is tapped, while the panel with this text is still open.
        bot.say(quoted(label_text(engine::child_at(ui->congratulationPanel.get(), {1, 0, 0, 0}))) + " marks:" +
                marks_line(*gm, ui->currentCamId - 1));
        bot.tap(engine::child_at(ui->congratulationPanel.get(), {1, 0, 1}));
        bot.wait(1.5);  // back in the line-up, the camera settles
    }
    // The loop can also end through its limit or because nobody was left to pick, so the game is
    // asked once more.
    if (!gm->IsAllPeoplesInvestigationIsDoneOrNot()) return false;
    // With everyone questioned, a tap on a person opens the clipboard; the first is used because
    // play_verdict counts its arrow taps from there.
    GameObject* first = gm->investigationPeople.empty() ? nullptr : gm->investigationPeople[0].get();
    if (!bot.tap(first) || !bot.wait_until([&] { return shown(ui->clipBoardPanel); }, 5.0)) {
        bot.say("the clipboard never opened");
        return false;
    }
    bot.say("clipboard: \"" + label_text(ui->headingForInvestigator ? ui->headingForInvestigator->child(0) : nullptr) +
            "\"" + (shown(ui->guilty_BTN) ? ", guilty button shown" : ""));
    for (int p = 0; p < 3; ++p) bot.say("  person " + std::to_string(p + 1) + " marks:" + marks_line(*gm, p));
    return true;
}

// Whom the bot accuses: the person the facts of its trusted answers single
// out, with the same solver the content check uses. The facts come from the
// words it heard, never from the catalogue's guilty flag; when they single out
// nobody it says so and guesses among those no fact rules out.
size_t choose_accused(Bot& bot, const std::vector<Reading>& readings) {
    namespace mystery = content::mystery;
    const LevelData& catalogue = content::shipped_catalogue();
    const mystery::Solution& solution = mystery::shipped_solution();
    const int env = bot.world().prefs().get_int("EnvironmentObject");
    // A negative level number is mapped to the first index past the end, so the one range check
    // below catches both directions.
    const size_t level = env >= 0 ? static_cast<size_t>(env) : solution.levels.size();
    if (level >= solution.levels.size()) {
        bot.say("no solution is known for this level; guessing person 1");
        return 0;
    }
    const mystery::Level& solved = solution.levels[level];
    std::vector<mystery::Fact> learned;
    for (size_t p = 0; p < readings.size(); ++p)
        for (const std::string& answer : readings[p].trusted)
            for (const mystery::Fact& f : mystery::facts_heard(solution, catalogue, level, p, answer)) {
                bot.say("  learned: " + mystery::describe(f, solved.persons));
                learned.push_back(f);
            }
    const mystery::Verdict verdict = mystery::solve(solved.crime, solved.persons.size(), learned, solved.persons);
    if (verdict.singled_out()) {
        bot.say("the trusted answers single out " + solved.persons[verdict.culprit]);
        return verdict.culprit;
    }
    // Those whom no learned fact rules out. The first of them is guessed, or person 1 if the facts
    // leave nobody.
    const std::vector<size_t> open = verdict.open();
    const size_t guess = open.empty() ? 0 : open.front();
    std::string suspects;
    for (size_t p : open) suspects += (suspects.empty() ? "" : ", ") + solved.persons[p];
    bot.say("learned too little to decide (" +
            (suspects.empty() ? std::string("nobody is left") : suspects + " could each have done it") +
            "); guessing " + (guess < solved.persons.size() ? solved.persons[guess] : std::string("person 1")));
    return guess;
}

// Returns 1 for a win, 0 for a loss, -1 when the verdict never came.
int play_verdict(Bot& bot, const std::vector<Reading>& readings) {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    ZEV_GameManager* gm = ZEV_GameManager::instance.get();
    if (!ui || !gm) return -1;
    for (size_t i = 0; i < readings.size(); ++i)
        bot.say("  person " + std::to_string(i + 1) + ": " + std::to_string(readings[i].trusted.size()) +
                " trusted answer(s), " + std::to_string(readings[i].lies) + " lie(s) seen");
    // Kept within the people in the scene: with three of them an index of 5 would become 2. The
    // list is not empty here, because play_interrogation had to tap its first entry to succeed.
    size_t accused = std::min(choose_accused(bot, readings), gm->investigationPeople.size() - 1);
    // The clipboard is open on person 1; the arrows move the close view.
    for (size_t i = 0; i < accused; ++i) {
        bot.tap(ui->right_BTN.get());
        bot.wait(0.6);
    }
    bot.say("accusing person " + std::to_string(accused + 1));
    if (!bot.tap(ui->guilty_BTN.get())) {
        bot.say("the guilty button cannot be tapped");
        return -1;
    }
    if (!bot.wait_until([&] { return shown(ui->levelComplete) || shown(ui->levelFail); }, 5.0)) {
        bot.say("no verdict came");
        return -1;
    }
    const bool won = shown(ui->levelComplete);
    bot.say(std::string(won ? "verdict: guilty, level won" : "verdict: innocent, level lost") + "; reward " +
            std::to_string(ui->playersRewardAfterLevelCompleteOrFail));
    GameObject* panel = won ? ui->levelComplete.get() : ui->levelFail.get();
    // Without a panel the button stays null and the tap below fails, so one message covers both
    // cases.
    GameObject* button = panel ? bot.world().find(won ? "Next_BTN" : "Restart_BTN") : nullptr;
    if (!bot.tap(button)) {
        bot.say("the collect button cannot be tapped");
        return -1;
    }
    // Taken right after the tap, so that the difference from the balance after the scene load
    // shows what was added in between.
    const int collected = bot.world().prefs().get_int("playerMoneyValue");
    bot.say("collected; balance " + std::to_string(collected));
    // Compared as a counter because the next level may load a scene of the same name, which a
    // comparison of names would miss.
    const uint64_t loads = bot.world().scene_loads();
    if (!bot.wait_until([&] { return bot.world().scene_loads() > loads; }, 5.0)) {
        bot.say("the next level never loaded");
        return -1;
    }
    const int after_coins = bot.world().prefs().get_int("playerMoneyValue");
    bot.say("coins flew in " + std::to_string(after_coins - collected) + "; balance " + std::to_string(after_coins));
    return won ? 1 : 0;
}

}  // namespace

// Plays up to the given number of levels and stops at the first one that cannot be finished.
// Readings are new for each level, while the bot, with its record of purchases, lives for the
// whole run.
AutoplayResult run_autoplay(engine::World& world, int levels, std::ostream& out, bool quiet) {
    Bot bot(world, out, quiet);
    AutoplayResult result;
    std::map<std::string, int> counts;
    for (int level = 0; level < levels; ++level) {
        bot.level = level + 1;
        std::vector<Reading> readings;
        // Stays negative if an earlier phase fails, so every way of getting stuck is handled by
        // the one test below.
        int verdict = -1;
        if (play_investigation(bot)) {
            result.reached_interrogation = true;
            if (play_interrogation(bot, readings)) verdict = play_verdict(bot, readings);
        }
        // Emptied after every level, also one that got stuck, so its events are still counted and
        // the journal does not have to hold those of the whole run.
        for (auto& e : world.journal().take()) ++counts[e["kind"].get<std::string>()];
        if (verdict < 0) {
            result.stuck = true;
            break;
        }
        // Reached only with a verdict, so won and lost always add up to the levels played; a level
        // that got stuck is in neither.
        ++result.levels_played;
        (verdict == 1 ? result.won : result.lost) += 1;
    }
    out << "summary: " << result.levels_played << " level(s) played, " << result.won << " won, " << result.lost
        << " lost, balance " << world.prefs().get_int("playerMoneyValue") << ", in " << world.time()
        << " s of game time (" << world.frame_count() << " frames)";
    // The weapons end with a semicolon, so the list stays apart from the event counts.
    out << "; weapons owned: ";
    const char* separator = "";
    for (size_t i = 0; i < kWeaponNames.size(); ++i) {
        // Ownership as the store keeps it: the button's name and "PurchasedOrNot".
        const std::string key = "Image_ConfessWeapon_" + std::to_string(i + 1) + "PurchasedOrNot";
        if (world.prefs().get_int(key) != 1) continue;
        out << separator << weapon_name(i);
        separator = ", ";
        // A weapon that the bot did not buy itself, such as one owned before the run, is listed
        // without this note.
        if (auto it = bot.bought_in_level.find(i); it != bot.bought_in_level.end())
            out << " (bought during level " << it->second << " of the run)";
    }
    separator = "; ";
    // The map is ordered by kind, so the summary lists the events in the same order on every run.
    for (auto& [kind, n] : counts) {
        out << separator << n << " " << kind << " event(s)";
        separator = ", ";
    }
    out << '\n';
    return result;
}

}  // namespace app
