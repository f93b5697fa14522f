#pragma once

#include <string_view>

namespace ql {

class Toolkit;

// Plays the tune on the first line of a music file; a missing file gets a message box.
void PlayMusicFile(Toolkit& tk, std::string_view name);
// Plays a tune in the music notation on the speaker and returns when it has ended. Keys typed
// meanwhile wait for the screens after it; the break key ends the tune, silenced, within the
// note it comes in (RunTimeError(kBreakCode)).
void PlayMusic(Toolkit& tk, std::string_view tune);

}  // namespace ql
