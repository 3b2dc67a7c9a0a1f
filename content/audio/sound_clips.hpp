#pragma once
// The game's twelve sound effects (48 kHz mono, peaks at 0.8, short fades at
// both ends so none clicks), synthesised when first heard, and the helper that
// gives the sound manager its audio sources.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {
class Assets;
class GameObject;
}  // namespace engine

class Sound_Manager;

namespace content {

enum class SoundKind {
    Click,
    ClueCollected,
    LieBuzzer,
    TruthChime,
    Blow,
    Grunt,
    JailBars,
    Win,
    Fail,
    Coin,
    Fanfare,
    ElectricCrackle,
};

inline constexpr std::array<SoundKind, 12> kSoundKinds = {
    SoundKind::Click, SoundKind::ClueCollected, SoundKind::LieBuzzer, SoundKind::TruthChime,
    SoundKind::Blow,  SoundKind::Grunt,         SoundKind::JailBars,  SoundKind::Win,
    SoundKind::Fail,  SoundKind::Coin,          SoundKind::Fanfare,   SoundKind::ElectricCrackle,
};

// Seconds into the jail-bar clip at which the bars land: the length of the scene's drop of
// the bars (its tween "Jail_Shut"), which starts in the same frame as the sound.
inline constexpr double kJailBarsLand = 0.35;

// The clip's asset name: "click", "clue_collected", "lie_buzzer", "truth_chime", "blow",
// "grunt", "jail_bars", "win", "fail", "coin", "fanfare", "electric_crackle".
std::string_view sound_clip_name(SoundKind kind);

// A fresh clip of this kind: its length is known at once, its samples are synthesised when
// first read; the same kind always gives the same samples.
std::shared_ptr<const engine::AudioClip> make_sound_clip(SoundKind kind);
// All twelve, in the order of kSoundKinds.
std::vector<std::shared_ptr<const engine::AudioClip>> make_sound_clips();

// The clip registered in `assets` under its name; made and registered the first time.
std::shared_ptr<const engine::AudioClip> sound_clip(engine::Assets& assets, SoundKind kind);
// The clips registered in `assets` whose samples are not made yet.
std::vector<std::shared_ptr<const engine::AudioClip>> unmade_sound_clips(const engine::Assets& assets);
// Synthesises these clips on a few threads and returns when all are done: for a game that
// will play them aloud. It reads no assets, so a window can run it beside the game.
void synthesise_sound_clips(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips);

// Creates one child of `holder` per audio source of the manager, named exactly as the
// manager's field, with an AudioSource playing its clip, and binds the field to it.
// The children go wherever the holder goes (the first manager keeps them across loads).
void add_sound_manager_sources(engine::GameObject& holder, Sound_Manager& manager);

}  // namespace content
