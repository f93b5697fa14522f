#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ql {

// The commands of the authoring tool, apart from their command line so that tests run them
// directly. Each returns the exit code: 0 done, 1 the input had errors (reported on err).
struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
};

// Compiles SOURCE.toml into a test file (default: the source's name with ".QLT"). A source
// with errors writes nothing; an existing file is only ever replaced whole.
int BuildCommand(const std::filesystem::path& source,
                 const std::optional<std::filesystem::path>& output, const CommandStreams& streams);

// Reports every limit that a source or a test file breaks, then every command it would have the
// player obey; playerDirectory, when known, is where the player here takes programs from.
int CheckCommand(const std::filesystem::path& file, const CommandStreams& streams,
                 const std::string& playerDirectory);
inline int CheckCommand(const std::filesystem::path& file, const CommandStreams& streams) {
  return CheckCommand(file, streams, {});
}

// Prints the source of a test file.
int DumpCommand(const std::filesystem::path& testFile, const CommandStreams& streams);

// The imports of question banks, in the Aiken and GIFT formats: a source printed or written to
// output. The bank must be UTF-8 that code page 437 holds; with `ascii` the typographic
// characters of word processors are made plain first.
int ImportAikenCommand(const std::filesystem::path& bank,
                       const std::optional<std::filesystem::path>& output, bool ascii,
                       const CommandStreams& streams);
int ImportGiftCommand(const std::filesystem::path& bank,
                      const std::optional<std::filesystem::path>& output, bool ascii,
                      const CommandStreams& streams);

// Writes the HTML report of results files and directories to output (replaced only once the
// page is whole), or prints it. 1 when a file could not be read or held a damaged record (the
// page is still written) or the page could not be written.
int ReportCommand(const std::vector<std::filesystem::path>& resultsFiles,
                  const std::optional<std::filesystem::path>& output,
                  const CommandStreams& streams);

}  // namespace ql
