#pragma once
// The persons' faces, painted procedurally into RGBA pixels, and the dressing
// of a built person with them.
//
// A face has five parts on the head's front, each with its own material:
//   - the skin plate ("Face"): the whole face with the hairline and nose,
//     bruised in five levels (FaceMat, HitTextures);
//   - face material 0, the expression band: brows and the marks round the
//     eyes (tears, blush, stars...), a strip across the upper face made just
//     in front of the plate;
//   - face materials 1 and 2, the left and the right eye: the eye's picture
//     (opening, lids, gaze) on the eye's box, so the dizzy spin turns it;
//   - face material 3, the mouth: the lips of the expression, and also the
//     talking mouth's flip-book frames (the mouth's SpriteManager draws on the
//     same material, so the last one written shows).
// Bruises stay on the forehead, cheeks, nose and chin, which the band and the
// mouth leave uncovered. Around the painted features the band, eye and mouth
// pictures are skin coloured with zero alpha and drawn blended, so the
// shaded, bruised plate shows round them with no edge.
//
// Texture names (n is the head look's number, 1 to kHeadLooks; the first
// crime scene's persons 1 to 3 wear looks 1 to 3):
//   "face_p<n>_<Expression>_<j>"   expression set, j = face material 0..3
//   "skin_p<n>_bruise_<k>"         k = 0 clean .. 4 most bruised
//   "mouth_p<n>_<f>"               talking frames: closed, half open, open, half open

#include <array>
#include <string>

#include "engine/assets/texture.hpp"

namespace engine {
class Assets;
class World;
}  // namespace engine

class PeopleOwnBehavior;

namespace content {

// A head: the skin and hair the skull is built with and the face is painted in,
// the colours of the painted features, and the hair's cut and the skull's build.
enum class HairStyle { Short, Quiff, Bald, Long, Bun, Curly };
struct HeadLook {
    engine::Rgba8 skin, hair, brow, iris, lips;
    bool moustache = false, freckles = false, stubble = false;
    HairStyle hair_style = HairStyle::Short;
    float width = 1.0f, height = 1.0f;  // of the skull, against the usual one
};
inline constexpr int kHeadLooks = 9;
// Look `look`, 1 to kHeadLooks (other numbers wrap round).
const HeadLook& head_look(int look);

inline constexpr int kFaceMaterialCount = 4;
inline constexpr int kBruiseLevels = 5;
inline constexpr int kMouthFrames = 4;

// Picture sizes in pixels.
inline constexpr int kSkinSize = 64;  // square, the whole face
inline constexpr int kBandWidth = 64;
inline constexpr int kBandHeight = 32;
inline constexpr int kEyeWidth = 48;
inline constexpr int kEyeHeight = 32;
inline constexpr int kMouthWidth = 96;
inline constexpr int kMouthHeight = 32;

// The expression sets by code (0 Idle .. 12 Thank_you), named like the person's fields.
const std::array<const char*, 13>& expression_names();

std::string face_texture_name(int person, int expression_code, int material);
std::string skin_texture_name(int person, int bruise_level);
std::string mouth_frame_name(int person, int frame);

// Paints every face texture of head look `person` (1 to kHeadLooks) that the assets lack.
void ensure_face_textures(engine::Assets& assets, int person);

// Dresses a person built with the line-up's layout (first child "Body" with a
// "Head" holding "Face", the eyes, brows and mouth): fresh materials for the
// skin plate, the expression band (made in front of the plate if the head has
// none), the two eyes and the mouth; the thirteen expression sets, the five
// bruise levels and a (disabled) SpriteManager on the mouth with its frames.
// The pictures draw the brows and irises, so the head's box brows and the
// eyes' other parts (pupils) are hidden. Missing parts are skipped. Call it again on every load: each level
// starts from fresh materials.
// `look` is the head look the face is painted for (the person's number when 0);
// the materials are named by `person_number`.
void dress_person(engine::World& world, PeopleOwnBehavior& person, int person_number, int look = 0);

}  // namespace content
