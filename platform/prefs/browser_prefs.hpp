#pragma once
// The player's preferences in a browser's storage (the web build keeps them in the
// page's localStorage). All values live in one stored document, rewritten whole by
// each write, so a group of changes (a purchase, the two level counters) is stored
// all or nothing, and a write that has returned survives a reload or a closed tab.
//
// The same promises as the desktop's file store: every value written survives; a
// failed write (storage full, storage refused) keeps the old value, is reported in
// plain words and the game plays on; a document that cannot be read is never thrown
// away but kept aside under a new name while a fresh one starts. The newest copy of
// the game opened on a page owns the storage: an older one still open elsewhere
// stops saving and says so, instead of overwriting the newer one's progress.
//
// The browser is reached through BrowserStorage, so everything here also runs and is
// tested natively.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "engine/prefs/prefs_store.hpp"

namespace platform {

// A key-value text store (localStorage). Failures come back in plain words.
class BrowserStorage {
public:
    virtual ~BrowserStorage() = default;

    struct Read {
        std::optional<std::string> text;  // absent: no such item
        std::string error;                // set when the storage could not be read at all
    };
    virtual Read read(std::string_view key) = 0;
    // Empty on success; else why the item was not stored (it is then unchanged).
    virtual std::string write(std::string_view key, std::string_view text) = 0;
};

inline constexpr const char* kBrowserPrefsKey = "alibi.prefs";
inline constexpr const char* kBrowserOwnerKey = "alibi.owner";
// The document's layout; a newer one is left as it is.
inline constexpr int kBrowserPrefsFormat = 1;

class BrowserPrefs final : public engine::PrefsStore {
public:
    using ErrorHandler = std::function<void(const std::string& message)>;

    // `owner` names this copy of the game (unique per page load).
    BrowserPrefs(BrowserStorage& storage, std::string owner, engine::MemoryPrefs values);

    int32_t get_int(std::string_view key) const override { return cache_.get_int(key); }
    float get_float(std::string_view key) const override { return cache_.get_float(key); }
    std::string get_string(std::string_view key) const override { return cache_.get_string(key); }
    bool has_key(std::string_view key) const override { return cache_.has_key(key); }

    void set_int(std::string_view key, int32_t value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    void delete_all() override;
    // Every write is stored when it returns; nothing is left to flush.
    void flush() override {}
    // The group's writes are read back at once and stored together at its outermost end;
    // if that fails, none of them is kept.
    void begin_group() override;
    void end_group() override;

    std::vector<engine::PrefEntry> entries() const override { return cache_.entries(); }

    // False once another copy of the game has taken the storage over.
    bool saving() const { return saving_; }
    // The last write that was not stored, in plain words; empty while every write succeeded.
    const std::string& last_error() const { return last_error_; }
    void set_error_handler(ErrorHandler handler) { on_error_ = std::move(handler); }

private:
    // Stores `values` as the document. False (reported) when the change must not be kept;
    // true also once saving has passed to another copy (the change is then kept in memory).
    bool store(const engine::MemoryPrefs& values, std::string_view what);
    void change(std::string_view what, const std::function<void(engine::MemoryPrefs&)>& edit);
    void report(std::string message);

    BrowserStorage& storage_;
    std::string owner_;
    engine::MemoryPrefs cache_;
    std::string last_error_;
    ErrorHandler on_error_;
    bool saving_ = true;
    int group_depth_ = 0;
    bool group_changed_ = false;
    engine::MemoryPrefs group_start_;
};

// The document for `values` and back; nullopt (and why) for text that is not one.
std::string browser_prefs_document(const engine::MemoryPrefs& values);
struct BrowserDocument {
    std::optional<engine::MemoryPrefs> values;
    bool newer = false;  // written by a newer version of the game
    std::string problem;
};
BrowserDocument read_browser_prefs_document(std::string_view text);

struct OpenedBrowserPrefs {
    std::unique_ptr<engine::PrefsStore> store;  // never null
    BrowserPrefs* browser = nullptr;            // the same store when it saves to the browser
    bool persistent = false;
    // For the player and the log, in the order things happened.
    std::vector<std::string> notices;
    // The key an unreadable document was kept under; empty when none was.
    std::string kept_aside;
};

// Reads the player's preferences. `stamp` goes into the name an unreadable document is
// kept under ("alibi.prefs.unreadable-" + stamp); `owner` names this copy of the game.
OpenedBrowserPrefs open_browser_prefs(BrowserStorage& storage, const std::string& owner, const std::string& stamp);

}  // namespace platform
