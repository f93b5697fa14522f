#include "companions/companion_files.hpp"

#include <cstdint>
#include <optional>

#include "platform/file_reader.hpp"
#include "platform/file_system.hpp"
#include "platform/host_names.hpp"

namespace ql {
namespace {

constexpr char kEndOfFile = 26;
constexpr std::size_t kTabWidth = 8;

void AppendExpandingTabs(std::string& line, char c) {
  if (c == '\t')
    line.append(kTabWidth - line.size() % kTabWidth, ' ');
  else
    line += c;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text, TextBytes bytes) {
  // The mark DOS editors put after the text; one inside a file is a character of it, kept so
  // that the notes pad's save loses nothing.
  while (text.ends_with(kEndOfFile))
    text.remove_suffix(1);
  // Text that is UTF-8 throughout is read as a name given in UTF-8 is: in code page 437, a
  // character the code page lacks as '?'; any other text is code page 437 already.
  std::optional<std::string> converted;
  if (bytes == TextBytes::kUtf8OrCp437)
    converted = ArgumentNameToCp437(text, HostCharset::kUtf8);
  if (converted)
    text = *converted;
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has started and not ended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r')
        ++i;
      lines.push_back(std::move(line));
      line.clear();
      open = false;
    } else {
      AppendExpandingTabs(line, c);
      open = true;
    }
  }
  if (open)
    lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> ReadTextLines(std::string_view hostName, TextBytes bytes) {
  FileReader reader(HostName{hostName});
  std::string text;
  std::uint8_t buffer[8192];
  // Read to the end rather than trusting the size: a pipe or a growing file has none to trust.
  for (;;) {
    const std::size_t got = reader.ReadSome(buffer);
    if (got == 0)
      break;
    if (text.size() + got > kMaxTextFileBytes)
      throw RunTimeError(kFileTooLargeCode);
    text.append(reinterpret_cast<const char*>(buffer), got);
  }
  return SplitTextLines(text, bytes);
}

void WriteTextLines(std::string_view hostName, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  ReplaceHostFile(HostPath(HostName{hostName}), text);
}

std::string FileProblemText(std::string_view shownName, int code, bool writing) {
  const std::string name(shownName);
  const std::string what = writing ? "cannot be written" : "cannot be read";
  switch (code) {
    case 2:
      return "The file " + name + " was not found.";
    case 3:
      return "The directory of " + name + " was not found.";
    case 5:
      return "The file " + name + " " + what + ": access denied.";
    case kFileTooLargeCode:
      return "The file " + name + " is too large to open.";
    case 101:
      return "The file " + name + " " + what + ": the disk is full.";
    case 150:
      return "The file " + name + " " + what + ": the disk is read-only.";
    default:
      return "The file " + name + " " + what + " (error " + std::to_string(code) + ").";
  }
}

}  // namespace ql
