#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// A DOS packed creation stamp, as the test header stores it.
struct DosStamp {
  std::uint16_t date = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
  std::uint16_t time = 0;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
};

// The stamp of a calendar moment whose year lies in 1980 to 2107; the seconds are kept in
// steps of two.
DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second);

// The stamp of a moment given as seconds since 1970 (SOURCE_DATE_EPOCH style: read as UTC,
// so the same number gives the same bytes everywhere). Before 1980 gives 1980-01-01 00:00:00.
DosStamp DosStampFromEpoch(std::int64_t seconds);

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
