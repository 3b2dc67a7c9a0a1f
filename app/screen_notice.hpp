#pragma once
// A strip of plain words on the game's canvas for what the player must know
// (progress that cannot be saved, saved levels that cannot be played). It sits
// over every scene (kept across loads) and takes no taps, so play goes on
// under it; being an object of the world, the window draws it and automation
// sees it (`get saveNotice`, `get catalogueNotice`).

#include <functional>
#include <optional>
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

// What a host tells the player about their saves: progress that cannot be
// saved, and saved levels that cannot be played. Each new reason is told once
// through `tell` (the catalogue's; the store tells its own) and shown on screen
// while it lasts. The wording lives here so that every host says the same.
class PlayerNotices {
public:
    explicit PlayerNotices(std::function<void(const std::string&)> tell) : tell_(std::move(tell)) {}

    // Builds the two strips in `world` and shows what is known so far.
    void show_in(engine::World& world);
    // Why the store could not save, or "" once it saves again.
    void save_problem(const std::string& reason);
    // Why the stored catalogue is not played, or "" while it is.
    void stored_catalogue_checked(const std::string& why);

private:
    std::function<void(const std::string&)> tell_;
    std::string save_problem_;
    std::string catalogue_problem_;
    std::optional<ScreenNotice> save_;
    std::optional<ScreenNotice> catalogue_;
};

// Loads the game's scene into `world`, a host's new world, and shows on it what `notices`
// know once the load is done: why the store cannot save, and why the stored catalogue is
// not played (the first level start may already have checked it).
void load_game(engine::World& world, PlayerNotices& notices);

}  // namespace app
