#pragma once

#include <functional>

#include "companions/companion_options.hpp"
#include "platform/toolkit.hpp"

namespace ql {

// The whole of a companion program's main: the command line (help, version, a refused option
// answered without a terminal), the terminal taken over at 80 x 25 (or, in the accessible
// mode, the screen read out as lines of text, as the player does) and given back as it was
// found whatever ends the program, the break key and any failure ending it with exit code 1.
// run draws and answers keys until the user leaves.
int RunCompanionMain(int argc, char** argv, const CompanionInfo& info,
                     const std::function<void(Toolkit&, const CompanionOptions&)>& run);

}  // namespace ql
