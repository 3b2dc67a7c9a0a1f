#pragma once
// The two halves of every spoken line the interrogation waits for.
//
// Speaking: when the sound switch "Sound_Volume" is exactly 1.0, the text goes
// to the speech manager and isTTSRunning is cleared, but only when an
// utterance really started; a line that is not spoken (sound not on, no speech
// manager, the speech service not ready) counts as finished at once: the flag
// is set, so no wait can hang on it.
//
// Waiting: the wait is over when isTTSRunning is set or the sound switch is
// exactly 0.0. The speech manager sets isTTSRunning when the utterance is
// done, fails, or outlives a bound derived from its length.

#include <string>

// Returns true when an utterance was started.
bool SpeakLineIfSoundOn(const std::string& text);
bool IsSpeechWaitOver();
