#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ql {

// The executable carries its seal in an ELF section of its own, ".qlseal": a marker and a
// SHA-256 digest of every byte the program loads and runs, that is the file contents of its
// loadable segments, with its ELF header and program headers. The build adds it (qlseal); the
// player checks it at start. What stripping removes or rewrites (symbols, debug information,
// the section headers and their place in the ELF header) is outside the digest, so a stripped
// copy keeps its seal while any change to its code or data is caught.
//
// The digest is a tree of one level, so that its pieces can be hashed side by side: the leaves
// are the headers (ELF header, then program headers) and each loadable segment cut into pieces
// of kSealPieceSize bytes (the last one of a segment shorter), in the order of the program
// headers; the root is the SHA-256 of the leaves' digests one after the other.
inline constexpr std::string_view kSealMarker = "QLSEAL03";
inline constexpr std::size_t kSealSize = 8 + 32;
inline constexpr std::string_view kSealSectionName = ".qlseal";
inline constexpr std::size_t kSealPieceSize = 64 * 1024;

// Reads the file and checks it; a file that cannot be read, is not an ELF file of this kind
// or has no seal is not intact.
bool FileIsIntact(const std::string& path);

// The running program's own file.
bool OwnExecutableIsIntact();

// Seals the file unless it already carries a valid seal: writes the digest into its seal
// section, adding the section when it has none. False on I/O failure or a file that is not an
// ELF executable.
bool SealFile(const std::string& path);

}  // namespace ql
