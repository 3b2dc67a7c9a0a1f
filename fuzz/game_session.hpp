#pragma once
// The game as the headless executable runs it, with in-memory services: the
// game scene in a fixed-clock world, speech that counts every line as spoken
// at once, and a memory store standing in for the player's preferences.

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/game_scene/game_scene.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"

namespace fuzz {

class GameSession {
public:
    static constexpr uint64_t kSeed = 1;

    GameSession() {
        speech_.set_auto_reply(engine::RecordingSpeech::AutoReply::Done);
        engine::Services services;
        services.prefs = &prefs_;
        services.log = &log_;
        services.mixer = &mixer_;
        services.speech = &speech_;
        world_ = std::make_unique<engine::World>(services, engine::ClockMode::Fixed, kSeed);
        content::register_game_scene(*world_);
    }
    ~GameSession() { world_.reset(); }  // the world's managers talk to the services on the way out
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& world() { return *world_; }
    engine::MemoryPrefs& prefs() { return prefs_; }

private:
    engine::MemoryPrefs prefs_;
    engine::DebugLog log_{256};
    engine::Mixer mixer_;
    engine::RecordingSpeech speech_;
    std::unique_ptr<engine::World> world_;
};

// The inputs a live session has taken since it started afresh. A target keeps
// state from one input to the next, so a crash may need the earlier ones: each
// input is appended to history-<pid>.bin in the folder named by
// ALIBI_FUZZ_HISTORY (default: the working folder) as it arrives, the file is
// emptied when the session starts afresh and removed when the process ends
// normally. A crash leaves it behind; ALIBI_FUZZ_REPLAY=<that file> makes the
// target run those inputs in order in a fresh process and exit.
class InputHistory {
public:
    InputHistory() {
        const char* folder = std::getenv("ALIBI_FUZZ_HISTORY");
        path_ =
            std::filesystem::path(folder ? folder : ".") / ("history-" + std::to_string(getpid()) + ".bin");
    }
    ~InputHistory() {
        if (file_) {
            std::fclose(file_);
            std::remove(path_.c_str());
        }
    }
    InputHistory(const InputHistory&) = delete;
    InputHistory& operator=(const InputHistory&) = delete;

    void clear() {
        if (file_) std::fclose(file_);
        file_ = std::fopen(path_.c_str(), "wb");
        count_ = 0;
    }
    void add(std::string_view input) {
        ++count_;
        if (!file_) return;
        const uint32_t size = static_cast<uint32_t>(input.size());
        std::fwrite(&size, sizeof size, 1, file_);
        std::fwrite(input.data(), 1, input.size(), file_);
        std::fflush(file_);  // on disk before the input runs, since a crash skips every destructor
    }
    size_t size() const { return count_; }

    // The inputs of a history file, in order.
    static std::vector<std::string> read(const char* path) {
        std::vector<std::string> out;
        if (std::FILE* f = std::fopen(path, "rb")) {
            uint32_t size = 0;
            while (std::fread(&size, sizeof size, 1, f) == 1) {
                std::string input(size, '\0');
                if (std::fread(input.data(), 1, size, f) != size) break;
                out.push_back(std::move(input));
            }
            std::fclose(f);
        }
        return out;
    }

    // With ALIBI_FUZZ_REPLAY set: runs its inputs through `run` and exits.
    template <class Run>
    static void replay_if_asked(Run run) {
        const char* path = std::getenv("ALIBI_FUZZ_REPLAY");
        if (!path) return;
        const std::vector<std::string> inputs = read(path);
        for (const std::string& input : inputs)
            run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        std::fprintf(stderr, "replayed %zu inputs from %s without a crash\n", inputs.size(), path);
        std::exit(0);
    }

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    size_t count_ = 0;
};

}  // namespace fuzz
