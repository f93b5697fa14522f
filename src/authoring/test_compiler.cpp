#include "authoring/test_compiler.hpp"

#include "authoring/test_check.hpp"
#include "authoring/test_writer.hpp"

namespace ql {

std::optional<TestSource> CheckTestSource(std::string_view text, std::string_view fileName,
                                          DosStamp created, Diagnostics& findings) {
  TestSource source = ReadTestSource(text, fileName, created, findings);
  if (!source.parsed) {
    return std::nullopt;
  }
  // The limits are checked even after the reader's errors, so that one run reports every fault
  // (the reader stands in harmless values for what it refused); the warnings wait until the
  // source reads, as they would mostly be about what the reader left out.
  const bool readCleanly = !findings.HasErrors();
  Diagnostics limits;
  CheckTestImage(source.image, source.map, limits);
  findings.AddNew(limits, readCleanly ? Severity::kWarning : Severity::kError);
  if (findings.HasErrors()) {
    return std::nullopt;
  }
  return source;
}

std::optional<std::string> CompileTestSource(std::string_view text, std::string_view fileName,
                                             DosStamp created, Diagnostics& findings) {
  const std::optional<TestSource> source = CheckTestSource(text, fileName, created, findings);
  if (!source) {
    return std::nullopt;
  }
  try {
    return WriteTestFile(source->image);
  } catch (const TestWriteError& error) {
    // The checks above keep every image within the writer's limits; this is the last guard.
    findings.Error({}, error.what());
    return std::nullopt;
  }
}

}  // namespace ql
