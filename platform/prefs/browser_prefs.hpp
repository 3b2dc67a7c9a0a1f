#pragma once
// The player's preferences in a browser's storage (the web build keeps them in the
// page's localStorage). All values live in one stored document, rewritten whole by
// each write, so a group of changes (a purchase, the two level counters) is stored
// all or nothing, and a write that has returned survives a reload or a closed tab.
//
// The same promises as the desktop's file store: every value written survives; when a
// write is not stored (storage full, storage refused) the game plays on from the values
// in memory, says so once for each kind of failure, and every later write tries again to
// store everything; a document that cannot be read is never thrown away but kept aside
// under a new name while a fresh one starts. The newest copy of the game opened on a
// page owns the storage: an older one still open elsewhere stops saving and says so,
// instead of overwriting the newer one's progress.
//
// The browser is reached through BrowserStorage, so everything here also runs and is
// tested natively.

#include <functional>
#include <memory>
#include <optional>
#include <set>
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
    // Told in plain words when saving fails, once for each kind of failure while saving
    // keeps failing; told saved_again() when a save works again.
    struct SaveListener {
        std::function<void(const std::string& message)> failed;
        std::function<void()> saved_again;
    };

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
    // Tries again to store what is not stored yet.
    void flush() override;
    // The group's writes are read back at once and stored together, in one write, when the
    // outermost group ends (if that fails, they are kept in memory and stored with the next
    // write that succeeds).
    void begin_group() override;
    void end_group() override;

    std::vector<engine::PrefEntry> entries() const override { return cache_.entries(); }

    // Why the values written are not all stored, in plain words; empty while they are.
    std::string unsaved_reason() const override { return unsaved_reason_; }
    // False once another copy of the game has taken the storage over.
    bool saving() const { return saving_; }
    void set_save_listener(SaveListener listener) { listener_ = std::move(listener); }

private:
    // Stores the values in memory as the document, unless a group is open.
    void save();

    BrowserStorage& storage_;
    std::string owner_;
    engine::MemoryPrefs cache_;
    bool unsaved_ = false;
    std::string unsaved_reason_;
    std::set<std::string> failures_told_;
    SaveListener listener_;
    bool saving_ = true;
    int group_depth_ = 0;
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
