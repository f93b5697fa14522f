#include "authoring/toml_text.hpp"

#include <cstdio>

namespace ql {
namespace {

// Escapes what a basic string cannot hold as it is. Inside a multi-line string a quote is
// escaped only where it would start a run of quotes, so that ordinary quotes stay readable.
void AppendEscaped(std::string& out, std::string_view text, bool multiLine) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      const bool startsRun = i + 1 == text.size() || text[i + 1] == '"';
      out += !multiLine || startsRun ? "\\\"" : "\"";
    } else if (c == '\n' && !multiLine) {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", u);
      out += buffer;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string TomlQuote(std::string_view utf8) {
  std::string out = "\"";
  AppendEscaped(out, utf8, false);
  out += '"';
  return out;
}

std::string TomlText(const std::vector<std::string>& utf8Lines) {
  if (utf8Lines.empty()) {
    return "\"\"";
  }
  std::string out = "\"\"\"\n";
  for (const std::string& line : utf8Lines) {
    AppendEscaped(out, line, true);
    out += '\n';
  }
  out += "\"\"\"";
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace ql
