#pragma once

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// The files a test makes the player write in the directory it is played from: the grade file,
// replaced at every run, and the results file, appended to when the test saves its results.

// Warnings for names that reach beyond a file of the test's own: a grade file that holds a
// directory, is a dot file, or has the name of a results or test file (each run replaces it
// whole); a results file name whose directory or extension the player drops, or that makes a
// dot file.
void CheckWrittenFiles(const TestImage& image, const SourceMap& map, Diagnostics& findings);

// One note for each file the test writes, naming it, for whoever must trust the test.
Diagnostics WrittenFileNotes(const TestImage& image, const SourceMap& map);

}  // namespace ql
