/*
 * Keeps typed values in a hash map for as long as the object lives. Reads go through find and then
 * check the held type; typed writes wrap the value and go through set. The map has no order, so
 * entries sorts a copy.
 */
#include "engine/prefs/memory_prefs.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

// Comparing the held types first makes int 1 differ from float 1.0, and guarantees that b holds a
// float when a does.
bool pref_values_identical(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bit for bit: 0.0 and -0.0 differ, a NaN equals itself.
        uint32_t bits_a = 0, bits_b = 0;
        std::memcpy(&bits_a, fa, sizeof bits_a);
        std::memcpy(&bits_b, &std::get<float>(b), sizeof bits_b);
        return bits_a == bits_b;
    }
    return a == b;
}

MemoryPrefs::MemoryPrefs(const std::vector<PrefEntry>& entries) {
    // A key listed twice keeps its last value.
    for (const PrefEntry& entry : entries) values_.insert_or_assign(entry.key, entry.value);
}

// The pointer survives the adding of other keys, since the map's elements do not move, but not the
// deletion of this one.
const PrefValue* MemoryPrefs::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t MemoryPrefs::get_int(std::string_view key) const {
    const PrefValue* value = find(key);
    // get_if does not convert: a stored float 3.0 reads as 0 here, not 3.
    const int32_t* v = value ? std::get_if<int32_t>(value) : nullptr;
    return v ? *v : 0;
}

float MemoryPrefs::get_float(std::string_view key) const {
    const PrefValue* value = find(key);
    const float* v = value ? std::get_if<float>(value) : nullptr;
    return v ? *v : 0.0f;
}

std::string MemoryPrefs::get_string(std::string_view key) const {
    const PrefValue* value = find(key);
    const std::string* v = value ? std::get_if<std::string>(value) : nullptr;
    return v ? *v : std::string();
}

bool MemoryPrefs::has_key(std::string_view key) const { return find(key) != nullptr; }

// An existing key takes on the new value's type as well; a new key is copied into a string the map
// owns.
void MemoryPrefs::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void MemoryPrefs::set_int(std::string_view key, int32_t value) { set(key, PrefValue(value)); }

void MemoryPrefs::set_float(std::string_view key, float value) { set(key, PrefValue(value)); }

void MemoryPrefs::set_string(std::string_view key, std::string_view value) {
    set(key, PrefValue(std::string(value)));
}

void MemoryPrefs::delete_key(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefs::delete_all() { values_.clear(); }

std::vector<PrefEntry> MemoryPrefs::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(PrefEntry{key, value});
    // Plain string order: "level10" comes before "level2".
    std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
