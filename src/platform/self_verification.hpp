#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// The executable carries a trailer at its very end: a marker and the SHA-256 digest of every
// byte before the trailer. The build appends it (qlseal); the player checks it at start.
inline constexpr std::string_view kSealMarker = "QLSEAL01";
inline constexpr std::size_t kSealTrailerSize = 8 + 32;

std::vector<std::uint8_t> MakeSealTrailer(std::span<const std::uint8_t> image);

// True when the image ends with a trailer whose digest matches the bytes before it.
bool ImageIsIntact(std::span<const std::uint8_t> image);

// Reads the file and checks it; a file that cannot be read is not intact.
bool FileIsIntact(const std::string& path);

// The host path of the running program's own file; empty when it cannot be found.
std::string OwnExecutablePath();
// The running program's own file.
bool OwnExecutableIsIntact();

// Appends the trailer to the file unless it already carries a valid one. False on I/O failure.
bool SealFile(const std::string& path);

}  // namespace ql
