#include "commands/music.hpp"

namespace ql {

void PlayMusicFile(Toolkit&, std::string_view) {}

void PlayMusic(Toolkit&, std::string_view) {}

}  // namespace ql
