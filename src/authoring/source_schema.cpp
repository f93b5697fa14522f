/*
 * Looks up the names a test source uses: the section key of an option, the number of a colour or
 * screen text, and the width of a screen text. The lookups keep no state and answer an unknown
 * name with nullopt, which the caller has to handle. Colour names are compared in folded form,
 * screen text names exactly.
 */
#include "authoring/source_schema.hpp"

#include <string>

namespace ql {

std::optional<std::string_view> OptionSection(TestOption option) {
  switch (option) {
    case TestOption::ShowTestInfo:
      return "info_text";
    case TestOption::HelpTopics:
      return "help_topics";
    case TestOption::StartCommands:
      return "start_commands";
    case TestOption::UtilitiesMenu:
      return "utilities";
    case TestOption::CustomDetails:
      return "detail_labels";
    case TestOption::CustomTexts:
      return "custom_texts";
    case TestOption::ResultsTrailer:
      return "results_trailer";
    default:
      return std::nullopt;
  }
}

namespace {

std::string Folded(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-') {
      continue;
    }
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // Runs on the folded text, so "Light Gray" and "LIGHT_GRAY" both end as "lightgrey".
  if (const auto gray = out.find("gray"); gray != std::string::npos) {
    out.replace(gray, 4, "grey");
  }
  return out;
}

}  // namespace

std::optional<std::uint8_t> ColourNumber(std::string_view name) {
  const std::string wanted = Folded(name);
  for (std::size_t i = 0; i < kColourNames.size(); ++i) {
    // The table's names are folded too, since "light grey" holds a blank that the wanted name has
    // lost.
    if (Folded(kColourNames[i]) == wanted) {
      return static_cast<std::uint8_t>(i);
    }
  }
  return std::nullopt;
}

std::optional<int> ScreenTextNumber(std::string_view name) {
  for (std::size_t i = 0; i < kScreenTextNames.size(); ++i) {
    if (kScreenTextNames[i] == name) {
      return static_cast<int>(i + 1);
    }
  }
  return std::nullopt;
}

std::size_t ScreenTextWidth(int id) {
  return DefaultScreenTexts().Width(id);
}

}  // namespace ql
