#pragma once

#include <cstddef>
#include <functional>

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// The compressed size in bytes of one text block, as the test file would store it.
using PackedSizeOf = std::function<std::size_t(const BlockLines&)>;

// Every limit that the player relies on, as errors: lengths of the title and the string fields,
// the number of questions and help topics, the lines of each text and their length, the
// compressed size of each text, the choices and the correct answer, the numbers and lengths of
// the section lines. Warnings for what is legal but will not show as meant: a question text
// running into the answer area, text windows larger than the screen, options without their
// section and sections without their option, lines that look like commands but are not.
// Positions come from map; for a test without a source they are empty and the message names
// the piece ("question 12").
void CheckTestImage(const TestImage& image, const SourceMap& map, const PackedSizeOf& packedSize,
                    Diagnostics& findings);

}  // namespace ql
