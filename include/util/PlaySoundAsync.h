// The order and notice sounds by kind, played on the one sound thread (util::SoundPlayer)
// without waiting: kind 1 a 1000 Hz tone of 500 ms, kinds 2 and 3 the named WAV file of the
// install folder's "sound" folder. Without a sound device the player logs once and stays silent.
#pragma once

#include <string>

namespace util {

// 1 when the sound went to the sound thread; 0 for another kind or a file kind without a name.
int PlaySoundAsync(int kind, const char* file);

// The 16-bit mono PCM WAV bytes of a tone (the kind 1 sound: 1000 Hz, 500 ms at 8000 Hz).
std::string toneWav(int hertz, int milliseconds, int sampleRate);

} // namespace util
