#pragma once

#include <optional>
#include <string_view>

#include "authoring/diagnostics.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// The test that a .QLT file holds, decoded with the player's own record decoders and
// decompressor. Every block that the file locates is read, whether or not its option is on,
// so that writing the image again gives the same file; the nibble table is left to the writer
// to choose again. What the player would stumble on is reported: a block or record past the
// end of the file (its run-time error 100), a block over 5000 bytes, counts over 250
// questions or 30 help topics. Nothing when the bytes are not a test file at all.
std::optional<TestImage> ReadTestImage(std::string_view bytes, Diagnostics& findings);

}  // namespace ql
