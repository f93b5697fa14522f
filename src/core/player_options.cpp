#include "core/player_options.hpp"

#include <utility>

#include "platform/mode_variables.hpp"

namespace ql {

namespace {

constexpr int kUsageError = 2;
constexpr std::string_view kUsage =
    "Usage: qlplay [-C DIR] [--restricted] [--accessible] [--] [TEST]";

// Laid out as GNU tools lay out --help: the descriptions in one column, no line over 79.
constexpr std::string_view kHelpBody =
    "Take a multiple-choice test (TEST.QLT) at the terminal.\n"
    "\n"
    "  -C, --directory=DIR  work in DIR as if started there: the test, its results\n"
    "                       and grade files, the browser (the shell stays where it\n"
    "                       is)\n"
    "      --restricted     run no program the test names, and write results and\n"
    "                       grade files only in the current directory (also\n"
    "                       QLPLAY_RESTRICTED=1)\n"
    "      --accessible     read the screens out as lines of text, for a screen\n"
    "                       reader or a braille display; Ctrl-R says the screen\n"
    "                       again (also QLPLAY_ACCESSIBLE=1)\n"
    "  -h, --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "  TEST                 the test: TEST.QLT in the current directory (without\n"
    "                       it, the player asks); put -- before a name that starts\n"
    "                       with -\n"
    "\n"
    "Examples:\n"
    "  qlplay MATH                  # plays MATH.QLT\n"
    "  qlplay -C ~/tests MATH       # plays ~/tests/MATH.QLT, results in ~/tests\n"
    "  qlplay --restricted MATH     # a test from an unknown author\n"
    "  qlplay --accessible MATH     # with a screen reader\n"
    "See qlplay(1).\n";

PlayerCommandLine Answer(std::string out) {
  PlayerCommandLine result;
  result.out = std::move(out);
  return result;
}

PlayerCommandLine Refuse(std::string_view complaint) {
  PlayerCommandLine result;
  result.err = "qlplay: " + std::string(complaint) + "\n" + std::string(kUsage) +
               "\nRun 'qlplay --help' for more information.\n";
  result.exitCode = kUsageError;
  return result;
}

PlayerCommandLine Help() {
  return Answer(std::string(kUsage) + "\n" + std::string(kHelpBody));
}

PlayerCommandLine Version() {
  return Answer("qlplay " QL_VERSION "\n");
}

}  // namespace

PlayerCommandLine ReadPlayerCommandLine(const std::vector<std::string>& arguments,
                                        const char* restrictedVariable,
                                        const char* accessibleVariable) {
  PlayerOptions options;
  bool haveTestName = false;
  bool optionsEnded = false;
  // In order of appearance: the first help, version or refused option ends the reading, as a
  // getopt loop that acts on each option as it comes does.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string_view word = argument;
    const bool lastArgument = i + 1 == arguments.size();
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      // Words after the test name are ignored, as they always were.
      if (!haveTestName)
        options.testName = argument;
      haveTestName = true;
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word.starts_with("--")) {
      // Whole names only: a prefix of an option is not taken for it.
      const std::size_t equals = word.find('=');
      const std::string_view name = word.substr(0, equals);
      if (name == "--directory") {
        // Its value after "=" or as the next argument, as getopt takes a required one.
        if (equals != std::string_view::npos) {
          options.directories.emplace_back(word.substr(equals + 1));
        } else if (lastArgument) {
          return Refuse("option '--directory' requires an argument");
        } else {
          options.directories.push_back(arguments[++i]);
        }
        continue;
      }
      const bool known = name == "--restricted" || name == "--accessible" || name == "--help" ||
                         name == "--version";
      if (known && name.size() != word.size())
        return Refuse("option '" + std::string(name) + "' doesn't allow an argument");
      if (!known)
        return Refuse("unrecognized option '" + argument + "'");
      if (name == "--help")
        return Help();
      if (name == "--version")
        return Version();
      if (name == "--accessible")
        options.accessible = true;
      else
        options.restricted = true;
    } else {
      // Short options as getopt reads them: -h ends the reading as soon as it comes; -C takes
      // the rest of its word (-Ctests) or else the next argument as its directory.
      if (word[1] == 'h')
        return Help();
      if (word[1] != 'C')
        return Refuse("invalid option -- '" + std::string(1, word[1]) + "'");
      if (word.size() > 2) {
        options.directories.emplace_back(word.substr(2));
      } else if (lastArgument) {
        return Refuse("option requires an argument -- 'C'");
      } else {
        options.directories.push_back(arguments[++i]);
      }
    }
  }
  options.restricted = options.restricted || ModeVariableTurnsOn(restrictedVariable);
  options.accessible = options.accessible || ModeVariableTurnsOn(accessibleVariable);
  PlayerCommandLine result;
  result.options = options;
  return result;
}

}  // namespace ql
