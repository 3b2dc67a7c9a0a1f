#pragma once
// Checks a level catalogue against everything the game relies on but never
// checks while playing: shapes and types of the stored form, one level per
// crime scene, three persons with one guilty, answers that exist, suspect
// counts that fit the strip and the clue pictures.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/scene_constants.hpp"

namespace content {

struct CatalogueProblem {
    // JSON pointer of the offending value, for example
    // "/levelInfos/2/peoplesQuestion/1/questions/0/mainAnswer"; empty for the whole document.
    std::string location;
    std::string message;  // plain words
    // The game could not play it to the end at all: a crime scene without a level, a level
    // without suspects to collect or with more than the scene hides, persons or questions missing.
    bool blocks_play = false;
};

// Every problem found, empty when the catalogue is sound: for each record its
// own keys first, then what it holds, in document order.
// `clue_counts[e]` is the number of clue pictures of crime scene e.
std::vector<CatalogueProblem> check_catalogue(std::string_view json_text, int crime_scenes = kCrimeScenes,
                                              int strip_slots = kSuspectSlots,
                                              std::span<const int> clue_counts = kCluePictures);

// The first problem that keeps a stored catalogue from being played to the end, formatted; empty
// when it can be played (lesser problems are left to the game's own handling). The game scene
// asks this of the stored copy at every level start.
std::string why_not_playable(std::string_view json_text);

// "location: message", with "document" standing for the empty location.
std::string format_problem(const CatalogueProblem& problem);

}  // namespace content
