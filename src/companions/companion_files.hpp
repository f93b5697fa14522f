#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// The text files the companion programs read and write. A FILE argument is the host's bytes
// and is looked up by the player's rule: separators and a drive mapped, and an entry that
// differs only in case used when the exact name does not exist. Failures throw RunTimeError
// with the DOS code, as the player's file helpers do.

// The most a companion reads of a file: far beyond any notes or slides, and a file named by
// mistake (a device, a disk image) is refused instead of filling memory.
inline constexpr std::size_t kMaxTextFileBytes = 1 << 20;
// Thrown (as RunTimeError) for a file over kMaxTextFileBytes.
inline constexpr int kFileTooLargeCode = 8;

// How the bytes of a file are read.
enum class TextBytes {
  kCp437,        // code page 437, as the player writes text (the notes pad's own files)
  kUtf8OrCp437,  // UTF-8 when the whole file is valid UTF-8, else code page 437
};

// The file's lines in code page 437: CR LF or LF ends a line, a DOS end-of-file mark (26) at the
// end is dropped, tabs become blanks to the next multiple of 8. Form feeds stay in the lines.
std::vector<std::string> ReadTextLines(std::string_view hostName, TextBytes bytes);
// The lines as a DOS text file (CR LF after each), replacing the file whole: a failed write
// leaves the old file, never part of the new one. A missing file is created.
void WriteTextLines(std::string_view hostName, const std::vector<std::string>& lines);

// The text lines of bytes already read, by the rules of ReadTextLines.
std::vector<std::string> SplitTextLines(std::string_view text, TextBytes bytes);

// The one-line message for a file that could not be read or written.
std::string FileProblemText(std::string_view shownName, int code, bool writing);

}  // namespace ql
