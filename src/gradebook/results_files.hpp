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

// Each file as given, each directory as its .QLD files (any case) in name order. A file listed
// before under another path (a link, a name given twice), or a copy of one (the same name and
// the same bytes: the folder copied in twice) is left out with a note on err, so its records
// count once. Files of the same bytes under other names are runs of their own (a taker who
// answered alike twice has WILLIA00.QLD and WILLIA01.QLD), named in a note; equal records
// within the files are separate runs too. Only files of the same size are compared, a block
// at a time.
ResultsFileList ListResultsFiles(const std::vector<std::filesystem::path>& given,
                                 std::ostream& err);

}  // namespace ql
