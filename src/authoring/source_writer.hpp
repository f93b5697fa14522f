#pragma once

#include <string>

#include "authoring/test_image.hpp"

namespace ql {

// The TOML source of a test: every option spelled out, the colours by name, the texts as
// multi-line strings and the section blocks as the tables the source reader takes. Reading it
// back gives the same test; for a test the tool itself wrote, the same image.
std::string WriteTestSource(const TestImage& image);

}  // namespace ql
