#include "quorlin/quorlin_commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <istream>
#include <string>

#include "authoring/command_list.hpp"
#include "authoring/source_writer.hpp"
#include "authoring/test_check.hpp"
#include "authoring/test_compiler.hpp"
#include "authoring/test_reader.hpp"
#include "authoring/written_files.hpp"
#include "core/test_format.hpp"
#include "core/test_records.hpp"
#include "errors/error_exit.hpp"
#include "errors/run_time_error.hpp"
#include "gradebook/html_report.hpp"
#include "imports/aiken_import.hpp"
#include "imports/bank_import.hpp"
#include "imports/gift_import.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "platform/input_file.hpp"
#include "platform/input_file_stream.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

// A path as a message shows it: a name may hold what a terminal would obey.
std::string Shown(const fs::path& path) {
  return PrintableText(path.string());
}

void SayCannotRead(const fs::path& path, const CommandStreams& streams) {
  streams.err << "quorlin: cannot read " << Shown(path);
  if (errno != 0) {
    streams.err << ": " << std::strerror(errno);
  }
  streams.err << "\n";
}

// The input file open for reading; nothing, with the reason said, when it cannot be. Opening
// never waits: a FIFO that no program writes to reads as empty.
std::optional<InputFile> OpenInput(const fs::path& path, const CommandStreams& streams) {
  int error = 0;
  std::optional<InputFile> file = InputFile::Open(path.string(), error);
  if (file && file->FileKind() == InputFile::Kind::kDirectory) {
    streams.err << "quorlin: cannot read " << Shown(path) << ": it is a directory\n";
    return std::nullopt;
  }
  if (!file) {
    errno = error;
    SayCannotRead(path, streams);
  }
  return file;
}

// A test source or a test file, read whole: no test comes near kMaxTestFileBytes, and reading
// on past it would only take the memory an endless device (/dev/zero) or pipe fills.
std::optional<std::string> ReadWholeFile(const fs::path& path, const CommandStreams& streams) {
  std::optional<InputFile> file = OpenInput(path, streams);
  if (!file)
    return std::nullopt;
  int error = 0;
  std::optional<std::string> bytes = file->ReadAll(kMaxTestFileBytes, error);
  if (!bytes && error == EFBIG) {
    streams.err << "quorlin: cannot read " << Shown(path) << ": it is larger than "
                << (kMaxTestFileBytes >> 20) << " MiB, which no test is\n";
  } else if (!bytes) {
    errno = error;
    SayCannotRead(path, streams);
  }
  return bytes;
}

// Writes under a temporary name beside the target and renames it over the target when
// complete: a failure leaves the old file, or none, never part of a new one.
bool WriteWholeFile(const fs::path& path, std::string_view bytes, const CommandStreams& streams) {
  std::error_code ec;
  if (const fs::path dir = path.parent_path(); !dir.empty() && !fs::is_directory(dir, ec)) {
    streams.err << "quorlin: cannot write " << Shown(path) << ": there is no directory "
                << Shown(dir) << "\n";
    return false;
  }
  try {
    ReplaceHostFile(path.string(), bytes);
    return true;
  } catch (const RunTimeError& error) {
    streams.err << "quorlin: cannot write " << Shown(path) << ": " << ErrorText(error.Code())
                << "\n";
    return false;
  }
}

// The created stamp of a source that gives none: SOURCE_DATE_EPOCH when set, so that builds
// are reproducible, else the local time now.
DosStamp DefaultStamp(const CommandStreams& streams) {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0') {
      return DosStampFromEpoch(seconds);
    }
    // A build meant to be reproducible that silently is not would go unnoticed.
    streams.err << "quorlin: warning: SOURCE_DATE_EPOCH=" << PrintableText(epoch)
                << " is not a number of seconds; the time now is used\n";
  }
  return DosStampFromLocalTime(std::time(nullptr));
}

// A test file by its signature; a file named as one (.QLT in any case) is taken for one too,
// so that a damaged test is reported as such instead of as a source that is no TOML.
bool IsTestFile(const fs::path& path, std::string_view bytes) {
  return UpperCase(path.extension().string()) == ".QLT" ||
         HasTestMagic({reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       std::min(bytes.size(), kTestMagic.size())});
}

// The test in a test file; nothing, with the reason in findings, when the player could not
// read it. What the player's tables would cut short is an error too.
std::optional<TestImage> ReadTestFile(std::string_view bytes, Diagnostics& findings) {
  std::vector<std::string> cuts;
  try {
    TestImage image = ReadTestImage(bytes, &cuts);
    for (const std::string& cut : cuts) {
      findings.Error({}, cut);
    }
    return image;
  } catch (const TestReadError& error) {
    findings.Error({}, error.what());
    return std::nullopt;
  }
}

// Reads a bank line by line, checks its characters, imports it and prints or writes the
// source it made, unless an error makes that worthless. The findings come out in the order of
// the bank.
int ImportBank(const BankReaderMaker& makeReader, const fs::path& bank,
               const std::optional<fs::path>& output, bool ascii, const CommandStreams& streams) {
  std::optional<InputFile> file = OpenInput(bank, streams);
  if (!file) {
    return 1;
  }
  InputFileBuffer buffer(*file);
  std::istream in(&buffer);
  Diagnostics findings;
  errno = 0;
  const std::optional<std::string> source =
      ImportBankLines(in, makeReader, ascii, bank.stem().string(), findings);
  if (!source) {
    SayCannotRead(bank, streams);
    return 1;
  }
  streams.err << findings.Format(bank.string());
  if (findings.HasErrors()) {
    streams.err << "quorlin: " << Shown(bank) << " not imported; nothing written\n";
    return 1;
  }
  if (!output) {
    streams.out << *source;
    return 0;
  }
  return WriteWholeFile(*output, *source, streams) ? 0 : 1;
}

}  // namespace

int BuildCommand(const fs::path& source, const std::optional<fs::path>& output,
                 const CommandStreams& streams) {
  const auto text = ReadWholeFile(source, streams);
  if (!text) {
    return 1;
  }
  Diagnostics findings;
  const std::optional<std::string> bytes =
      CompileTestSource(*text, source.string(), DefaultStamp(streams), findings);
  streams.err << findings.Format(source.string());
  if (!bytes) {
    streams.err << "quorlin: " << Shown(source) << " not built; nothing written\n";
    return 1;
  }
  const fs::path target = output ? *output : fs::path(source).replace_extension(".QLT");
  return WriteWholeFile(target, *bytes, streams) ? 0 : 1;
}

int CheckCommand(const fs::path& file, const CommandStreams& streams,
                 const std::string& playerDirectory) {
  const auto bytes = ReadWholeFile(file, streams);
  if (!bytes) {
    return 1;
  }
  Diagnostics findings;
  // After the findings, the files the test writes and every command it would have the player
  // obey, for whoever must trust it.
  Diagnostics notes;
  const auto noteWhatItDoes = [&](const TestImage& image, const SourceMap& map) {
    notes = WrittenFileNotes(image, map);
    notes.AddNew(CommandNotes(CommandsOfTest(image, map, playerDirectory)), Severity::kNote);
  };
  if (IsTestFile(file, *bytes)) {
    if (const std::optional<TestImage> image = ReadTestFile(*bytes, findings)) {
      CheckTestImage(*image, {}, findings);
      noteWhatItDoes(*image, {});
    }
  } else if (const std::optional<TestSource> source =
                 CheckTestSource(*bytes, file.string(), DefaultStamp(streams), findings)) {
    noteWhatItDoes(source->image, source->map);
  }
  streams.err << findings.Format(file.string()) << notes.Format(file.string());
  return findings.HasErrors() ? 1 : 0;
}

int DumpCommand(const fs::path& testFile, const CommandStreams& streams) {
  const auto bytes = ReadWholeFile(testFile, streams);
  if (!bytes) {
    return 1;
  }
  Diagnostics findings;
  const std::optional<TestImage> image = ReadTestFile(*bytes, findings);
  streams.err << findings.Format(testFile.string());
  if (!image) {
    return 1;
  }
  streams.out << WriteTestSource(*image);
  return 0;
}

int ImportAikenCommand(const fs::path& bank, const std::optional<fs::path>& output, bool ascii,
                       const CommandStreams& streams) {
  return ImportBank(MakeAikenReader, bank, output, ascii, streams);
}

int ImportGiftCommand(const fs::path& bank, const std::optional<fs::path>& output, bool ascii,
                      const CommandStreams& streams) {
  return ImportBank(MakeGiftReader, bank, output, ascii, streams);
}

int ReportCommand(const std::vector<std::filesystem::path>& resultsFiles,
                  const std::optional<std::filesystem::path>& output,
                  const CommandStreams& streams) {
  std::string page;
  const int status = ReportOfResultsFiles(resultsFiles, streams.err, page);
  if (!output) {
    streams.out << page;
    return status;
  }
  return WriteWholeFile(*output, page, streams) ? status : 1;
}

}  // namespace ql
