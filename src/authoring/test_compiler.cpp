#include "authoring/test_compiler.hpp"

#include "authoring/test_check.hpp"
#include "authoring/test_writer.hpp"

namespace ql {

std::optional<TestImage> CheckTestSource(std::string_view text, std::string_view fileName,
                                         DosStamp created, Diagnostics& findings) {
  TestSource source = ReadTestSource(text, fileName, created, findings);
  if (findings.HasErrors()) {
    return std::nullopt;
  }
  CheckTestImage(source.image, source.map, findings);
  if (findings.HasErrors()) {
    return std::nullopt;
  }
  return std::move(source.image);
}

std::optional<std::string> CompileTestSource(std::string_view text, std::string_view fileName,
                                             DosStamp created, Diagnostics& findings) {
  const std::optional<TestImage> image = CheckTestSource(text, fileName, created, findings);
  if (!image) {
    return std::nullopt;
  }
  try {
    return WriteTestFile(*image);
  } catch (const TestWriteError& error) {
    // The checks above keep every image within the writer's limits; this is the last guard.
    findings.Error({}, error.what());
    return std::nullopt;
  }
}

}  // namespace ql
