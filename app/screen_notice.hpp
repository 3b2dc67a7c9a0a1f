#pragma once
// A strip of plain words on the game's canvas for what the player must know
// (progress that cannot be saved, saved levels that cannot be played). It sits
// over every scene (kept across loads) and takes no taps, so play goes on
// under it; being an object of the world, the window draws it and automation
// sees it (`get saveNotice`, `get catalogueNotice`).

#include <string>

#include "engine/ref.hpp"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

inline constexpr const char* kSaveNoticeName = "saveNotice";
inline constexpr const char* kCatalogueNoticeName = "catalogueNotice";

class ScreenNotice {
public:
    // Along the bottom edge, below the game's buttons and panels; or along the top, just under
    // the level and coin counters.
    enum class Edge { Bottom, Top };

    // Builds the notice, hidden, in `world`, as a root object named `name`.
    ScreenNotice(engine::World& world, const char* name, Edge edge);

    // Shows `text`; an empty text hides it.
    void show(const std::string& text);

private:
    Edge edge_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> strip_;
    engine::Ref<engine::GameObject> label_object_;
};

}  // namespace app
