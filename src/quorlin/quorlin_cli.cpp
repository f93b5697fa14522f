/*
 * Turns argv into one call of a command function and one exit code. Each subcommand is declared
 * with options bound to shared local variables and with a callback; parsing fills the variables,
 * then runs the callback of the subcommand given, which puts the command's result in status. Two
 * checks on argv come between the declarations and the parse, so that a bare call and an unknown
 * word get messages of their own. Results go to standard output and complaints to standard error,
 * and at the end standard output is flushed, because the exit code depends on that too.
 */
#include "quorlin/quorlin_cli.hpp"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gradebook/results_export.hpp"
#include "gradebook/results_stats.hpp"
#include "input/prompts.hpp"
#include "quorlin/command_output.hpp"
#include "quorlin/quorlin_commands.hpp"

namespace ql {

namespace {

// Where the player on this machine takes the programs of a test's command lines from:
// QLPLAY_PROGRAMS, else the directory of the qlplay installed beside quorlin (bin/qlplay links
// to the program directory), as the player itself works it out. Empty when neither is known.
std::string PlayerDirectoryOnThisMachine() {
  // Both filesystem calls report failure through ec instead of throwing, so a machine without
  // /proc or without a qlplay beside quorlin just leaves player empty.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string player;
  if (!ec) {
    // canonical follows links to the end and fails when the name does not exist. With quorlin at
    // /usr/bin/quorlin it looks for /usr/bin/qlplay; if that links to /opt/ql/qlplay, the latter
    // path is what ProgramDirectoryOf gets.
    const std::filesystem::path real =
        std::filesystem::canonical(self.parent_path() / "qlplay", ec);
    if (!ec)
      player = ProgramDirectoryOf(real.string());
  }
  // getenv gives null for an unset variable and player may be empty, so ProgramDirectoryFor is
  // handed either case as it is.
  return ProgramDirectoryFor(std::getenv("QLPLAY_PROGRAMS"), player);
}

// The callbacks and options hold references to this function's locals, so declaring and parsing
// have to stay in the same scope. Returns the command's own status, 0 after help or version, and 2
// when the command line is refused or empty.
int RunCommandLine(int argc, char** argv) {
  CLI::App app{"quorlin: makes, checks and converts the multiple-choice tests that qlplay plays."};
  app.name("quorlin");
  // Exactly one subcommand per run. The commands can therefore share input, output, ascii and
  // resultsFiles: no two of them fill the same variable in one run.
  app.require_subcommand(1);
  // The version is joined to the name by literal concatenation, so QL_VERSION must be defined as a
  // quoted string.
  app.set_version_flag("--version", "quorlin " QL_VERSION);
  // Every message of a wrong command line names the program, as Linux tools do.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    // Used by app.exit below for real errors only; help and version are printed without it.
    return "quorlin: " + std::string(e.what()) + "\nRun 'quorlin --help' for more information.\n";
  });
  app.footer(
      "Run 'quorlin COMMAND --help' for one command, or see quorlin(1).\n\n"
      "Examples:\n"
      "  quorlin build MATH.toml           # writes MATH.QLT next to it\n"
      "  quorlin check MATH.toml\n"
      "  quorlin dump MATH.QLT > MATH.toml\n"
      "  quorlin import-aiken BANK.txt -o MATH.toml\n"
      "  quorlin import-gift BANK.gift -o MATH.toml\n"
      "  quorlin results MATH.QLD > class.csv\n"
      "  quorlin stats MATH.QLD\n"
      "  quorlin report *.QLD -o report.html");

  // Keeping results and complaints on separate streams lets "quorlin dump MATH.QLT > MATH.toml"
  // put nothing but the source in the file.
  const CommandStreams streams{std::cout, std::cerr};
  std::string input;
  std::string output;
  // The -o of a command as the commands take it: nothing when it was not given.
  const auto outputGiven = [&]() -> std::optional<std::filesystem::path> {
    // An empty string stands for "not given", so -o with an empty name counts as no -o. This must
    // be called from a callback, after parsing; while the commands are being declared, output is
    // still empty.
    return output.empty() ? std::nullopt : std::optional<std::filesystem::path>(output);
  };
  // Set by the chosen command's callback while app.parse runs, and read only after parse returns.
  int status = 0;

  // The app owns every subcommand; the pointers kept here are only for declaring options and stay
  // valid as long as app does.
  CLI::App* build =
      app.add_subcommand("build", "Compile a test source (TOML) into a .QLT test file.");
  build->add_option("SOURCE", input, "the test source, NAME.toml")->required();
  build->add_option("-o,--output", output,
                    "the test file to write (default: the source's name with .QLT)");
  build->footer(
      "A source with errors is refused: nothing is written and the exit code is 1.\n"
      "The created date defaults to now, or to SOURCE_DATE_EPOCH when that is set.\n\n"
      "Examples:\n"
      "  quorlin build MATH.toml\n"
      "  quorlin build MATH.toml -o /srv/tests/MATH.QLT\n"
      "  SOURCE_DATE_EPOCH=0 quorlin build MATH.toml   # reproducible bytes");
  // Without -o the target is the source path with its extension replaced: tests/MATH.toml becomes
  // tests/MATH.QLT, in the source's directory and not the current one.
  build->callback([&] { status = BuildCommand(input, outputGiven(), streams); });

  CLI::App* check =
      app.add_subcommand("check", "Report every limit a test source or .QLT file breaks.");
  check->add_option("FILE", input, "a test source (.toml) or a test file (.QLT)")->required();
  check->footer(
      "Findings are printed as FILE:LINE:COLUMN: error: ... (or warning:).\n"
      "The exit code is 1 when there is an error, 0 otherwise.\n\n"
      "Examples:\n"
      "  quorlin check MATH.toml\n"
      "  quorlin check MATH.QLT");
  // The player's directory is looked up inside the callback, so the other commands never touch
  // /proc or the environment for it.
  check->callback([&] { status = CheckCommand(input, streams, PlayerDirectoryOnThisMachine()); });

  CLI::App* dump = app.add_subcommand("dump", "Print the test source of a .QLT test file.");
  dump->add_option("FILE", input, "the test file, NAME.QLT")->required();
  dump->footer(
      "Building the printed source gives the same test; for a file that quorlin built,\n"
      "the very same bytes.\n\n"
      "Examples:\n"
      "  quorlin dump MATH.QLT > MATH.toml\n"
      "  quorlin dump MATH.QLT | less");
  dump->callback([&] { status = DumpCommand(input, streams); });

  // The imports of question banks differ only in their format.
  bool ascii = false;
  // Declares one import command. The command parameter is generic: whatever is passed must be
  // callable with the bank, the optional output, the ascii flag and the streams, and return an
  // exit code.
  const auto addImport = [&](const char* name, const char* summary, const char* bankHelp,
                             const char* footer, auto command) {
    CLI::App* bank = app.add_subcommand(name, summary);
    bank->add_option("BANK", input, bankHelp)->required();
    bank->add_option("-o,--output", output, "the source to write (default: print it)");
    bank->add_flag("--ascii", ascii,
                   "replace curly quotes, dashes, ellipses and no-break spaces by plain ones");
    bank->footer(footer);
    // command is captured by copy because it is a parameter of addImport, which has returned long
    // before the parse runs this callback; the rest are locals of the enclosing function and may
    // be captured by reference.
    bank->callback([&, command] { status = command(input, outputGiven(), ascii, streams); });
  };
  addImport(
      "import-aiken", "Turn an Aiken question bank into a test source.",
      "the question bank, in the Aiken format (BANK.txt)",
      "The Aiken format, as learning platforms export it:\n"
      "  What is the capital of France?\n"
      "  A. Berlin\n"
      "  B. Paris\n"
      "  ANSWER: B\n"
      "(a blank line between questions; choices A. to F. or A) to F)).\n"
      "The bank must be UTF-8 in characters the DOS screen shows; a Latin-1 file or a curly\n"
      "quote is reported as BANK:LINE:COLUMN, and --ascii makes typographic characters plain.\n\n"
      "Examples:\n"
      "  quorlin import-aiken BANK.txt -o GEOGRAPHY.toml\n"
      "  quorlin import-aiken BANK.txt --ascii > GEOGRAPHY.toml",
      ImportAikenCommand);
  addImport("import-gift", "Turn the multiple-choice questions of a GIFT bank into a test source.",
            "the question bank, in the GIFT format (BANK.gift or .txt)",
            "The GIFT format, as learning platforms export it:\n"
            "  // a comment\n"
            "  ::Q1:: What is the capital of France? {\n"
            "    =Paris #Right, since 987.\n"
            "    ~Berlin\n"
            "    ~Madrid\n"
            "    ####Paris is also its largest city.\n"
            "  }\n"
            "(a blank line between questions). The general feedback (####), else the right\n"
            "answer's feedback (#), becomes the explanation. Other kinds of question (true/false,\n"
            "short answer, matching, numerical, essay, several right answers) are reported as\n"
            "BANK:LINE: warning: ... skipped, and left out.\n\n"
            "Examples:\n"
            "  quorlin import-gift BANK.gift -o GEOGRAPHY.toml\n"
            "  quorlin import-gift moodle-export.txt --ascii > GEOGRAPHY.toml",
            ImportGiftCommand);

  // The commands that read results back take any number of files and directories.
  std::vector<std::string> resultsFiles;
  // Converts when called, not when declared, since resultsFiles is filled by the parse. The order
  // of the command line is kept.
  const auto filesOf = [&] {
    return std::vector<std::filesystem::path>(resultsFiles.begin(), resultsFiles.end());
  };
  const char* const filesHelp =
      "results files the player appends to (NAME.QLD), or directories read for their .QLD files";
  const char* const filesFooter =
      "Several files and directories are read as one class, one after the other; a directory\n"
      "is read for its .QLD files in name order. A copy of a file read before (the same name\n"
      "and bytes: the same folder copied in twice) is read once, with a note.";

  CLI::App* results = app.add_subcommand(
      "results", "Print the records of results files (.QLD) for a spreadsheet or gradebook.");
  bool asCsv = false;
  bool asJson = false;
  // Bound to a vector, the option takes one or more values, so a shell pattern such as *.QLD that
  // expands to many names still fits.
  results->add_option("FILE", resultsFiles, filesHelp)->required();
  bool asLong = false;
  CLI::Option* csv = results->add_flag("--csv", asCsv, "CSV with a header line (the default)");
  // excludes works both ways: --json with --csv is refused in either order, and so is --json with
  // --long below. --csv with --long is allowed, as both are CSV.
  CLI::Option* json =
      results->add_flag("--json", asJson, "a JSON array, one object per record")->excludes(csv);
  results
      ->add_flag("--long", asLong,
                 "CSV with one row per taker and question: question, letter chosen, result")
      ->excludes(json);
  // The text has to begin as a std::string, because + cannot join a literal to the pointer
  // filesFooter.
  results->footer(
      std::string("One row per record: test title, file, created date, the three option lines, "
                  "the\ndetails, attempted, incorrect, percentage, the incorrect answers with "
                  "their letters,\nthe correct ones, and the results file it came from. The "
                  "detail columns carry the\nlabels of the test beside the results file (Name, "
                  "Class, ...), else detail_1 to\ndetail_5. Records are found by their shape, so "
                  "tests that replaced the player's texts\nread too. A damaged record is "
                  "reported as FILE:LINE: error: ... and the others still\ncome out; the exit "
                  "code is then 1.\n") +
      filesFooter +
      "\n\nExamples:\n"
      "  quorlin results CLASS.QLD > class.csv\n"
      "  quorlin results room4/*.QLD room5/ > term.csv   # a class's files together\n"
      "  quorlin results CLASS.QLD --long > answers.csv   # for item analysis\n"
      "  quorlin results WILLIA00.QLD --json");
  results->callback([&] {
    // No flag gives kCsv, and --csv --long gives kLong. asJson and asLong cannot both be true
    // here, so the order of the two tests decides nothing.
    const ResultsFormat format = asJson   ? ResultsFormat::kJson
                                 : asLong ? ResultsFormat::kLong
                                          : ResultsFormat::kCsv;
    status = ResultsCommand(filesOf(), format, streams.out, streams.err);
  });

  CLI::App* stats = app.add_subcommand(
      "stats", "Summarise results files: runs, scores in bands, how each question did.");
  stats->add_option("FILE", resultsFiles, filesHelp)->required();
  stats->footer(
      std::string(
          "Per test in the files: the number of runs and takers and the average score, the "
          "runs\nin each of the test's grade bands (or each band of ten points), and every "
          "question with\nits share of right answers, hardest first, its discrimination (the "
          "correlation of being\nright on it with the score on the rest of the test), the "
          "wrong letter chosen most and\nthe takers who quit before it. Damaged records are "
          "reported as by quorlin results.\n") +
      filesFooter +
      "\n\nExamples:\n"
      "  quorlin stats CLASS.QLD\n"
      "  quorlin stats room4/ room5/ | less");
  stats->callback([&] { status = StatsCommand(filesOf(), streams.out, streams.err); });

  CLI::App* report = app.add_subcommand(
      "report", "Make one HTML page of a class's results, with charts, to open in a browser.");
  report->add_option("FILE", resultsFiles, filesHelp)->required();
  report->add_option("-o,--output", output, "the page to write (default: print it)");
  report->footer(
      std::string(
          "Per test: runs, takers and the average score, a chart of the scores in the test's "
          "grade\nbands, each question's share of right answers as a bar with its first line "
          "and its\ndiscrimination, hardest first, and a table of the takers with their details "
          "and\nscores. The question texts and bands come from the test file beside the "
          "results; without\nit the report still comes, its questions by number. The page "
          "fetches nothing: open it\nin any web browser, from a USB stick too, and print it "
          "from there.\n") +
      filesFooter +
      "\n\nExamples:\n"
      "  quorlin report CLASS.QLD -o report.html\n"
      "  quorlin report room4/ room5/ -o term.html && xdg-open term.html");
  // The page is printed or written even when reading the results gave a nonzero status; that
  // status is still returned, unless writing the file fails, which gives 1.
  report->callback([&] { status = ReportCommand(filesOf(), outputGiven(), streams); });

  // Alone, the command explains itself rather than only saying a command is missing.
  if (argc < 2) {
    // This must come before argv[1] is looked at: with no arguments that pointer is null, and a
    // string_view cannot be made from it. The help is shown, yet the code is 2 because no command
    // was given.
    std::cout << app.help();
    return 2;
  }
  // A word that is no command is named, as git does, rather than taken for a missing one.
  if (const std::string_view first = argv[1]; !first.empty() && first.front() != '-') {
    // For "quorlin chek MATH.toml" the first word matches no command and is reported by name.
    // Words starting with "-", such as --help, and an empty word are left to the parser.
    bool known = false;
    // The empty filter asks for all declared subcommands; without an argument the call would list
    // only those already parsed, which is none yet. A command must be declared above this loop to
    // be recognised.
    for (const CLI::App* command : app.get_subcommands({}))
      known = known || command->get_name() == first;
    if (!known) {
      std::cerr << "quorlin: '" << first << "' is not a quorlin command. See 'quorlin --help'.\n";
      return 2;
    }
  }
  try {
    // The command itself runs inside this call. Only parse errors are caught here; an
    // out-of-memory exception from a command passes on to RunQuorlin.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version also arrive as a ParseError, with code 0. exit prints the text or the
    // message and returns the library's own code, such as 106 for a missing required argument;
    // every nonzero one becomes 2.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return status;
}

}  // namespace

// Runs the command line, then lets the flush of standard output have the last word: if it fails,
// the result is 1 even where the command gave 0 or 2.
int RunQuorlin(int argc, char** argv) {
  int status = 1;
  try {
    status = RunCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    // Whatever the command was holding is gone by now; the message itself needs no memory.
    std::cerr << "quorlin: out of memory\n";
    // Returns at once, without the final check of standard output, since the run has failed
    // already.
    return 1;
  } catch (const std::length_error&) {
    // A string or vector asked to grow past its maximum size throws length_error instead of
    // bad_alloc; both are reported alike.
    std::cerr << "quorlin: out of memory\n";
    return 1;
  }
  // Whatever the command printed must have reached standard output, help and refusals too.
  return OutputWritten(std::cout, std::cerr) ? status : 1;
}

}  // namespace ql
