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
    // Builds the notice, hidden, in `world`, as a root object named `name`. Notices sit in a
    // thin band along the bottom edge, where no phase of the game puts text; one made with
    // `below` sits just above that notice while it shows, and on the edge while it does not.
    // `below` must outlive this notice.
    ScreenNotice(engine::World& world, const char* name, ScreenNotice* below = nullptr);
    ScreenNotice(const ScreenNotice&) = delete;
    ScreenNotice& operator=(const ScreenNotice&) = delete;

    // Shows `text`; an empty text hides it.
    void show(const std::string& text);

private:
    void lay_out();
    float height() const;  // 0 while hidden

    ScreenNotice* below_;
    ScreenNotice* above_ = nullptr;
    std::string text_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> strip_;
    engine::Ref<engine::GameObject> label_object_;
};

}  // namespace app
