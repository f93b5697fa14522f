#include "core/player_options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace ql {

namespace {

constexpr int kUsageError = 2;
constexpr std::string_view kUsage = "Usage: qlplay [--restricted] [--] [TEST]";

}  // namespace

PlayerCommandLine ReadPlayerCommandLine(const std::vector<std::string>& arguments,
                                        const char* restrictedVariable) {
  PlayerCommandLine result;
  PlayerOptions options;
  std::vector<std::string> plain;

  CLI::App app{"qlplay: takes a multiple-choice test (NAME.QLT) at the terminal."};
  app.name("qlplay");
  app.set_version_flag("--version", "qlplay " QL_VERSION);
  app.add_flag("--restricted", options.restricted,
               "run no program the test names, and write results and grade files only in the "
               "current directory (also QLPLAY_RESTRICTED=1)");
  // Words after the test name are ignored, as they always were.
  app.add_option("TEST", plain,
                 "the test: TEST.QLT in the current directory (without it, the player asks); "
                 "put -- before a name that starts with -");
  app.footer(
      "Examples:\n"
      "  qlplay MATH                  # plays MATH.QLT\n"
      "  qlplay --restricted MATH     # a test from an unknown author\n"
      "See qlplay(1).");

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.out = app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.out = "qlplay " QL_VERSION "\n";
    return result;
  } catch (const CLI::ParseError& e) {
    result.err = "qlplay: " + std::string(e.what()) + "\n" + std::string(kUsage) +
                 "\nRun 'qlplay --help' for more information.\n";
    result.exitCode = kUsageError;
    return result;
  }
  if (!plain.empty())
    options.testName = plain.front();
  if (restrictedVariable != nullptr && std::string_view(restrictedVariable) != "" &&
      std::string_view(restrictedVariable) != "0")
    options.restricted = true;
  result.options = options;
  return result;
}

}  // namespace ql
