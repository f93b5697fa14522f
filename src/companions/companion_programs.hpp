#pragma once

#include <cstdint>

#include "companions/companion_options.hpp"
#include "platform/toolkit.hpp"

namespace ql {

// The three companions that work on a FILE, from their options to the end of the screen. A
// FILE that is not named, or cannot be read, is a one-line message and a key.

// The notes pad: a missing file starts empty and is created by the first save.
void RunNotesProgram(Toolkit& tk, const CompanionOptions& options);
// One quotation of the file, the one randomNumber picks.
void RunQuotationProgram(Toolkit& tk, const CompanionOptions& options, std::uint32_t randomNumber);
void RunSlideShowProgram(Toolkit& tk, const CompanionOptions& options);

}  // namespace ql
