#pragma once

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// Every limit that the player relies on, as errors: lengths of the title and the string fields,
// the number of questions and help topics, the lines of each text and their length (which keep
// every text within the 5000 bytes of a compressed block), the choices and the correct answer, the
// numbers and lengths of the section lines. Warnings for what is legal but will not show as meant:
// a question text running into the answer area, text windows larger than the screen, options
// without their section and sections without their option, lines that look like commands but are
// not. Positions come from map; for a test without a source they are empty and the message names
// the piece ("question 12").
void CheckTestImage(const TestImage& image, const SourceMap& map, Diagnostics& findings);

}  // namespace ql
