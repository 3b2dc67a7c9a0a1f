#include "content/catalogue.hpp"

namespace content {

const LevelData& shipped_catalogue() {
    // The text is checked by the content tests and `alibi --validate-content`;
    // a broken build of it reads as an empty catalogue rather than a crash.
    static const LevelData data = level_data_from_json_text(shipped_catalogue_text()).data;
    return data;
}

const std::string& shipped_catalogue_stored_text() {
    static const std::string text = to_json_text(shipped_catalogue());
    return text;
}

bool is_stored_shipped_catalogue(std::string_view text, const LevelData& held) {
    // The held catalogue first: for any other the stored text is never made.
    return held == shipped_catalogue() && text == shipped_catalogue_stored_text();
}

}  // namespace content
