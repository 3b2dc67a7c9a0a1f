#pragma once
// The notice on the game's canvas while progress cannot be saved. It sits over
// every scene (kept across loads) and takes no taps, so play goes on under it;
// being an object of the world, the window draws it and automation sees it
// (`get saveNotice`).

#include <string>

#include "engine/ref.hpp"

namespace engine {
class GameObject;
class Label;
class World;
}  // namespace engine

namespace app {

inline constexpr const char* kSaveNoticeName = "saveNotice";

class SaveNotice {
public:
    // Builds the notice, hidden, in `world`.
    explicit SaveNotice(engine::World& world);

    // Shows "Progress can't be saved: <reason>."; an empty reason hides it.
    void show(const std::string& reason);

private:
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> strip_;
    engine::Ref<engine::GameObject> label_object_;
};

}  // namespace app
