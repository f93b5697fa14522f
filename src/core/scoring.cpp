#include "core/scoring.hpp"

#include <chrono>

#include "core/run_context.hpp"
#include "platform/file_system.hpp"
#include "platform/host_names.hpp"
#include "platform/notices.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

std::uint32_t TimeOfDaySeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The longest file that can be an earlier grade: up to three digits and CR LF.
constexpr std::size_t kLongestGradeFile = 5;

// True for what a grade file holds: a band number of one to three digits, perhaps with its
// line end.
bool LooksLikeGrade(std::string_view text) {
  if (text.ends_with("\r\n"))
    text.remove_suffix(2);
  else if (text.ends_with('\n'))
    text.remove_suffix(1);
  return !text.empty() && text.size() <= 3 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Why the restricted mode does not write the grade file under this name, a file name in the
// current directory; empty when it may. A test from an author one does not know may make a
// new file or replace an earlier grade, and nothing else: not a results file (a class's
// records), not a test file (its own), not a hidden file (.bashrc, .profile), not any other
// file that is there.
std::string RestrictedRefusal(std::string_view file) {
  if (file.front() == '.')
    return "that is the name of a hidden file";
  const std::string extension = UpperCase(SplitPath(file).extension);
  if (extension == ".QLD")
    return "that is the name of a results file";
  if (extension == ".QLT")
    return "that is the name of a test file";
  const EntryAtName entry = LookAtName(file, kLongestGradeFile);
  if (entry.kind == EntryAtName::Kind::None ||
      (entry.kind == EntryAtName::Kind::RegularFile && entry.size <= kLongestGradeFile &&
       LooksLikeGrade(entry.head)))
    return {};
  return "a file of that name is there and holds no grade";
}

// The name under which the grade file that the test names is written: as the test gives it,
// or in the restricted mode the same file name in the current directory, so that a test cannot
// make the player write anywhere else, and only where that mode allows. Empty (nothing is
// written) when no file name is left or the name is refused; a refusal is said once the
// screen is gone.
std::string WrittenFileName(const RunContext& ctx, std::string_view name) {
  if (!ctx.restricted)
    return std::string(name);
  const PathParts parts = SplitPath(name);
  const std::string file = parts.base + parts.extension;
  std::string refusal = file.empty() || file == "." || file == ".." ? "the name holds no file name"
                                                                    : RestrictedRefusal(file);
  if (refusal.empty())
    return file;
  if (ctx.notices != nullptr)
    ctx.notices->Add("--restricted wrote no grade file \"" +
                     Cp437NameToHost(file.empty() ? name : std::string_view(file)) +
                     "\": " + refusal);
  return {};
}

}  // namespace

void BuildOrder(RunContext& ctx) {
  ShuffleRandom random(ctx.shuffleSeed.value_or(TimeOfDaySeed()));
  BuildOrder(ctx.order, ctx.QuestionsToTake, ctx.StartQuestion, ctx.test.TotalQuestions,
             ctx.test.flags.sequential, [&](int k) { return random.Pick(k); });
}

void MarkUnanswered(RunContext& ctx, int from) {
  MarkUnanswered(ctx.order, from, ctx.QuestionsToTake);
}

ScoreValues ScoreOf(const RunContext& ctx) {
  return ComputeScore(ctx.order, ctx.QuestionsToTake, CorrectAnswers(ctx.test));
}

int ComputeGradeBand(const RunContext& ctx, int percentage) {
  return ComputeGradeBand(percentage, ctx.test.header.hasThresholds == 1,
                          ctx.test.thresholds.Used());
}

ScoreValues ScoreRun(RunContext& ctx) {
  const ScoreValues score = ScoreOf(ctx);
  const std::string& named = ctx.test.header.gradeFileName;
  if (named.empty())
    return score;
  const std::string gradeFile = WrittenFileName(ctx, named);
  if (!gradeFile.empty())
    ReplaceFile(gradeFile, GradeFileText(ComputeGradeBand(ctx, score.percentage)));
  return score;
}

std::string GradeFileText(int band) {
  return IntToText(band) + "\r\n";
}

}  // namespace ql
