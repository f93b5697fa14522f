/*
 * Tells the author of a test which files a run of it will write, and warns where a chosen name has
 * a surprising effect. Both entry points work from the image alone and take from the source map
 * the position to report; neither opens a file or changes the image. The warnings go into the
 * caller's findings, while the plain statements of what is written come back as a separate set of
 * notes. The grade file is judged by the name as given, the results file by the name that
 * FixedResultsFile derives from it.
 */
#include "authoring/written_files.hpp"

#include <string>
#include <string_view>

#include "authoring/cp437_text.hpp"
#include "core/results_file.hpp"
#include "core/test_format.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

// Kept in upper case because SameExtension compares them with an upper-cased extension.
constexpr std::string_view kResultsExtension = ".QLD";
constexpr std::string_view kTestExtension = ".QLT";

// Only the first argument is folded, so wanted must already be upper case: ".qld" matches ".QLD",
// but a wanted ".qld" would match nothing.
bool SameExtension(std::string_view extension, std::string_view wanted) {
  return UpperCase(extension) == wanted;
}

// The grade file is created under exactly its name, so that name may reach any file.
void CheckGradeFile(const TestImage& image, const SourceMap& map, Diagnostics& findings) {
  const std::string& name = image.gradeFileName;
  if (name.empty())
    return;
  const PathParts parts = SplitPath(name);
  const std::string what = "grade_file " + QuotedText(name);
  const SourcePosition at = map.gradeFileName;
  // Stands apart from the chain below, so a name such as "sub/old.qlt" gets two warnings, one for
  // the directory and one for the extension.
  if (name.find_first_of("/\\") != std::string::npos)
    findings.Warning(at, what +
                             " holds a directory: each run writes the grade band outside the "
                             "directory the test is played from");
  // Base and extension are joined again so that the test sees the whole last part of the path,
  // however a leading dot was split. It comes first in the chain, so ".qld" is reported as a dot
  // file only.
  if (const std::string file = parts.base + parts.extension; !file.empty() && file.front() == '.')
    findings.Warning(at, what +
                             " is a dot file: each run replaces a hidden file, such as a "
                             "program's settings, with the grade band");
  else if (SameExtension(parts.extension, kResultsExtension))
    findings.Warning(at, what +
                             " is named as a results file: each run replaces that file, "
                             "a class's results, with the grade band");
  else if (SameExtension(parts.extension, kTestExtension))
    findings.Warning(at, what +
                             " is named as a test file: each run replaces that test with "
                             "the grade band");
}

void CheckResultsFile(const TestImage& image, const SourceMap& map, Diagnostics& findings) {
  const std::string& name = image.resultsFileName;
  // Without SaveResults the name has no effect, and an empty name means one made from the taker's,
  // so neither leaves anything to check.
  if (name.empty() || !image.HasOption(TestOption::SaveResults))
    return;
  const PathParts parts = SplitPath(name);
  const std::string file = FixedResultsFile(name);
  const std::string what = "results_file " + QuotedText(name);
  const SourcePosition at = map.resultsFileName;
  const bool dropsDirectory = !parts.directory.empty();
  // An extension of .QLD in any case does not count as dropped: "marks.qld" gives no warning here,
  // "marks.txt" does.
  const bool dropsExtension =
      !parts.extension.empty() && !SameExtension(parts.extension, kResultsExtension);
  if (dropsDirectory || dropsExtension)
    findings.Warning(at, what + ": the player drops its " +
                             (dropsDirectory && dropsExtension ? "directory and extension"
                              : dropsDirectory                 ? "directory"
                                                               : "extension") +
                             ", so the results go to " + QuotedText(file) +
                             " in the directory the test is played from");
  if (file.front() == '.')
    findings.Warning(at, what + " makes the results file " + QuotedText(file) +
                             ", a dot file, which a directory listing hides");
}

}  // namespace

void CheckWrittenFiles(const TestImage& image, const SourceMap& map, Diagnostics& findings) {
  CheckGradeFile(image, map, findings);
  CheckResultsFile(image, map, findings);
}

Diagnostics WrittenFileNotes(const TestImage& image, const SourceMap& map) {
  Diagnostics notes;
  // The grade file does not depend on SaveResults, so its note must come before the early return
  // below.
  if (!image.gradeFileName.empty())
    notes.Note(map.gradeFileName, "grade_file: each run replaces the file " +
                                      QuotedText(image.gradeFileName) + " with the grade band");
  if (!image.HasOption(TestOption::SaveResults))
    return notes;
  // A fixed name is noted at its own position; without one, the note stands at the option that
  // turns saving on.
  if (!image.resultsFileName.empty())
    notes.Note(map.resultsFileName, "results_file: each run appends its results to " +
                                        QuotedText(FixedResultsFile(image.resultsFileName)));
  else
    notes.Note(map.options[static_cast<std::size_t>(TestOption::SaveResults)],
               "save_results: each run appends its results to a file named after the taker's "
               "last name (WILLIA00.QLD, WILLIA01.QLD, ...), or to testdat.qld");
  return notes;
}

}  // namespace ql
