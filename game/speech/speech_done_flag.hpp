#pragma once
// Whether the last line spoken has ended (ZEV_GameManager::isTTSRunning). The
// speech service's thread sets it; the game reads and clears it on the main
// thread. The speech manager and the game manager hold the same flag: whichever
// of the two comes second joins the other's (TextToSpeechManager joins the game
// manager's flag to its own). The flag lives as long as anyone holds it, so a
// late notice never writes to freed memory.
//
// A copy is a flag of its own, cleared: a copied manager hears nothing of the
// original's speech.

#include <atomic>
#include <memory>

class SpeechDoneFlag {
public:
    using State = std::shared_ptr<std::atomic<bool>>;

    SpeechDoneFlag() = default;
    SpeechDoneFlag(const SpeechDoneFlag&) {}
    SpeechDoneFlag& operator=(const SpeechDoneFlag& other) {
        if (this != &other) state_ = std::make_shared<std::atomic<bool>>(false);
        return *this;
    }

    SpeechDoneFlag& operator=(bool done) {
        state_->store(done);
        return *this;
    }
    bool load() const { return state_->load(); }
    operator bool() const { return load(); }

    // From now on this flag is `other`'s.
    void join(const SpeechDoneFlag& other) { state_ = other.state_; }
    // The flag itself, for the speech service's thread.
    const State& state() const { return state_; }

private:
    State state_ = std::make_shared<std::atomic<bool>>(false);
};
