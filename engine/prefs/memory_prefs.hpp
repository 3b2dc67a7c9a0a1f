#pragma once
// A store that keeps its values in memory only: for tests, and for a session
// whose file store could not be opened.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/prefs/prefs_store.hpp"

namespace engine {

// Same type and same value; floats compare by bits, so -0.0 differs from 0.0
// and a NaN equals the identical NaN.
bool pref_values_identical(const PrefValue& a, const PrefValue& b);

class MemoryPrefs final : public PrefsStore {
public:
    MemoryPrefs() = default;
    explicit MemoryPrefs(const std::vector<PrefEntry>& entries);

    int32_t get_int(std::string_view key) const override;
    float get_float(std::string_view key) const override;
    std::string get_string(std::string_view key) const override;
    bool has_key(std::string_view key) const override;

    void set_int(std::string_view key, int32_t value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    void delete_all() override;
    void flush() override {}

    std::vector<PrefEntry> entries() const override;

    // The stored value, or nullptr when the key is absent.
    const PrefValue* find(std::string_view key) const;
    void set(std::string_view key, PrefValue value);
    bool empty() const { return values_.empty(); }

    // A session that cannot save keeps its values here and says why.
    void set_unsaved_reason(std::string reason) { unsaved_reason_ = std::move(reason); }
    std::string unsaved_reason() const override { return unsaved_reason_; }

private:
    // Found by hash: the game reads some keys every frame. entries() gives them in key order.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values_;
    std::string unsaved_reason_;
};

}  // namespace engine
