/*
 * Fans speech notices out to subscribed listeners, and builds a recording fake service on top. In
 * SpeechNotices, delivery_mutex_ lets one thread deliver at a time, while mutex_ guards the list
 * and is released before a listener is called. Where both are needed, delivery_mutex_ is taken
 * first; unsubscribe() takes only mutex_. RecordingSpeech has its own mutex, which it also
 * releases before notifying, so a listener may call back into it. An auto-replying speak() goes
 * through deliver_start() and then deliver_done() or deliver_error().
 */
#include "engine/services/speech.hpp"

#include <algorithm>

namespace engine {

// --- SpeechNotices ---

int SpeechNotices::subscribe(SpeechListener listener) {
    std::lock_guard lock(mutex_);
    // Tokens count up and are not reused, so a token found in the map still means the same
    // listener. The map's order by token is also the order of subscribing.
    const int token = next_token_++;
    // Shared, so a delivery's snapshot keeps the listener alive if it is unsubscribed in the
    // middle of its own call.
    listeners_.emplace(token, std::make_shared<const SpeechListener>(std::move(listener)));
    return token;
}

void SpeechNotices::unsubscribe(int token) {
    std::unique_lock lock(mutex_);
    listeners_.erase(token);
    // From here no delivery starts a call to it; only the one running on another thread may be
    // inside it. From inside a notice there is nothing to wait for.
    if (delivering_ == std::thread::id{} || delivering_ == std::this_thread::get_id()) return;
    // If the count is 7, the wait ends once it reaches 8, even if another delivery has begun by
    // then: that one copied the list after the erase. Waiting for delivering_ to be empty could
    // miss the short gap between two deliveries.
    const std::uint64_t running = deliveries_ended_;
    // The wait lets go of mutex_ while asleep, which the running delivery needs in order to
    // finish.
    delivery_ended_.wait(lock, [&] { return deliveries_ended_ != running; });
}

std::size_t SpeechNotices::listener_count() const {
    std::lock_guard lock(mutex_);
    return listeners_.size();
}

template <class Member, class... Args>
void SpeechNotices::deliver(Member member, const Args&... args) {
    // Recursive because a listener may cause another notice on this thread, such as calling
    // speak() from on_done with auto-reply on. Other threads wait here for their turn.
    std::lock_guard delivering(delivery_mutex_);
    std::vector<std::pair<int, std::shared_ptr<const SpeechListener>>> snapshot;
    std::thread::id outer;  // set when this delivery runs inside another on this thread
    {
        std::lock_guard lock(mutex_);
        // Copied under the same lock that sets delivering_. An unsubscribe() on another thread
        // thus either erases before the copy or sees this delivery and waits for it. A listener
        // added during the delivery gets its first notice from the next one.
        snapshot.assign(listeners_.begin(), listeners_.end());
        outer = delivering_;
        delivering_ = std::this_thread::get_id();
    }
    // A destructor does this so that it also happens when a listener throws; otherwise an
    // unsubscribe() on another thread could wait forever. Declared after the delivery lock, it
    // runs while that lock is still held, before another thread can set delivering_.
    struct EndOfDelivery {
        SpeechNotices& notices;
        std::thread::id outer;
        ~EndOfDelivery() {
            {
                std::lock_guard lock(notices.mutex_);
                notices.delivering_ = outer;
                // Only the outermost delivery counts. Counting a nested one would let
                // unsubscribe() return while the outer listener is still running.
                if (outer == std::thread::id{}) ++notices.deliveries_ended_;
            }
            notices.delivery_ended_.notify_all();
        }
    } end_of_delivery{*this, outer};
    for (const auto& [token, listener] : snapshot) {
        {
            // A listener removed by an earlier one in this same delivery is skipped.
            std::lock_guard lock(mutex_);
            // The lock is dropped again before the call. A removal on another thread in that gap
            // is covered by the wait in unsubscribe().
            if (!listeners_.contains(token)) continue;
        }
        const auto& callback = (*listener).*member;
        // A listener may leave callbacks unset; those are skipped.
        if (callback) callback(args...);
    }
}

void SpeechNotices::notify_init(int status) { deliver(&SpeechListener::on_init, status); }
void SpeechNotices::notify_locale_changed(int locale) { deliver(&SpeechListener::on_locale_changed, locale); }
void SpeechNotices::notify_start(const std::string& id) { deliver(&SpeechListener::on_start, id); }
void SpeechNotices::notify_done(const std::string& id) { deliver(&SpeechListener::on_done, id); }
void SpeechNotices::notify_error(const std::string& id) { deliver(&SpeechListener::on_error, id); }

// --- RecordingSpeech ---

void RecordingSpeech::initialise() {
    std::lock_guard lock(mutex_);
    ++initialise_calls_;
}

void RecordingSpeech::start_engine(std::string engine_name) {
    bool reply = false;
    {
        std::lock_guard lock(mutex_);
        engines_.push(std::move(engine_name));
        reply = auto_reply_ != AutoReply::None;
    }
    // As a real engine: ready once an engine is started, so whoever listens by then hears it.
    if (reply) deliver_init(kSpeechSuccess);
}

void RecordingSpeech::set_locale(int locale) {
    bool reply = false;
    {
        std::lock_guard lock(mutex_);
        locales_.push(locale);
        reply = auto_reply_ != AutoReply::None;
    }
    if (reply) deliver_locale_changed(locale);
}

void RecordingSpeech::set_pitch(float pitch) {
    std::lock_guard lock(mutex_);
    pitches_.push(pitch);
}

void RecordingSpeech::set_speech_rate(float rate) {
    std::lock_guard lock(mutex_);
    rates_.push(rate);
}

void RecordingSpeech::speak(std::string text, std::string utterance_id) {
    AutoReply reply;
    {
        std::lock_guard lock(mutex_);
        // The id is copied, not moved, as the pending list and the notices below still need it.
        spoken_.push({std::move(text), utterance_id});
        // Added before any notice, so is_speaking() is already true inside on_start.
        pending_.push_back(utterance_id);
        reply = auto_reply_;
    }
    if (reply == AutoReply::None) return;
    deliver_start(utterance_id);
    if (reply == AutoReply::Done) {
        deliver_done(utterance_id);
    } else {
        deliver_error(utterance_id);
    }
}

bool RecordingSpeech::is_speaking() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

void RecordingSpeech::stop() {
    std::lock_guard lock(mutex_);
    ++stop_calls_;
    // Dropped without a notice. A later deliver_done() for one of these ids still reaches the
    // listeners.
    pending_.clear();
}

bool RecordingSpeech::is_initialised() const {
    std::lock_guard lock(mutex_);
    return initialised_;
}

bool RecordingSpeech::voice_data_available() const {
    std::lock_guard lock(mutex_);
    return voice_data_;
}

// Leaves initialised_ and the subscribed listeners as they are; only the pending utterances are
// dropped.
void RecordingSpeech::shutdown() {
    std::lock_guard lock(mutex_);
    ++shutdown_calls_;
    pending_.clear();
}

void RecordingSpeech::register_broadcasts() {
    std::lock_guard lock(mutex_);
    broadcasts_ = true;
}

void RecordingSpeech::unregister_broadcasts() {
    std::lock_guard lock(mutex_);
    broadcasts_ = false;
}

int RecordingSpeech::subscribe(SpeechListener listener) { return notices_.subscribe(std::move(listener)); }
// Called without this class's mutex_, since it may wait for a listener that is itself calling back
// into this object.
void RecordingSpeech::unsubscribe(int token) { notices_.unsubscribe(token); }
std::size_t RecordingSpeech::listener_count() const { return notices_.listener_count(); }

void RecordingSpeech::set_auto_reply(AutoReply mode) {
    std::lock_guard lock(mutex_);
    auto_reply_ = mode;
}

void RecordingSpeech::set_voice_data_available(bool available) {
    std::lock_guard lock(mutex_);
    voice_data_ = available;
}

void RecordingSpeech::deliver_init(int status) {
    {
        std::lock_guard lock(mutex_);
        // Set ahead of the notice, so a listener that asks from inside on_init is told true.
        initialised_ = true;
    }
    notices_.notify_init(status);
}

void RecordingSpeech::deliver_locale_changed(int locale) { notices_.notify_locale_changed(locale); }
void RecordingSpeech::deliver_start(const std::string& utterance_id) { notices_.notify_start(utterance_id); }

void RecordingSpeech::deliver_done(const std::string& utterance_id) {
    // Removed before the notice, so on_done no longer sees this id as pending. If the listener
    // speaks the same id again, the new entry is not the one erased.
    finish_utterance(utterance_id);
    notices_.notify_done(utterance_id);
}

void RecordingSpeech::deliver_error(const std::string& utterance_id) {
    finish_utterance(utterance_id);
    notices_.notify_error(utterance_id);
}

void RecordingSpeech::finish_utterance(const std::string& utterance_id) {
    std::lock_guard lock(mutex_);
    auto it = std::find(pending_.begin(), pending_.end(), utterance_id);
    // Erases one match only, so an id spoken twice needs two endings. An id that is not pending
    // changes nothing.
    if (it != pending_.end()) pending_.erase(it);
}

// Returned by value, as are the other histories, so a test can read the result while other threads
// go on calling.
std::vector<RecordingSpeech::Utterance> RecordingSpeech::spoken() const {
    std::lock_guard lock(mutex_);
    return spoken_.entries();
}

std::vector<std::string> RecordingSpeech::engines_started() const {
    std::lock_guard lock(mutex_);
    return engines_.entries();
}

std::vector<int> RecordingSpeech::locales_set() const {
    std::lock_guard lock(mutex_);
    return locales_.entries();
}

std::vector<float> RecordingSpeech::pitches_set() const {
    std::lock_guard lock(mutex_);
    return pitches_.entries();
}

std::vector<float> RecordingSpeech::rates_set() const {
    std::lock_guard lock(mutex_);
    return rates_.entries();
}

// The call counts are never reset or trimmed, so they cover the object's whole life, unlike the
// bounded histories.
int RecordingSpeech::initialise_calls() const {
    std::lock_guard lock(mutex_);
    return initialise_calls_;
}

int RecordingSpeech::stop_calls() const {
    std::lock_guard lock(mutex_);
    return stop_calls_;
}

int RecordingSpeech::shutdown_calls() const {
    std::lock_guard lock(mutex_);
    return shutdown_calls_;
}

// Tells which of the two calls came last; repeated registrations are not counted, so one
// unregister undoes them all.
bool RecordingSpeech::broadcasts_registered() const {
    std::lock_guard lock(mutex_);
    return broadcasts_;
}

}  // namespace engine
