#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"
#include "platform/dos_time.hpp"

namespace ql {

struct TestSource {
  TestImage image;
  SourceMap map;
  // False when the text is not TOML at all; the image is then empty.
  bool parsed = true;
};

// Reads the TOML text of a test source into the test it describes. Malformed TOML, unknown
// keys, values of the wrong kind and characters that code page 437 lacks are reported in
// findings with their line and column; the limits of the test file are checked separately
// (CheckTestImage). `created` is used when the source gives no created date.
TestSource ReadTestSource(std::string_view text, std::string_view fileName, DosStamp created,
                          Diagnostics& findings);

}  // namespace ql
