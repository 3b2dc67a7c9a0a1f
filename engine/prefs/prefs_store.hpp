#pragma once
// The persistent key-value store the game keeps its progress in. Absent keys
// read as 0, 0.0 and "". A key holds one typed value; reading it as another
// type gives that type's default, as if it were absent.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
    PrefType type() const { return static_cast<PrefType>(value.index()); }
};

const char* pref_type_name(PrefType type);  // "int", "float", "string"

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual int32_t get_int(std::string_view key) const = 0;
    virtual float get_float(std::string_view key) const = 0;
    virtual std::string get_string(std::string_view key) const = 0;
    virtual bool has_key(std::string_view key) const = 0;

    // Each write is durable once it returns (for stores that persist at all).
    virtual void set_int(std::string_view key, int32_t value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual void delete_key(std::string_view key) = 0;
    virtual void delete_all() = 0;
    virtual void flush() = 0;

    // The writes from begin_group() to the matching end_group() are saved as one:
    // a crash or kill part-way keeps all of them or none. Groups nest; the
    // outermost end saves. Stores that do not persist have nothing to group.
    virtual void begin_group() {}
    virtual void end_group() {}

    // Every key with its value, sorted by key.
    virtual std::vector<PrefEntry> entries() const = 0;

    // Why the values written are not (all) on disk, in plain words; empty while
    // everything written is saved, and for stores kept in memory on purpose.
    virtual std::string unsaved_reason() const { return {}; }
};

// Groups the writes of one scope (see PrefsStore::begin_group).
class PrefsGroup {
public:
    explicit PrefsGroup(PrefsStore& store) : store_(store) { store_.begin_group(); }
    ~PrefsGroup() { store_.end_group(); }
    PrefsGroup(const PrefsGroup&) = delete;
    PrefsGroup& operator=(const PrefsGroup&) = delete;

private:
    PrefsStore& store_;
};

}  // namespace engine
