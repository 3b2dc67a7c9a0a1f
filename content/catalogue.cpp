#include "content/catalogue.hpp"

namespace content {

LevelData shipped_catalogue() {
    // The text is checked by the content tests and `alibi --validate-content`;
    // a broken build of it reads as an empty catalogue rather than a crash.
    return level_data_from_json_text(shipped_catalogue_text()).data;
}

}  // namespace content
