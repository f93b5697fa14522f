#include "quorlin/quorlin_cli.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "gradebook/results_export.hpp"
#include "gradebook/results_stats.hpp"
#include "quorlin/command_output.hpp"
#include "quorlin/quorlin_commands.hpp"

namespace ql {

namespace {

int RunCommandLine(int argc, char** argv) {
  CLI::App app{"quorlin: makes, checks and converts the multiple-choice tests that qlplay plays."};
  app.name("quorlin");
  app.require_subcommand(1);
  app.set_version_flag("--version", "quorlin " QL_VERSION);
  // Every message of a wrong command line names the program, as Linux tools do.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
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
      "  quorlin stats MATH.QLD");

  const CommandStreams streams{std::cout, std::cerr};
  std::string input;
  std::string output;
  int status = 0;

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
  build->callback([&] {
    status = BuildCommand(input, output.empty() ? std::nullopt : std::optional(output), streams);
  });

  CLI::App* check =
      app.add_subcommand("check", "Report every limit a test source or .QLT file breaks.");
  check->add_option("FILE", input, "a test source (.toml) or a test file (.QLT)")->required();
  check->footer(
      "Findings are printed as FILE:LINE:COLUMN: error: ... (or warning:).\n"
      "The exit code is 1 when there is an error, 0 otherwise.\n\n"
      "Examples:\n"
      "  quorlin check MATH.toml\n"
      "  quorlin check MATH.QLT");
  check->callback([&] { status = CheckCommand(input, streams); });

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
  const auto addImport = [&](const char* name, const char* summary, const char* bankHelp,
                             const char* footer, auto command) {
    CLI::App* bank = app.add_subcommand(name, summary);
    bank->add_option("BANK", input, bankHelp)->required();
    bank->add_option("-o,--output", output, "the source to write (default: print it)");
    bank->add_flag("--ascii", ascii,
                   "replace curly quotes, dashes, ellipses and no-break spaces by plain ones");
    bank->footer(footer);
    bank->callback([&, command] {
      status =
          command(input, output.empty() ? std::nullopt : std::optional(output), ascii, streams);
    });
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

  CLI::App* results = app.add_subcommand(
      "results", "Print the records of a results file (.QLD) for a spreadsheet or gradebook.");
  bool asCsv = false;
  bool asJson = false;
  results->add_option("FILE", input, "the results file the player appends to, NAME.QLD")
      ->required();
  bool asLong = false;
  CLI::Option* csv = results->add_flag("--csv", asCsv, "CSV with a header line (the default)");
  CLI::Option* json =
      results->add_flag("--json", asJson, "a JSON array, one object per record")->excludes(csv);
  results
      ->add_flag("--long", asLong,
                 "CSV with one row per taker and question: question, letter chosen, result")
      ->excludes(json);
  results->footer(
      "One row per record: test title, file, created date, the three option lines, the\n"
      "details, attempted, incorrect, percentage, the incorrect answers with their letters\n"
      "and the correct ones. The detail columns carry the labels of the test beside the\n"
      "results file (Name, Class, ...), else detail_1 to detail_5. Records are found by\n"
      "their shape, so tests that replaced the player's texts read too. A damaged record is\n"
      "reported as FILE:LINE: error: ... and the others still come out; the exit code is\n"
      "then 1.\n\n"
      "Examples:\n"
      "  quorlin results CLASS.QLD > class.csv\n"
      "  quorlin results CLASS.QLD --long > answers.csv   # for item analysis\n"
      "  quorlin results WILLIA00.QLD --json");
  results->callback([&] {
    const ResultsFormat format = asJson   ? ResultsFormat::kJson
                                 : asLong ? ResultsFormat::kLong
                                          : ResultsFormat::kCsv;
    status = ResultsCommand(input, format, streams.out, streams.err);
  });

  CLI::App* stats = app.add_subcommand(
      "stats", "Summarise a results file: runs, scores in bands, the hardest questions.");
  stats->add_option("FILE", input, "the results file the player appends to, NAME.QLD")->required();
  stats->footer(
      "Per test in the file: the number of runs and the average score, the runs in each band\n"
      "of ten points, and every question with its share of wrong answers, hardest first,\n"
      "with the wrong letter chosen most. A question the taker quit before is counted apart\n"
      "as not reached. Damaged records are reported as by quorlin results.\n\n"
      "Examples:\n"
      "  quorlin stats CLASS.QLD\n"
      "  quorlin stats CLASS.QLD | less");
  stats->callback([&] { status = StatsCommand(input, streams.out, streams.err); });

  // Alone, the command explains itself rather than only saying a command is missing.
  if (argc < 2) {
    std::cout << app.help();
    return 2;
  }
  // A word that is no command is named, as git does, rather than taken for a missing one.
  if (const std::string_view first = argv[1]; !first.empty() && first.front() != '-') {
    bool known = false;
    for (const CLI::App* command : app.get_subcommands({}))
      known = known || command->get_name() == first;
    if (!known) {
      std::cerr << "quorlin: '" << first << "' is not a quorlin command. See 'quorlin --help'.\n";
      return 2;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return status;
}

}  // namespace

int RunQuorlin(int argc, char** argv) {
  const int status = RunCommandLine(argc, argv);
  // Whatever the command printed must have reached standard output, help and refusals too.
  return OutputWritten(std::cout, std::cerr) ? status : 1;
}

}  // namespace ql
