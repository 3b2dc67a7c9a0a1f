// Any bytes as the stored level catalogue, read as the game reads it at level
// start, then the level played on it for a frame and a tap.
//
// Building the game scene costs tens of times what a run may, so reading is
// split from building: one level stays loaded for kInputsPerLevel inputs, and
// each input is stored under the catalogue key and read by the data manager's
// level-start load, the call its start makes. Each input then plays a frame
// and taps one of what a player could tap (chosen by the input), so the level
// moves on through story, tour, scanning, the interrogation room and the
// questions while the catalogue under it changes. Every kInputsPerLevel inputs
// the level starts again from an empty store and the same seed, so runs are
// repeatable; see InputHistory for replaying a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/event_journal.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/selectable.hpp"
#include "fuzz/game_session.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/data_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/investigation/collectible_clue.hpp"

namespace {

constexpr size_t kInputsPerLevel = 1000;  // about 33 s of the level: as far as the first questions
constexpr int kFramesPerInput = 1;        // and one more with the tap
constexpr int kLevelsPerWorld = 10;       // then a new world, so that what the fakes record stays small
constexpr int kEnvironments = 4;          // the crime scenes

std::unique_ptr<fuzz::GameSession> session;
int levels_in_world = 0;
fuzz::InputHistory history;

void start_level(std::string_view first_input) {
    if (!session || ++levels_in_world > kLevelsPerWorld) {
        session.reset();
        session = std::make_unique<fuzz::GameSession>();
        levels_in_world = 1;
    }
    engine::World& world = session->world();
    engine::PrefsStore& prefs = session->prefs();
    prefs.delete_all();
    // Which crime scene plays comes from the first input, so every level of a catalogue is reached.
    prefs.set_int(EnvironmentManager::ENVIRONMENT_PREFS,
                  static_cast<int32_t>(first_input.size() % kEnvironments));
    world.random().reseed(fuzz::GameSession::kSeed);
    world.load_scene_now(content::kGameSceneName);
}

// What a player could tap now: interactable interface elements, the suspects in view and the persons.
std::vector<engine::GameObject*> tappable(engine::World& world) {
    std::vector<engine::GameObject*> out;
    world.for_each_object([&](engine::GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        auto* selectable = o.get<engine::Selectable>();
        if ((selectable && selectable->is_interactable()) || o.get<SuspectCollectManager>() ||
            o.get<PeopleOwnBehavior>())
            out.push_back(&o);
    });
    return out;
}

uint64_t hash(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game goes before the statics it talks to on its way out (the managers' instances).
    std::atexit([] { session.reset(); });
    fuzz::InputHistory::replay_if_asked(LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!session || history.size() >= kInputsPerLevel) {
        history.clear();
        start_level(text);
    }
    history.add(text);
    engine::World& world = session->world();

    session->prefs().set_string(DataManager::LEVEL_PREFS_DATA, text);
    if (DataManager* data_manager = DataManager::instance.get()) data_manager->LoadData();
    world.step_frames(kFramesPerInput);
    std::vector<engine::GameObject*> candidates = tappable(world);
    if (!candidates.empty()) {
        engine::GameObject* chosen = candidates[hash(text) % candidates.size()];
        if (auto at = engine::tap_point(*chosen)) world.input().queue_tap(*at);
        world.step();
    }
    world.journal().take();
    return 0;
}
