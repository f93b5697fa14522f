#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace ql {

// The results files a command is given, as a class's term leaves them: one file per taker or
// per test, from several rooms, perhaps the same folder copied in twice.
struct ResultsFileList {
  std::vector<std::filesystem::path> files;
  bool failed = false;  // a directory given could not be listed or held no results file
};

// Each file as given, each directory as its .QLD files (any case) in name order. A file whose
// bytes one listed before already holds (a copy, a link, a name given twice) is left out with a
// note on err, so its records count once; equal records within the files are separate runs and
// all stay. Only files of the same size are compared, a block at a time.
ResultsFileList ListResultsFiles(const std::vector<std::filesystem::path>& given,
                                 std::ostream& err);

}  // namespace ql
