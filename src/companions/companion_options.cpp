/*
 * Reads a companion's arguments from left to right into options, or into a text and an exit code.
 * The first request for help or the version, or the first refused option, ends the reading at once
 * through Help, Answer or Refuse, which leave the options unset. A missing FILE and the
 * accessibility variable are looked at only after the last argument.
 */
#include "companions/companion_options.hpp"

#include "platform/mode_variables.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

constexpr int kUsageError = 2;

std::string Usage(const CompanionInfo& info) {
  return "Usage: " + std::string(info.name) + " [--accessible]" +
         (info.takesFile ? " [--] FILE" : "");
}

CompanionCommandLine Answer(std::string out) {
  CompanionCommandLine result;
  result.out = std::move(out);
  return result;
}

CompanionCommandLine Refuse(const CompanionInfo& info, std::string_view complaint) {
  CompanionCommandLine result;
  result.err = std::string(info.name) + ": " + std::string(complaint) + "\n" + Usage(info) +
               "\nRun '" + std::string(info.name) + " --help' for more information.\n";
  result.exitCode = kUsageError;
  return result;
}

// Laid out as the player's --help: the descriptions in one column, no line over 79.
CompanionCommandLine Help(const CompanionInfo& info) {
  std::string text = Usage(info) + "\n" + std::string(info.purpose) + "\n\n";
  text += "      --accessible  read the screen out as lines of text, for a screen reader\n";
  text += "                    or a braille display; Ctrl-R says the screen again (also\n";
  text += "                    QLPLAY_ACCESSIBLE=1)\n";
  text += "  -h, --help        display this help and exit\n";
  text += "      --version     output version information and exit\n";
  if (info.takesFile)
    text += "\n  FILE              " + std::string(info.fileHelp) + "\n";
  text += "\nA companion program of qlplay: a test starts it with #U" + UpperCase(info.name) +
          (info.takesFile ? " FILE" : "") + ".\n";
  return Answer(std::move(text));
}

}  // namespace

CompanionCommandLine ReadCompanionCommandLine(const CompanionInfo& info,
                                              const std::vector<std::string>& arguments,
                                              const char* accessibleVariable) {
  CompanionOptions options;
  bool haveFile = false;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    const std::string_view word = argument;
    // Tested before the plain words, since it has no leading dash and would be taken for FILE.
    // After "--" it is an ordinary word and can name a file.
    if (!optionsEnded && UpperCase(word) == "/ZQ") {
      options.fromPlayer = true;
    } else if (optionsEnded || word.size() < 2 || word[0] != '-') {
      // haveFile is kept apart from the text because an empty argument counts as FILE too, and a
      // later word must not replace it. A lone "-" also lands here.
      if (!haveFile)
        options.file = argument;
      haveFile = true;
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "-h") {
      return Help(info);
    } else if (word == "--version") {
      return Answer(std::string(info.name) + " " QL_VERSION "\n");
    } else if (word == "--accessible") {
      options.accessible = true;
    } else if (word.starts_with("--")) {
      // The bare names were matched above, so a known name here had an "=" after it: "--help=x"
      // gives "--help" and is refused for its argument.
      const std::string_view name = word.substr(0, word.find('='));
      if (name == "--help" || name == "--version" || name == "--accessible")
        return Refuse(info, "option '" + std::string(name) + "' doesn't allow an argument");
      return Refuse(info, "unrecognized option '" + argument + "'");
    } else if (word[1] == 'h') {
      return Help(info);
    } else {
      // Names just the first letter after the dash: "-xyz" complains of 'x'.
      return Refuse(info, "invalid option -- '" + std::string(1, word[1]) + "'");
    }
  }
  if (info.takesFile && !haveFile && !options.fromPlayer)
    return Refuse(info, "missing FILE");
  // The variable can turn the mode on but not undo --accessible.
  options.accessible = options.accessible || ModeVariableTurnsOn(accessibleVariable);
  CompanionCommandLine result;
  result.options = options;
  return result;
}

}  // namespace ql
