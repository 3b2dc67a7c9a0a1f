#pragma once
// The game scene's pictures, painted procedurally into RGBA pixels: the clue
// pictures of the suspect strip, the lie detector's three screen states, the
// clipboard marks and a few surface patterns. They live in the world's
// assets, which outlive every scene, so each is painted only when missing.

#include <string>
#include <vector>

namespace engine {
class Assets;
}

namespace content::scene {

// Lie-detector screen states.
inline constexpr const char* kLyingTexture = "detector_lying";         // red cross
inline constexpr const char* kNotLyingTexture = "detector_not_lying";  // green tick
inline constexpr const char* kNeutralTexture = "detector_neutral";     // grey dash
// The detector's running paper (scrolled sideways while a person is seated).
inline constexpr const char* kDetectorPaperTexture = "detector_paper";

// Marks: a clipboard row's two marks and a strip slot's collected mark.
inline constexpr const char* kTickMarkTexture = "mark_tick";
inline constexpr const char* kCrossMarkTexture = "mark_cross";

// Surfaces.
inline constexpr const char* kWoodFloorTexture = "floor_wood";
inline constexpr const char* kTileFloorTexture = "floor_tiles";
inline constexpr const char* kCarpetTexture = "floor_carpet";
inline constexpr const char* kAsphaltTexture = "road_asphalt";
inline constexpr const char* kConcreteTexture = "floor_concrete";
inline constexpr const char* kHeightChartTexture = "line_up_height_chart";

// Props: police tape stripes, the shop's sale sign, the office's copying screen.
inline constexpr const char* kPoliceTapeTexture = "prop_police_tape";
inline constexpr const char* kSaleSignTexture = "prop_sale_sign";
inline constexpr const char* kCopyingScreenTexture = "prop_copying_screen";
// The numbered evidence markers go from 1 to this.
inline constexpr int kEvidenceMarkers = 5;
// "evidence_marker_<n>", the picture of marker n.
std::string evidence_marker_texture(int number);

// Weapon pictures of the confession strip, in weapon order.
inline const std::vector<std::string>& weapon_icon_textures();

// Every clue picture that can be painted ("clue_knife", "clue_footprint", ...).
std::vector<std::string> clue_texture_names();
// Whether `name` is one of them.
bool is_clue_texture(const std::string& name);

// Adds every texture above (and every clue picture) that the assets lack. Each is painted
// when its pixels are first read: a headless game paints none.
void ensure_game_textures(engine::Assets& assets);
// Paints now every texture above (not the clue pictures, which wait until a level shows
// them): the window does it while it opens, off the thread that draws.
void paint_scene_textures(const engine::Assets& assets);

inline const std::vector<std::string>& weapon_icon_textures() {
    static const std::vector<std::string> names = {"weapon_fists", "weapon_bat", "weapon_shock",
                                                   "weapon_hammer"};
    return names;
}

}  // namespace content::scene
