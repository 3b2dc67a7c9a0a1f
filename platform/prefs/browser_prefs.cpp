/*
 * Keeps preferences in memory and mirrors them, as one JSON document, into the browser's storage.
 * Opening reads that document and picks a store: one that saves, or one in memory that carries the
 * reason it cannot. Each real change then marks the cache unsaved and goes through save(), which
 * rewrites the whole document unless a group is open. An owner key in the same storage decides
 * which of several open copies may write: the last one opened wins.
 */
#include "platform/prefs/browser_prefs.hpp"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/json.hpp"

namespace platform {

namespace {

using engine::Json;
using engine::MemoryPrefs;
using engine::PrefValue;

std::string quoted_key(std::string_view key) {
    std::string out(1, '"');
    out += key;
    out += '"';
    return out;
}

// Floats are kept as their bits, so every value reads back exactly (-0.0 and NaN too).
uint32_t float_bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bits_float(uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// Each entry is a pair of type name and value, so an int and a float with the same digits stay
// distinct. A float of 1.0 is stored as ["float",1065353216], the number of its bits 0x3F800000.
std::string browser_prefs_document(const MemoryPrefs& values) {
    Json entries = Json::object();
    for (const engine::PrefEntry& e : values.entries()) {
        switch (e.type()) {
            case engine::PrefType::Int: entries[e.key] = Json::array({"int", std::get<int32_t>(e.value)}); break;
            case engine::PrefType::Float:
                entries[e.key] = Json::array({"float", float_bits(std::get<float>(e.value))});
                break;
            case engine::PrefType::String:
                entries[e.key] = Json::array({"string", std::get<std::string>(e.value)});
                break;
        }
    }
    return engine::dump_compact(Json{{"format", kBrowserPrefsFormat}, {"values", std::move(entries)}});
}

// Gives either values or a problem. One bad entry rejects the whole document, so a partly read
// save cannot replace the full one.
BrowserDocument read_browser_prefs_document(std::string_view text) {
    BrowserDocument out;
    engine::JsonParse parsed = engine::parse_json(text);
    if (!parsed.value) {
        out.problem = parsed.error ? parsed.error->message : "it is not valid JSON";
        return out;
    }
    const Json& doc = *parsed.value;
    if (!doc.is_object() || !doc.contains("format") || !doc["format"].is_number_integer()) {
        out.problem = "it is not a saved game's document";
        return out;
    }
    // Tested before the layout, since a later format may arrange its values differently and must
    // not be taken for damage.
    if (doc["format"].get<int64_t>() > kBrowserPrefsFormat) {
        out.newer = true;
        out.problem = "it was saved by a newer version of Alibi";
        return out;
    }
    if (doc["format"].get<int64_t>() != kBrowserPrefsFormat || !doc.contains("values") || !doc["values"].is_object()) {
        out.problem = "its layout is not one this game knows";
        return out;
    }
    MemoryPrefs values;
    for (const auto& [key, entry] : doc["values"].items()) {
        const bool pair = entry.is_array() && entry.size() == 2 && entry[0].is_string();
        const std::string type = pair ? entry[0].get<std::string>() : "";
        // The range is checked before narrowing, so 2147483648 is reported as damaged instead of
        // wrapping to a negative number.
        if (type == "int" && entry[1].is_number_integer() && entry[1].get<int64_t>() >= INT32_MIN &&
            entry[1].get<int64_t>() <= INT32_MAX) {
            values.set(key, PrefValue(static_cast<int32_t>(entry[1].get<int64_t>())));
        } else if (type == "float" && entry[1].is_number_unsigned() && entry[1].get<uint64_t>() <= UINT32_MAX) {
            values.set(key, PrefValue(bits_float(static_cast<uint32_t>(entry[1].get<uint64_t>()))));
        } else if (type == "string" && entry[1].is_string()) {
            values.set(key, PrefValue(entry[1].get<std::string>()));
        } else {
            out.problem = "the value of " + quoted_key(key) + " is damaged";
            return out;
        }
    }
    out.values = std::move(values);
    return out;
}

BrowserPrefs::BrowserPrefs(BrowserStorage& storage, std::string owner, MemoryPrefs values)
    : storage_(storage), owner_(std::move(owner)), cache_(std::move(values)) {}

// Does nothing inside a group, without changes, or once another copy has taken over. unsaved_ is
// cleared after a successful write and not before, so a failed one is repeated in full by the next
// call.
void BrowserPrefs::save() {
    if (group_depth_ > 0 || !unsaved_ || !saving_) return;
    // Another copy opened since owns the storage now: its progress is not overwritten, and
    // this one goes on in memory.
    BrowserStorage::Read owner = storage_.read(kBrowserOwnerKey);
    // A failed read or a missing owner key does not count as a takeover; a different owner must
    // actually be found. If copy A is open and B starts, A's next save finds B's name and stops.
    if (owner.error.empty() && owner.text && *owner.text != owner_) {
        saving_ = false;
        unsaved_reason_ = "the game was opened again in another tab or window, which keeps the progress now";
        if (listener_.failed)
            listener_.failed("Progress is no longer saved here: the game was opened again in another tab or "
                             "window, which now keeps the progress. Close this one and play there.");
        return;
    }
    const std::string error = storage_.write(kBrowserPrefsKey, browser_prefs_document(cache_));
    if (!error.empty()) {
        unsaved_reason_ = error;
        // The same message is told once, however many saves fail with it, until a save succeeds.
        if (failures_told_.insert(error).second && listener_.failed)
            listener_.failed("Could not save the progress in this browser (" + error +
                             "); the game goes on and tries again with the next change.");
        return;
    }
    unsaved_ = false;
    // An empty reason means no failure came before, so the listener hears of recovery just after
    // trouble.
    if (unsaved_reason_.empty()) return;
    unsaved_reason_.clear();
    // Forgotten so that the same failure is told again if it returns later.
    failures_told_.clear();
    if (listener_.saved_again) listener_.saved_again();
}

// An unchanged value returns before anything is marked, which spares a write of the whole
// document. The other setters follow the same order: compare, change the cache, mark, save.
void BrowserPrefs::set_int(std::string_view key, int32_t value) {
    if (const PrefValue* old = cache_.find(key); old && engine::pref_values_identical(*old, PrefValue(value))) return;
    cache_.set_int(key, value);
    unsaved_ = true;
    save();
}

void BrowserPrefs::set_float(std::string_view key, float value) {
    if (const PrefValue* old = cache_.find(key); old && engine::pref_values_identical(*old, PrefValue(value))) return;
    cache_.set_float(key, value);
    unsaved_ = true;
    save();
}

void BrowserPrefs::set_string(std::string_view key, std::string_view value) {
    if (const PrefValue* old = cache_.find(key);
        old && engine::pref_values_identical(*old, PrefValue(std::string(value))))
        return;
    cache_.set_string(key, value);
    unsaved_ = true;
    save();
}

void BrowserPrefs::delete_key(std::string_view key) {
    if (!cache_.has_key(key)) return;
    cache_.delete_key(key);
    unsaved_ = true;
    save();
}

void BrowserPrefs::delete_all() {
    if (cache_.empty()) return;
    cache_.delete_all();
    unsaved_ = true;
    save();
}

// Useful after a failed write, which it tries again; inside a group it still waits for the end.
void BrowserPrefs::flush() { save(); }

void BrowserPrefs::begin_group() { ++group_depth_; }

// Groups nest, and the outermost end does the writing: two begins, three changes and two ends
// write once. An end without a begin is ignored.
void BrowserPrefs::end_group() {
    if (group_depth_ == 0) return;
    if (--group_depth_ == 0) save();
}

namespace {

// Takes the result so far by value, so notices and the name of a copy kept aside survive the
// switch to memory.
OpenedBrowserPrefs memory_only(OpenedBrowserPrefs out, const std::string& reason, MemoryPrefs values = {}) {
    auto store = std::make_unique<MemoryPrefs>(std::move(values));
    store->set_unsaved_reason(reason);
    out.store = std::move(store);
    out.browser = nullptr;
    out.persistent = false;
    out.notices.push_back("Progress will not be saved this session: " + reason + ".");
    return out;
}

// The owner write doubles as a test that storage accepts data. If it fails, the values already
// read still go into the memory store, so the player keeps the progress for this session.
OpenedBrowserPrefs saving_store(OpenedBrowserPrefs out, BrowserStorage& storage, const std::string& owner,
                                MemoryPrefs values) {
    // Taking the storage over: a copy of the game open elsewhere stops saving at its next write.
    if (std::string error = storage.write(kBrowserOwnerKey, owner); !error.empty())
        return memory_only(std::move(out), "this browser does not let the page keep data (" + error + ")",
                           std::move(values));
    auto store = std::make_unique<BrowserPrefs>(storage, owner, std::move(values));
    // A plain pointer to the object that store owns, taken before the move; it is valid as long as
    // store holds it.
    out.browser = store.get();
    out.store = std::move(store);
    out.persistent = true;
    return out;
}

}  // namespace

// Missing data starts an empty saving store, readable data is taken up, a newer format is left
// alone, and damaged data is copied aside before a new save replaces it. A storage failure on the
// way ends in a memory store.
OpenedBrowserPrefs open_browser_prefs(BrowserStorage& storage, const std::string& owner, const std::string& stamp) {
    OpenedBrowserPrefs out;
    BrowserStorage::Read read = storage.read(kBrowserPrefsKey);
    if (!read.error.empty())
        return memory_only(std::move(out), "this browser does not let the page keep data (" + read.error + ")");
    if (!read.text) return saving_store(std::move(out), storage, owner, {});
    BrowserDocument doc = read_browser_prefs_document(*read.text);
    if (doc.values) return saving_store(std::move(out), storage, owner, std::move(*doc.values));
    if (doc.newer)
        return memory_only(std::move(out), "the progress saved in this browser " + doc.problem +
                                               ", and this version leaves it unchanged");
    // Kept aside, never dropped: the player (or a later version) may still want it.
    const std::string aside = std::string(kBrowserPrefsKey) + ".unreadable-" + stamp;
    // The copy must succeed before the original is overwritten; otherwise the only copy of the
    // damaged text would be lost.
    if (std::string error = storage.write(aside, *read.text); !error.empty())
        return memory_only(std::move(out), "the progress saved in this browser could not be read (" + doc.problem +
                                               ") and could not be kept aside (" + error +
                                               "), so it was left as it is");
    out.kept_aside = aside;
    out.notices.push_back("The progress saved in this browser could not be read (" + doc.problem +
                          "). It was kept aside as \"" + aside +
                          "\" and a new save was started, so settings and progress begin again.");
    // Replaced at once rather than at the first change, or the next start would find the same
    // damaged text and set it aside again.
    if (std::string error = storage.write(kBrowserPrefsKey, browser_prefs_document({})); !error.empty())
        return memory_only(std::move(out), "a new save could not be started (" + error + ")");
    return saving_store(std::move(out), storage, owner, {});
}

}  // namespace platform
