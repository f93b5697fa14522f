#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "authoring/test_image.hpp"

namespace ql {

// The TOML source of a test: every option spelled out, the colours by name, the texts as
// multi-line strings and the section blocks as the tables the source reader takes. Reading it
// back gives the same test; for a test the tool itself wrote, the same image.
std::string WriteTestSource(const TestImage& image);

// The number a numbered section line (customTexts, bandCommands, thresholds) starts with, in
// its first width columns with trailing blanks dropped; digits only, as quorlin writes them.
std::optional<int> SectionNumber(std::string_view line, std::size_t width);

}  // namespace ql
