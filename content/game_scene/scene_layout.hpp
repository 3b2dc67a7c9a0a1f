#pragma once
// Where the game scene's places are. One unit is one centimetre: the jail
// bars' moves to the three persons (local Z 96.5, 0 and -98) fix the
// line-up's spacing, and everything else is sized to match.
//
// The four crime scenes share one place (only one is shown at a time), so the
// one scanning overview (camera spot 3) sees whichever is shown. The
// interrogation room stands apart.

#include "engine/math.hpp"
#include "game/core/scene_contract.hpp"

namespace content::scene {

using engine::Vec3;

// --- crime scenes: a 500 x 700 floor centred on the origin ---
inline constexpr float kCrimeFloorHalfX = 250.0f;
inline constexpr float kCrimeFloorHalfZ = 350.0f;
inline constexpr float kCrimeWallHeight = 260.0f;
// The scanning overview looks straight down on the floor from this height, so
// the scanner, dragged in the plane parallel to the screen, slides along the floor.
inline constexpr Vec3 kScanningOverviewPosition{0, 900, 0};

// --- interrogation room (room-local coordinates under the room's root) ---
inline constexpr Vec3 kInterrogationRoomPosition{2000, 0, 0};
inline constexpr float kRoomHalfX = 420.0f;
inline constexpr float kRoomHalfZ = 320.0f;
// High enough that the overview (camera spot 4) looks in from under the ceiling.
inline constexpr float kRoomWallHeight = 440.0f;
// The line-up: the persons stand along its local Z (the spots are in the scene
// contract), facing -X (the investigator).
inline constexpr Vec3 kLineUpPosition{250, 0, 0};
// The chair the questioned person walks to, and the lie detector beside it.
inline constexpr Vec3 kChairPosition{-140, 0, -100};
// Height of the chair's seat: a seated person's thighs lie on it.
inline constexpr float kSeatTop = 36.0f;
inline constexpr Vec3 kDetectorPosition{-140, 0, 0};
// The confession's weapons wait this far in front of the chair (towards -X),
// and strike up to the face, which is this far in front of a person's body axis.
inline constexpr float kWeaponsToChair = 75.0f;
inline constexpr float kFaceFrontOfBody = 18.0f;
// Where the belt rests on the detector when nobody is strapped in.
inline constexpr Vec3 kBeltRestPosition{-140, 60, 0};
inline constexpr Vec3 kBeltRestEuler{0, -180, 0};
// The node on a person's body the belt is strapped to, body-local: the belt
// is only ever strapped on a seated person, so this is round the seated chest.
inline constexpr Vec3 kBeltAnchorOnBody{0, 72, 0};

// A person's line-up spot in room coordinates (person 1 to 3).
inline constexpr Vec3 line_up_spot(int person) {
    return kLineUpPosition + Vec3{0, 0, contract::kLineUpZ[static_cast<size_t>(person - 1)]};
}

// World position of a room-local point (the room is not turned).
inline constexpr Vec3 room_to_world(Vec3 local) {
    return kInterrogationRoomPosition + local;
}

}  // namespace content::scene
