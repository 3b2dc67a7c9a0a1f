/*
 * Plays the game inside the test process from a seed: a player owns the world, an in-memory store
 * and a speech fake, and spends a budget of frames on randomly chosen input. A frame steps the
 * world, delivers late speech answers, runs the caller's hook, checks the rules and then looks for
 * progress. A long quiet spell turns random play into systematic probing, and a longer one ends
 * the run as stuck. One generator feeds the player, the speech fake and the seeds of new worlds,
 * so one extra draw anywhere changes everything that follows it.
 */
#include "soak/random_play.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "content/game_scene/game_scene.hpp"
#include "engine/event_journal.hpp"
#include "engine/physics/collider.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/confession/tap_slider_logic.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"
#include "game/speech/speech_wait.hpp"
#include "game/speech/text_to_speech_manager.hpp"

namespace soak {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;
constexpr double kFrame = engine::World::kFixedFrameTime;
constexpr const char* kDisplayLevel = "_DISPLAY_LEVEL_NUMBER";
constexpr const char* kSoundVolume = "Sound_Volume";

// The stuck rule. Random play that has reached no new milestone for
// kProbeAfterSeconds switches to trying every visible target in turn, always
// one of those tried least often since the last milestone, with six taps
// a quarter of a second apart and a second's wait after them. The game is stuck when
// even that reaches no milestone within kStuckSeconds of the last one. The
// longest quiet stretch of ordinary play is a line whose speech never reports
// its end (at most a few seconds plus 0.12 s a character) followed by the
// answer's 2 s checks: well inside the margin.
constexpr double kProbeAfterSeconds = 30;
// Probing has 120 - 30 = 90 s to find a way on. A full round on one target takes 6 * (1 + 15) + 60
// = 156 frames, about 2.6 s at 60 frames a second, so some 34 targets get a turn.
constexpr double kStuckSeconds = 120;
constexpr int kProbeGapFrames = 60;
constexpr int kProbeTaps = 6;
constexpr int kProbeTapGapFrames = 15;

// A null reference counts as not shown, so callers can pass any panel without testing it first.
bool shown(const engine::Ref<GameObject>& o) {
    return o && o->active_in_hierarchy();
}

// --- the speech fake ---------------------------------------------------------

// Answers each utterance at random: done or error at once, never, or done
// some seconds later (possibly after its bound, after the next utterance or
// after a scene load). The first initialise succeeds, fails or stays silent.
class RandomSpeech final : public engine::RecordingSpeech {
public:
    // The world is held as a reference to the player's pointer, because this service has to exist
    // before the world that uses it. The pointer is null until the world is built, which is why
    // speak() tests it.
    RandomSpeech(std::mt19937_64& rng, const engine::World*& world, InvariantChecker& checker)
        : rng_(rng), world_(world), checker_(checker) {}

    void initialise() override {
        const bool first = initialise_calls() == 0;
        const int roll = pick(100);
        // Rolls 0 to 79 answer at once. On the first call 80 to 89 report an error and 90 to 99
        // stay silent; on later calls everything from 80 up is silent.
        set_auto_reply(roll < 80 ? AutoReply::Done : AutoReply::None);
        engine::RecordingSpeech::initialise();
        if (first && roll >= 80 && roll < 90) deliver_init(engine::kSpeechError);
    }

    void speak(std::string text, std::string utterance_id) override {
        // The line is noted before the base class gets it, since an immediate answer may already
        // run game code.
        if (world_) checker_.note_spoken(*world_, text);
        ++utterances_;
        const int roll = pick(100);
        if (roll < 50) {
            set_auto_reply(AutoReply::Done);
        } else if (roll < 65) {
            set_auto_reply(AutoReply::Error);
        } else {
            set_auto_reply(AutoReply::None);
            // Of 100 rolls, 50 end in done, 15 in error, 20 in a late answer and 15 in none. The
            // delay is 0 to 9.95 s in steps of 0.05 s. Without a world there is no clock to date
            // the answer by, so it never comes.
            if (roll < 85 && world_) late_.push_back({world_->time() + 0.05 * pick(200), utterance_id});
        }
        engine::RecordingSpeech::speak(std::move(text), std::move(utterance_id));
    }

    // Delivers the late answers that are due.
    void tick(double now) {
        for (size_t i = 0; i < late_.size();) {
            if (late_[i].at <= now) {
                const std::string id = late_[i].id;
                // The entry is removed before its answer is delivered, because the game may speak
                // again from inside the delivery and append to late_. The index stays where it is:
                // the next entry has moved into this place.
                late_.erase(late_.begin() + static_cast<std::ptrdiff_t>(i));
                deliver_start(id);
                deliver_done(id);
            } else {
                ++i;
            }
        }
    }
    int utterances() const { return utterances_; }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

    struct Late {
        double at;
        std::string id;
    };
    std::mt19937_64& rng_;
    const engine::World*& world_;
    InvariantChecker& checker_;
    std::vector<Late> late_;
    int utterances_ = 0;
};

// --- targets -----------------------------------------------------------------

struct Target {
    // The point is where the tap goes, in canvas coordinates. The object is what that tap is
    // expected to reach.
    Vec2 at;
    engine::Ref<GameObject> object;
};

bool on_canvas(Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= kCanvasWidth && p.y <= kCanvasHeight;
}

// Everything a player could tap now: interface elements that a tap at their
// centre reaches and that would act on it, and scene colliders that a tap at
// their projected centre reaches (persons, suspects, the scanner).
std::vector<Target> visible_targets(engine::World& world) {
    std::vector<Target> out;
    for (engine::Selectable* s : world.find_all<engine::Selectable>()) {
        if (!s->is_interactable()) continue;
        auto at = engine::tap_point(s->object());
        if (!at || !on_canvas(*at)) continue;
        // Something lying over the element would take the tap, so only an element that is itself
        // the hit at its own tap point counts.
        if (engine::interface_hit_at(world, *at).selectable != s) continue;
        out.push_back({*at, &s->object()});
    }
    for (engine::Collider* c : world.find_all<engine::Collider>()) {
        if (!c->active_and_enabled()) continue;
        auto at = engine::tap_point(c->object());
        if (!at || !on_canvas(*at)) continue;
        // The interface comes before the scene: a collider behind any interface element can't be
        // tapped, even if that element is no button.
        if (world.pointer_router().is_interface_hit_at(*at)) continue;
        if (world.pointer_router().scene_object_at(*at) != &c->object()) continue;
        out.push_back({*at, &c->object()});
    }
    return out;
}

// --- the player ---------------------------------------------------------------

class Player {
public:
    // Adding 1 keeps seed 0 from giving the generator a zero seed. The hook is kept by reference
    // and must outlive the player. The store is filled before the first world is built, so the
    // game finds it at its start.
    Player(uint64_t seed, uint64_t frames, const std::function<void(engine::World&)>& meddle)
        : rng_(seed * 0x9E3779B97F4A7C15ull + 1), budget_(frames), meddle_(meddle) {
        result_.seed = seed;
        prepare_store();
        start_game();
    }

    // ALIBI_SOAK_TRACE=1: every action, milestone and log line on standard error, to follow a replay.
    void trace(const std::string& what) {
        if (!tracing_) return;
        std::fprintf(stderr, "[%8llu %8.2fs] %s\n", static_cast<unsigned long long>(frames_), world_->time(),
                     what.c_str());
    }
    static std::string at_text(Vec2 p) {
        char text[48];
        std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
        return text;
    }

    // The totals of worlds closed by restarts were already added in start_game(); this adds those
    // of the last world. The sums go into result_ itself, so a second call would count that world
    // twice.
    RandomPlayResult play() {
        while (running()) act();
        result_.frames = frames_;
        result_.utterances += speech_ ? speech_->utterances() : 0;
        result_.scene_loads += world_ ? world_->scene_loads() : 0;
        result_.simulated_seconds = past_seconds_ + (world_ ? world_->time() : 0);
        return result_;
    }

private:
    // A recorded failure or a spent budget stops everything: the loops inside the actions test
    // this too, so a long action ends in the middle.
    bool running() const { return result_.failure.empty() && frames_ < budget_; }

    // An empty range gives 0 without drawing a number; any other call draws exactly one.
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    float uniform(float lo, float hi) {
        // The shift leaves 53 random bits and the last factor is 2 to the power of -53, which
        // gives a fraction from 0 to 1. Rounding to float can produce exactly 1, so hi itself is
        // possible.
        return lo + (hi - lo) * static_cast<float>(rng_() >> 11) * (1.0f / 9007199254740992.0f);
    }
    Vec2 random_point() { return {uniform(0, kCanvasWidth), uniform(0, kCanvasHeight)}; }

    // A store as a player might have it: fresh, or with progress and money of any size.
    void prepare_store() {
        if (pick(4) == 0) return;  // a first start
        // The largest balance leaves room for 100 more before the int32_t limit, and the largest
        // level below for one more, so sums close to overflow get played. A balance or level that
        // wrapped to negative would break a rule in check().
        static constexpr int32_t balances[] = {0, 1, 150, 499, 500, 501, 1000, 20000, INT32_MAX - 100};
        prefs_.set_int(MoneyAndUpgradeManager::PLAYER_MONEY, balances[pick(std::size(balances))]);
        static constexpr int32_t levels[] = {0, 1, 4, 37, INT32_MAX - 1};
        prefs_.set_int(kDisplayLevel, levels[pick(std::size(levels))]);
        // Gives 0 to 4, and in one case of eight 3 less, so values from -3 to 4 occur, negative
        // ones included.
        prefs_.set_int("EnvironmentObject", pick(5) - (pick(8) == 0 ? 3 : 0));
        prefs_.set_int("S_M_V_DEFAULT_ValueSET", 100);
        prefs_.set_float(kSoundVolume, pick(2) == 0 ? 0.0f : 1.0f);
        prefs_.set_float("VIBRATION", pick(2) == 0 ? 0.0f : 1.0f);
        if (pick(3) == 0) prefs_.set_int("Image_ConfessWeapon_3PurchasedOrNot", 1);
    }

    // Used for the first start and for restarts. The store, the checker and the frame count carry
    // over, so progress must survive a restart and the budget covers all worlds together. The
    // world, the speech fake and the progress watch start anew.
    void start_game() {
        if (world_) {
            past_seconds_ += world_->time();
            result_.scene_loads += world_->scene_loads();
            result_.utterances += speech_->utterances();
        }
        // Cleared before the old world goes, so that a line spoken during its teardown finds no
        // world instead of one half destroyed.
        world_view_ = nullptr;
        world_.reset();  // the old world (and its managers) go before their speech service
        speech_ = std::make_unique<RandomSpeech>(rng_, world_view_, checker_);
        engine::Services services;
        services.prefs = &prefs_;
        services.log = &log_;
        services.speech = speech_.get();
        world_ = std::make_unique<engine::World>(services, engine::ClockMode::Fixed, rng_());
        world_view_ = world_.get();
        content::register_game_scene(*world_);
        world_->load_scene_now(content::kGameSceneName);
        watch_ = ProgressWatch();
        loads_seen_ = world_->scene_loads();
        // The new world has its own clock, so the time of the last milestone has to be taken from
        // it; a time from the old world would distort the stuck rule.
        last_progress_ = world_->time();
        level_end_seen_ = false;
        // Taken from the store as it stands now, so the starting balance is not mistaken for a
        // purchase on the first frame.
        balance_ = prefs_.get_int(MoneyAndUpgradeManager::PLAYER_MONEY);
    }

    // One frame and everything checked after it.
    void frame() {
        if (!running()) return;
        world_->step();
        // Counted before the checks, so a failure carries the number of the frame that showed it.
        // A replay with that number as its budget still plays this frame and then stops.
        ++frames_;
        speech_->tick(world_->time());
        // The hook runs after the step and before the checks, so a rule it breaks is reported in
        // the same frame.
        if (meddle_) meddle_(*world_);
        if (auto broken = checker_.check(*world_)) return fail(*broken);
        if (tracing_)
            for (const std::string& line : log_.take_new()) trace("log: " + line);
        if (watch_.update(*world_)) {
            trace("progress");
            last_progress_ = world_->time();
            probing_ = false;
            // A milestone starts the count of tries again for all targets, since a target that did
            // nothing before may matter now.
            probed_.clear();
        } else if (world_->time() - last_progress_ > kStuckSeconds) {
            return fail("stuck: no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) +
                        " s, although every visible target was tried for the last " +
                        std::to_string(static_cast<int>(kStuckSeconds - kProbeAfterSeconds)) + " s" +
                        situation());
        }
        count_level_ends();
        const int32_t balance = prefs_.get_int(MoneyAndUpgradeManager::PLAYER_MONEY);
        // Any fall of the balance between two frames counts as one purchase, however many were
        // made in that frame.
        if (balance < balance_) ++result_.purchases;
        balance_ = balance;
        if (frames_ % 600 == 0) {
            world_->journal().take();  // nothing reads it here; it must not grow for hours
            log_.take_new();
        }
    }
    void frames(int n) {
        for (int i = 0; i < n && running(); ++i) frame();
    }

    void count_level_ends() {
        ZEV_UIManager* ui = ZEV_UIManager::instance.get();
        // A new scene load means a new level attempt, which may end once more. Until then the
        // latch keeps an end panel that stays up for many frames from being counted on each of
        // them.
        if (world_->scene_loads() != loads_seen_) {
            loads_seen_ = world_->scene_loads();
            level_end_seen_ = false;
        }
        if (!ui || level_end_seen_) return;
        if (shown(ui->levelComplete)) {
            ++result_.levels_won;
            level_end_seen_ = true;
        } else if (shown(ui->levelFail)) {
            ++result_.levels_lost;
            level_end_seen_ = true;
        }
    }

    void fail(const std::string& why) {
        // The first failure wins; later ones would only describe its consequences.
        if (!result_.failure.empty()) return;
        result_.failure = why;
        result_.failure_frame = frames_;
    }

    // Where the game stood, for a stuck report.
    std::string situation() {
        std::string out = "; shown:";
        if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) {
            const engine::Ref<GameObject> panels[] = {ui->storyTellingPNL,
                                                      ui->suspectPanel,
                                                      ui->congratulationPanel,
                                                      ui->tapToPanel,
                                                      ui->clipBoardPanel,
                                                      ui->investigationQuestionPanel,
                                                      ui->answerBubbleOfPeoplePanel,
                                                      ui->wrongAnsPanel,
                                                      ui->confessPeoplePanel,
                                                      ui->levelComplete,
                                                      ui->levelFail,
                                                      ui->notEnoughMoney};
            for (const auto& p : panels)
                if (shown(p)) out += " " + p->name();
            out += "; currentCamId " + std::to_string(ui->currentCamId) + ", collectedSuspect " +
                   std::to_string(ui->collectedSuspect);
        }
        if (ZEV_GameManager* gm = ZEV_GameManager::instance.get()) {
            out += ", questionCTR " + std::to_string(gm->questionCTR) + ", camera spot " +
                   std::to_string(gm->ActiveCameraSpot()) + ", interrogated:";
            for (const auto& p : gm->investigationPeople)
                if (auto* face = p ? p->get<PeopleOwnBehavior>() : nullptr)
                    out += face->myInterrogation ? " yes" : " no";
        }
        out += "; targets:";
        for (const Target& t : visible_targets(*world_))
            if (t.object) out += " " + t.object->path();
        out += "; last log lines:";
        const std::vector<std::string> lines = log_.all();
        // The comparison protects the subtraction: with fewer than 12 lines the unsigned result
        // would wrap to a huge index.
        for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
            out += "\n    " + lines[i];
        return out;
    }

    // --- actions ---

    void press(Vec2 at) { world_->input().queue({engine::PointerPhase::Down, at}); }
    void release(Vec2 at) { world_->input().queue({engine::PointerPhase::Up, at}); }
    void tap(Vec2 at) {
        trace("tap " + at_text(at) + where(at));
        world_->input().queue_tap(at);
        frame();
    }
    void drag(Vec2 from, Vec2 to, int steps) {
        trace("drag " + at_text(from) + where(from) + " to " + at_text(to) + " in " + std::to_string(steps));
        press(from);
        frame();
        for (int i = 1; i <= steps && running(); ++i) {
            // With 4 steps the finger is seen at 0.25, 0.5, 0.75 and 1 of the way. Callers pass at
            // least one step, which keeps the division valid and makes sure the release is queued.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const Vec2 p = from + (to - from) * t;
            world_->input().queue({engine::PointerPhase::Move, p});
            // The release shares the frame of the last move, so a drag takes steps + 1 frames.
            if (i == steps) release(p);
            frame();
        }
    }
    // What a press at `at` reaches, for the trace.
    std::string where(Vec2 at) {
        // Callers build their trace text even when tracing is off, so this returns early to spare
        // the hit tests.
        if (!tracing_) return "";
        engine::InterfaceHit hit = engine::interface_hit_at(*world_, at);
        if (hit.selectable) return " on " + hit.selectable->object().path();
        if (hit.object) return " on " + hit.object->path() + " (no button)";
        if (GameObject* o = world_->pointer_router().scene_object_at(at)) return " on " + o->path();
        return "";
    }

    bool reaches(Vec2 at, const engine::Ref<GameObject>& object) {
        if (!object || !object->active_in_hierarchy()) return false;
        engine::InterfaceHit hit = engine::interface_hit_at(*world_, at);
        // Any interface hit decides the answer, even one without a button, because it would keep
        // the tap from the scene behind it.
        if (hit)
            return hit.selectable && &hit.selectable->object() == object.get() &&
                   hit.selectable->is_interactable();
        return world_->pointer_router().scene_object_at(at) == object.get();
    }

    std::optional<Target> random_target() {
        std::vector<Target> targets = visible_targets(*world_);
        // Nothing is drawn from the generator when there is no target; target_or_point() then
        // draws a point instead.
        if (targets.empty()) return std::nullopt;
        return targets[static_cast<size_t>(pick(static_cast<int>(targets.size())))];
    }
    Vec2 target_or_point() {
        auto t = random_target();
        return t ? t->at : random_point();
    }

    // Taps the visible target tried least often since the last milestone (the first of equals).
    void probe() {
        // One spell of probing counts once, however many targets it goes through. The flag falls
        // at the next milestone.
        if (!probing_) {
            trace("probing every target");
            probing_ = true;
            ++result_.stuck_probes;
        }
        std::vector<Target> targets = visible_targets(*world_);
        const Target* chosen = nullptr;
        int fewest = INT32_MAX;
        for (const Target& t : targets) {
            int tries = 0;
            for (const auto& [object, count] : probed_)
                if (object == t.object) tries = count;
            // The strict comparison keeps the first of equals. With tries of 1, 0 and 0 the second
            // target is chosen, and in the next round, at 1, 1 and 0, the third.
            if (tries < fewest) {
                fewest = tries;
                chosen = &t;
            }
        }
        if (chosen) {
            auto it = std::find_if(probed_.begin(), probed_.end(),
                                   [&](const auto& p) { return p.first == chosen->object; });
            if (it == probed_.end()) {
                // The try is counted before the taps, so a target that vanishes after the first
                // tap has still had its turn.
                probed_.emplace_back(chosen->object, 1);
            } else {
                ++it->second;
            }
            // A few taps, spaced so that a strike in between has ended: the confession bar needs many.
            // Only while the point still reaches that target: the next tap must not land on what came up.
            const Vec2 at = chosen->at;
            const engine::Ref<GameObject> object = chosen->object;
            for (int i = 0; i < kProbeTaps && running() && reaches(at, object); ++i) {
                tap(at);
                frames(kProbeTapGapFrames);
            }
        }
        // Runs even when nothing was tapped, so probing an empty screen still spends frames and
        // the stuck rule can take effect.
        frames(kProbeGapFrames);
    }

    void act() {
        // While probing lasts no random action is chosen, so no reload or restart can pass for
        // progress and hide a stuck game.
        if (world_->time() - last_progress_ > kProbeAfterSeconds) return probe();
        // The bounds below are running sums out of 10000: taps on targets take 3300, waits 3370
        // (6600 to 9969), a scene reload 5 and a restart 2. A new action must take its share from
        // a neighbour, and any shift changes what existing seeds play.
        const int roll = pick(10000);
        if (roll < 3300) {  // a visible target
            if (auto t = random_target()) return tap(t->at);
            return frame();
        }
        if (roll < 4300) return tap(random_point());
        if (roll < 5300) return drag(target_or_point(), random_point(), 1 + pick(40));
        if (roll < 5800) {  // press, hold, release where the finger went
            const Vec2 at = target_or_point();
            trace("hold " + at_text(at) + where(at));
            press(at);
            frames(1 + pick(120));
            // No move is queued before a release elsewhere, so the game also meets a finger that
            // comes up far from where it went down.
            release(pick(2) == 0 ? at : random_point());
            return frame();
        }
        if (roll < 6400) {  // a burst of quick taps, as on the confession bar
            const Vec2 at = target_or_point();
            const int taps = 3 + pick(10);
            trace("burst of " + std::to_string(taps) + " taps");
            for (int i = 0; i < taps && running(); ++i) {
                tap(at);
                frames(pick(6));
            }
            return;
        }
        if (roll < 6600) {  // two events in one frame
            // Separate declarations fix the order of the draws, which the replay of a seed depends
            // on.
            const Vec2 first = random_point(), second = target_or_point();
            trace("press " + at_text(first) + where(first) + " and tap " + at_text(second) + where(second) +
                  " in one frame");
            press(first);
            world_->input().queue_tap(second);
            return frame();
        }
        // One wait in four lasts up to 300 frames and the others up to 60, which gives speech and
        // timed steps a chance to finish undisturbed.
        if (roll < 9970) return frames(1 + pick(pick(4) == 0 ? 300 : 60));
        if (roll < 9975) {  // the level starts again under the player's feet
            trace("scene reload");
            world_->load_scene(content::kGameSceneName);
            return frame();
        }
        if (roll < 9985) {  // the app goes to the background and comes back
            trace("pause");
            world_->notify_pause(true);
            // The world is still stepped between the two notices, so whatever goes on running
            // during a pause is checked as well.
            frames(1 + pick(120));
            world_->notify_pause(false);
            return frame();
        }
        if (roll < 9998) {  // the sound switch flips behind the game's back (another panel, another copy)
            // The change goes straight to the store without telling the game. Any value other than
            // exactly 1 turns into 1.
            prefs_.set_float(kSoundVolume, prefs_.get_float(kSoundVolume) == 1.0f ? 0.0f : 1.0f);
            trace("sound switch now " + std::to_string(prefs_.get_float(kSoundVolume)));
            return frame();
        }
        if (frames_ == 0) return frame();
        ++result_.restarts;  // the app is closed and opened again on the same store
        trace("restart");
        // No frame is stepped here; the loop in play() goes on with the new world.
        start_game();
    }

    const bool tracing_ = std::getenv("ALIBI_SOAK_TRACE") != nullptr;
    std::mt19937_64 rng_;
    uint64_t budget_;
    const std::function<void(engine::World&)>& meddle_;
    uint64_t frames_ = 0;
    engine::MemoryPrefs prefs_;
    engine::DebugLog log_{64};
    InvariantChecker checker_;
    ProgressWatch watch_;
    // Has to be a member of its own, since the fake holds a reference to this pointer across the
    // world's creation and end.
    const engine::World* world_view_ = nullptr;  // what the speech fake reads the clock from
    // Members are destroyed in reverse order, so the world, declared after it, goes before the
    // speech service, and both go before the store, the log and the checker they use.
    std::unique_ptr<RandomSpeech> speech_;
    std::unique_ptr<engine::World> world_;
    double last_progress_ = 0;
    double past_seconds_ = 0;
    bool probing_ = false;
    std::vector<std::pair<engine::Ref<GameObject>, int>> probed_;  // target, taps since the last milestone
    uint64_t loads_seen_ = 0;
    bool level_end_seen_ = false;
    int32_t balance_ = 0;
    RandomPlayResult result_;
};

}  // namespace

// --- invariants ---------------------------------------------------------------

void InvariantChecker::note_spoken(const engine::World& world, const std::string& text) {
    // Only the latest line is watched: a new one replaces the entry, and its own bound counts from
    // now.
    spoken_ = Spoken{world.time(), TextToSpeechManager::SpeechWaitBound(text), ZEV_GameManager::instance};
}

// Reports the first broken rule and leaves the others unchecked. It also updates what it
// remembers, the level counter and the watched line, so it is meant to run once after each frame.
std::optional<std::string> InvariantChecker::check(engine::World& world) {
    ZEV_GameManager* gm = ZEV_GameManager::instance.get();
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    const LevelInfo* level = gm ? gm->CurrentLevel() : nullptr;

    if (gm) {
        std::string active;
        int count = 0;
        for (const auto& spot : gm->cameraSpots) {
            if (!shown(spot)) continue;
            ++count;
            active += " " + spot->name();
        }
        if (count > 1) return std::to_string(count) + " camera spots are active:" + active;

        size_t most = 0;
        if (level)
            for (const peoples& p : level->peoplesQuestion) most = std::max(most, p.questions.size());
        // The counter may equal the number of questions, as it does after the last one. With
        // people of 3 and 5 questions the limit here is 5; without a level it is 0.
        if (gm->questionCTR < 0 || static_cast<size_t>(gm->questionCTR) > most)
            return "questionCTR is " + std::to_string(gm->questionCTR) + ", outside 0.." +
                   std::to_string(most);
        const peoples* person = gm->CurrentPeople();
        // The stricter limit holds only while the question panel is up: a counter of 4 passes the
        // check above but not here for a person with 3 questions.
        if (ui && person && shown(ui->investigationQuestionPanel) &&
            static_cast<size_t>(gm->questionCTR) > person->questions.size())
            return "questionCTR is " + std::to_string(gm->questionCTR) + " on the question panel of person " +
                   std::to_string(ui->currentCamId) + ", who has " +
                   std::to_string(person->questions.size()) + " questions";
    }
    if (ui && level && (ui->collectedSuspect < 0 || ui->collectedSuspect > level->suspectsOfLevels))
        return "collectedSuspect is " + std::to_string(ui->collectedSuspect) + ", but the level has " +
               std::to_string(level->suspectsOfLevels) + " suspects";

    engine::PrefsStore& prefs = world.prefs();
    // A store without the key has no balance to judge yet.
    if (prefs.has_key(MoneyAndUpgradeManager::PLAYER_MONEY) &&
        prefs.get_int(MoneyAndUpgradeManager::PLAYER_MONEY) < 0)
        return "the balance is " + std::to_string(prefs.get_int(MoneyAndUpgradeManager::PLAYER_MONEY));
    const int32_t display_level = prefs.get_int(kDisplayLevel);
    // The checker outlives restarts, so a level counter that was lost or reset when the game was
    // reopened is caught here too.
    if (display_level < last_display_level_)
        return "the level counter went back from " + std::to_string(last_display_level_) + " to " +
               std::to_string(display_level);
    last_display_level_ = display_level;

    if (spoken_) {
        // The null test is needed beside the comparison: if the remembered manager and the current
        // one were both null, they would compare equal and the line would stay watched with no
        // game to end its wait.
        if (!spoken_->game || spoken_->game.get() != gm || IsSpeechWaitOver()) {
            // The two frames of slack in the next test allow for a wait that is seen to end only
            // at a frame boundary. A line spoken at 10.00 s with a bound of 3 s is reported after
            // about 13.03 s at 60 frames a second.
            spoken_.reset();  // over, or its waits went with the old scene
        } else if (world.time() > spoken_->at + spoken_->bound + 2 * kFrame) {
            char text[160];
            std::snprintf(
                text, sizeof text,
                "the speech wait for the line spoken at %.2f s is not over at %.2f s (bound %.2f s)",
                spoken_->at, world.time(), spoken_->bound);
            return std::string(text);
        }
    }
    return std::nullopt;
}

// --- progress -------------------------------------------------------------------

namespace {

// The kind fills the top byte of a key, so equal numbers under different kinds never meet.
enum Milestone : uint64_t { kPanel = 1, kCollected, kCamera, kQuestion, kDetector, kInterrogated, kBar };
constexpr int kChairSpot = 5;  // the camera spot of the interrogation chair

uint64_t key(Milestone kind, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0) {
    // From the top: 8 bits of kind, 8 of a, 8 of b, 16 of c and 24 of d. A question milestone for
    // person value 14 and question 2 is 0x040E020000000000. Larger values are cut to their field,
    // so they can't spill into a neighbour but may coincide with a smaller one.
    return kind << 56 | (a & 0xff) << 48 | (b & 0xff) << 40 | (c & 0xffff) << 24 | (d & 0xffffff);
}

}  // namespace

bool ProgressWatch::update(engine::World& world) {
    bool progress = false;
    if (world.scene_loads() != loads_) {
        loads_ = world.scene_loads();
        reached_.clear();
        round_ = 0;
        last_spot_ = -1;
        // A scene load is progress in itself, and clearing the reached keys lets the same road
        // count again in the new scene.
        progress = true;
    }
    ZEV_GameManager* gm = ZEV_GameManager::instance.get();
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    // Without both managers nothing can be measured, but a load noticed just above is still
    // reported.
    if (!gm || !ui) return progress;
    // A person may be questioned again (the line-up allows it): each walk to the chair starts a new
    // round, whose questions and answers are new milestones again.
    const int spot = gm->ActiveCameraSpot();
    // Only the arrival counts: staying at the chair for many frames must not open a new round on
    // each of them, or a stuck game would look busy for ever.
    if (spot == kChairSpot && last_spot_ != kChairSpot) ++round_;
    last_spot_ = spot;
    // The camera id takes the low two bits and the round the six above them, which fills the 8-bit
    // field of key(). Id 2 in round 3 gives 2 | 12 = 14.
    const uint64_t person = static_cast<uint64_t>(ui->currentCamId) | (round_ & 0x3f) << 2;
    const uint64_t question = static_cast<uint64_t>(gm->questionCTR);

    // The panels of the road, each new for every person and question it comes up for.
    const engine::Ref<GameObject> road[] = {ui->suspectPanel,
                                            ui->congratulationPanel,
                                            ui->tapToPanel,
                                            ui->clipBoardPanel,
                                            ui->investigationQuestionPanel,
                                            ui->answerBubbleOfPeoplePanel,
                                            ui->wrongAnsPanel,
                                            ui->confessPeoplePanel,
                                            ui->levelComplete,
                                            ui->levelFail,
                                            ui->guilty_BTN};
    // The position in the list is part of the key, so the order has to stay fixed within a run.
    // Joining with |= calls reach() for every shown panel even after one was new; a short circuit
    // would leave the rest to count as progress on later frames.
    for (size_t i = 0; i < std::size(road); ++i)
        if (shown(road[i])) progress |= reach(key(kPanel, i, person, question));
    // Here the milestone is the story panel being gone. The number 255 lies outside the positions
    // of the list above.
    if (!shown(ui->storyTellingPNL)) progress |= reach(key(kPanel, 255));

    progress |= reach(key(kCollected, static_cast<uint64_t>(ui->collectedSuspect)));
    // Adding 1 turns a spot of -1 into 0, which fits the unsigned field.
    progress |= reach(key(kCamera, static_cast<uint64_t>(gm->ActiveCameraSpot() + 1)));
    progress |= reach(key(kQuestion, person, question));
    progress |= reach(key(kDetector, person, question, static_cast<uint64_t>(gm->DetectorState())));
    int interrogated = 0;
    for (const auto& p : gm->investigationPeople)
        if (auto* face = p ? p->get<PeopleOwnBehavior>() : nullptr) interrogated += face->myInterrogation;
    // The key holds how many people have been interrogated, not which ones, so a count already
    // seen in this scene is no progress.
    progress |= reach(key(kInterrogated, static_cast<uint64_t>(interrogated)));
    if (shown(ui->confessPeoplePanel))
        if (auto* bar = ui->confessPeoplePanel->get<Tap_Slider_Logic>(); bar && bar->Clicker)
            progress |= reach(key(kBar, person, question, static_cast<uint64_t>(bar->Clicker->value())));
    return progress;
}

// --- running ---------------------------------------------------------------------

RandomPlayResult run_random_play(uint64_t seed, uint64_t frames,
                                 const std::function<void(engine::World&)>& meddle) {
    // The player lives only for this expression, so the reference it keeps to the hook stays valid
    // throughout.
    return Player(seed, frames, meddle).play();
}

std::string describe(const RandomPlayResult& r) {
    std::ostringstream out;
    if (!r.failure.empty()) {
        // A failed run gives a command that replays it. The failing frame serves as the budget, so
        // the replay ends on the frame that failed.
        out << "seed " << r.seed << ", frame " << r.failure_frame << ": " << r.failure
            << "\n  replay: ALIBI_SOAK_SEEDS=" << r.seed << " ALIBI_SOAK_FRAMES=" << r.failure_frame
            << " soak_tests --gtest_filter='RandomPlay.ReplaysTheSeedsGiven'";
        return out.str();
    }
    // A run without failure is summed up in one line, with the simulated seconds cut to whole
    // ones.
    out << "seed " << r.seed << ": " << r.frames << " frames (" << static_cast<long>(r.simulated_seconds)
        << " s of play), " << r.levels_won << " level(s) won, " << r.levels_lost << " lost, " << r.scene_loads
        << " scene loads, " << r.restarts << " restarts, " << r.utterances << " utterances, " << r.purchases
        << " purchases, " << r.stuck_probes << " probes";
    return out.str();
}

}  // namespace soak
