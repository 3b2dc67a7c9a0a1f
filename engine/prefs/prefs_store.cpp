/*
 * Gives each PrefType its lower-case name; a value outside the enum reads as "int".
 */
#include "engine/prefs/prefs_store.hpp"

namespace engine {

const char* pref_type_name(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "int";
}

}  // namespace engine
