#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "authoring/diagnostics.hpp"
#include "authoring/source_reader.hpp"

namespace ql {

// The whole of a build but the files: reads a source, checks it against every limit of the
// test file, and lays out the bytes.
// Nothing when the source has errors (all of them in findings).
std::optional<std::string> CompileTestSource(std::string_view text, std::string_view fileName,
                                             DosStamp created, Diagnostics& findings);

// Reads and checks a source without laying it out; the test, with where each part of it
// stands in the source, when it has no errors.
std::optional<TestSource> CheckTestSource(std::string_view text, std::string_view fileName,
                                          DosStamp created, Diagnostics& findings);

}  // namespace ql
