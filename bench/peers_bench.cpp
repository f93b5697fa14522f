// The player against its peers, measured side by side and printed as one table: start-up to
// the last byte of the first full frame and peak resident memory against dialog, both in the
// same pseudo-terminal at 80 x 25 with TERM=xterm-256color; decompression against zlib's raw
// inflate of the same text; idle CPU at a prompt and in a timed wait; bytes per step of the
// answer highlight against a step in dialog's menu. Runs alternate, start-ups are medians of
// 15 and decompressions the fastest of 15 batches, so a loaded machine shifts both sides alike.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/compress.hpp"
#include "authoring/test_writer.hpp"
#include "support/temp_directory.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

constexpr int kStartRuns = 15;
constexpr int kTimeoutMs = 20000;
constexpr int kQuietMs = 150;  // a frame is complete once the program has been quiet this long
constexpr const char* kDown = "\x1b[B";

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values)
    sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

std::string DialogPath() {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const fs::path path = fs::path(dir) / "dialog";
    if (fs::exists(path))
      return path.string();
  }
  return {};
}

std::unique_ptr<PtyTerminal> Start(const std::vector<std::string>& argv) {
  return std::make_unique<PtyTerminal>(argv, PtyTerminal::Options{});
}

// Sends key until text shows, for programs that drop keys typed while they play a tune.
bool SendUntil(PtyTerminal& term, const std::string& key, const std::string& text) {
  for (int tries = 0; tries < 40; ++tries) {
    term.Send(key);
    if (term.WaitForText(text, 500))
      return true;
  }
  return false;
}

// A program started under the pseudo-terminal once its first full frame, which shows text, is
// complete; nothing when the text never shows.
std::unique_ptr<PtyTerminal> StartToFrame(const std::vector<std::string>& argv,
                                          const std::string& text) {
  auto term = Start(argv);
  if (!term->WaitForText(text, kTimeoutMs))
    return nullptr;
  term->Pump(kTimeoutMs, kQuietMs);
  return term;
}

// Milliseconds from the start to the last byte of the first full frame, which shows text.
std::optional<double> StartUpMs(const std::vector<std::string>& argv, const std::string& text) {
  const auto term = StartToFrame(argv, text);
  if (!term)
    return std::nullopt;
  return static_cast<double>(term->LastOutputUs() - term->StartedUs()) / 1000.0;
}

struct Figures {
  double player = 0;
  double peer = 0;
  bool measured = false;
};

Figures StartUp(const std::string& player, const std::string& dialog) {
  std::vector<double> ours, theirs;
  for (int run = 0; run < kStartRuns; ++run) {
    if (const auto ms = StartUpMs({player}, "Enter name of TEST file."))
      ours.push_back(*ms);
    if (const auto ms = StartUpMs({dialog, "--msgbox", "Enter name of TEST file.", "8", "40"},
                                  "Enter name of TEST file."))
      theirs.push_back(*ms);
  }
  return {Median(ours), Median(theirs), !ours.empty() && !theirs.empty()};
}

// A program's peak resident memory, in KiB, and the bytes of each step of its highlight.
struct ProgramRun {
  std::optional<long> peakKb;
  std::vector<double> stepBytes;
};

// A whole run of the demo in a scratch directory: the details, all five questions (A every
// time), no retake, the results screen. The peak resident memory is read last at the results
// screen, the steps are those of the answer highlight on the first question.
ProgramRun RunTheDemo(const std::string& player, const fs::path& demo) {
  ProgramRun run;
  const testing_support::TempDirectory dir("ql_peers_bench");
  fs::copy_file(demo, "DEMO.QLT");
  {
    const auto term = Start({player, "DEMO"});
    long peak = 0;
    const auto note = [&] { peak = std::max(peak, term->PeakResidentKb().value_or(0)); };
    bool ok = term->WaitForText("Welcome to the demo test", kTimeoutMs) &&
              SendUntil(*term, "n", "Your name");
    term->Send("Ann\r");
    ok = ok && term->WaitForText("Your class", kTimeoutMs);
    term->Send("5B\r");
    ok = ok && term->WaitForText("Enter number of questions to take", kTimeoutMs);
    term->Send("5\r");
    ok = ok && term->WaitForText("1 / 5", kTimeoutMs);
    note();
    if (ok) {
      term->Pump(kTimeoutMs, kQuietMs);
      for (int step = 0; step < 8; ++step) {
        const std::size_t before = term->BytesReceived();
        term->Send(kDown);
        term->Pump(2000, kQuietMs);
        run.stepBytes.push_back(static_cast<double>(term->BytesReceived() - before));
      }
    }
    for (int q = 1; ok && q <= 5; ++q) {
      ok = SendUntil(*term, "a", "Attempted:  " + std::to_string(q));
      note();
      const std::string next = q < 5 ? std::to_string(q + 1) + " / 5" : "Press 1 to retake";
      ok = ok && SendUntil(*term, "n", next);
    }
    ok = ok && SendUntil(*term, "0", "Press any key to continue");
    note();
    if (ok) {
      term->Send("\r");
      ok = term->WaitExit(kTimeoutMs).has_value();
    }
    if (ok)
      run.peakKb = peak;
  }
  return run;
}

// dialog's menu of four, the highlight stepped eight times (by the items' tags: its arrow keys
// sent through the pseudo-terminal end it after the first), then left; its peak resident
// memory.
ProgramRun RunDialog(const std::string& dialog) {
  ProgramRun run;
  const auto term =
      StartToFrame({dialog, "--menu", "Which planet is closest to the Sun?", "15", "60", "4", "A",
                    "Venus", "B", "Mercury", "C", "Mars", "D", "Earth"},
                   "Mercury");
  if (!term)
    return run;
  for (int step = 0; step < 8; ++step) {
    const std::size_t before = term->BytesReceived();
    term->Send(std::string(1, "BCDA"[step % 4]));
    term->Pump(2000, kQuietMs);
    run.stepBytes.push_back(static_cast<double>(term->BytesReceived() - before));
  }
  run.peakKb = term->PeakResidentKb();
  term->Send("\r");
  term->WaitExit(kTimeoutMs);
  return run;
}

// CPU milliseconds a program spends over two seconds of waiting once its frame is up.
std::optional<double> IdleCpuMs(const std::vector<std::string>& argv, const std::string& text) {
  const auto term = StartToFrame(argv, text);
  if (!term)
    return std::nullopt;
  const double before = term->ChildCpuMs();
  term->Pump(2000);
  return term->ChildCpuMs() - before;
}

// CPU milliseconds over two seconds of a five-second pause that a test's start command asks
// for (before the test's first screen, so the start is over after the first second).
std::optional<double> TimedWaitCpuMs(const std::string& player) {
  const testing_support::TempDirectory dir("ql_peers_bench_wait");
  TestImage image;
  image.title = "A pause";
  for (TestOption option :
       {TestOption::AllQuestions, TestOption::SequentialOrder, TestOption::StartCommands})
    image.SetOption(option, true);
  image.startCommands = {"#D5"};
  QuestionImage question;
  question.text = {"Ready?", "", "  A. Yes", "  B. No"};
  question.choiceCount = 2;
  question.correctAnswer = 1;
  image.questions = {question};
  std::ofstream("PAUSE.QLT", std::ios::binary) << WriteTestFile(image);
  std::optional<double> cpuMs;
  {
    const auto term = Start({player, "PAUSE"});
    term->Pump(1000);
    const double before = term->ChildCpuMs();
    term->Pump(2000);
    if (before >= 0 && term->BytesReceived() > 0)
      cpuMs = term->ChildCpuMs() - before;
  }
  return cpuMs;
}

// The same text both ways: the demo test's own texts (the lines of its source that are
// neither keys, tables nor comments), joined and cut into lines of 81 characters.
BlockLines DemoTextLines(int count) {
  std::ifstream source(QL_DEMO_SOURCE_PATH);
  std::string all;
  for (std::string text; std::getline(source, text);) {
    const bool prose = !text.empty() && text[0] != '[' && text[0] != '#' &&
                       text.find('=') == std::string::npos &&
                       text.find("\"\"\"") == std::string::npos;
    if (prose)
      all += text + " ";
  }
  while (all.size() < 81u * static_cast<std::size_t>(count))
    all += all;
  BlockLines lines;
  for (int k = 0; k < count; ++k)
    lines.push_back(all.substr(81u * static_cast<std::size_t>(k), 81));
  return lines;
}

// Nanoseconds per call of f: the fastest of batches, each long enough to time (the least
// disturbed by whatever else the machine runs).
double NsPerCall(const std::function<void()>& f) {
  using Clock = std::chrono::steady_clock;
  int calls = 1;
  for (;;) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
      f();
    if (Clock::now() - start > std::chrono::milliseconds(5))
      break;
    calls *= 2;
  }
  std::vector<double> batches;
  for (int batch = 0; batch < 15; ++batch) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
      f();
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    batches.push_back(took.count() / calls);
  }
  return *std::min_element(batches.begin(), batches.end());
}

struct Decompression {
  int lines = 0;
  double oursNs = 0;
  double zlibNs = 0;
};

Decompression DecompressionOf(int lineCount) {
  const BlockLines lines = DemoTextLines(lineCount);
  CharacterCounts counts{};
  CountCharacters(lines, counts);
  const NibbleTable table = ChooseNibbleTable(counts);
  const std::string packed = CompressBlock(lines, table);
  const std::span data(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());

  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  std::vector<Bytef> deflated(compressBound(static_cast<uLong>(text.size())) + 64);
  z_stream out{};
  deflateInit2(&out, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  out.next_in = reinterpret_cast<Bytef*>(text.data());
  out.avail_in = static_cast<uInt>(text.size());
  out.next_out = deflated.data();
  out.avail_out = static_cast<uInt>(deflated.size());
  deflate(&out, Z_FINISH);
  deflated.resize(out.total_out);
  deflateEnd(&out);

  z_stream in{};
  inflateInit2(&in, -15);
  std::vector<Bytef> inflated(kTextLinesSize);
  TextLinesBuffer buffer{};
  std::uint16_t count = 0;
  const auto ours = [&] {
    buffer.fill(0);  // as the player's reader does before every block
    Decompress(buffer, count, data, table);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::DoNotOptimize(count);
  };
  const auto theirs = [&] {
    inflateReset(&in);
    in.next_in = deflated.data();
    in.avail_in = static_cast<uInt>(deflated.size());
    in.next_out = inflated.data();
    in.avail_out = static_cast<uInt>(inflated.size());
    inflate(&in, Z_FINISH);
    benchmark::DoNotOptimize(inflated.data());
  };
  std::vector<double> oursNs, zlibNs;
  for (int round = 0; round < 3; ++round) {
    oursNs.push_back(NsPerCall(ours));
    zlibNs.push_back(NsPerCall(theirs));
  }
  inflateEnd(&in);
  return {lineCount, Median(oursNs), Median(zlibNs)};
}

void Row(const std::string& measure, const std::string& player, const std::string& peer,
         const std::string& ratio, const std::string& goal, bool met) {
  std::printf("| %s | %s | %s | %s | %s | %s |\n", measure.c_str(), player.c_str(), peer.c_str(),
              ratio.c_str(), goal.c_str(), met ? "met" : "MISSED");
}

std::string Fixed(double value, int decimals, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
  return text;
}

}  // namespace
}  // namespace ql

// With arguments, only the rows whose measure contains one of them: "start-up", "memory",
// "decompressing", "CPU", "bytes".
int main(int argc, char** argv) {
  using namespace ql;
  const std::vector<std::string> only(argv + 1, argv + argc);
  const auto wanted = [&](const std::string& measure) {
    return only.empty() || std::any_of(only.begin(), only.end(), [&](const std::string& word) {
             return measure.find(word) != std::string::npos;
           });
  };
  const std::string player = QL_QLPLAY_PATH;
  const std::string dialog = DialogPath();
  if (dialog.empty()) {
    std::fprintf(stderr, "peers_bench: dialog is not installed (scripts/install-deps)\n");
    return 1;
  }
  std::printf("| measure | qlplay | peer | ratio | goal | |\n|---|---|---|---|---|---|\n");

  if (wanted("start-up")) {
    const Figures start = StartUp(player, dialog);
    Row("start-up to the last byte of the first full frame", Fixed(start.player, 2, "ms"),
        "`dialog --msgbox` " + Fixed(start.peer, 2, "ms"), Fixed(start.player / start.peer, 2, "x"),
        "at most 1.0x", start.measured && start.player <= start.peer);
  }

  ProgramRun demo;
  ProgramRun peer;
  if (wanted("memory") || wanted("bytes")) {
    peer = RunDialog(dialog);
    demo = RunTheDemo(player, QL_DEMO_PATH);
  }
  if (wanted("memory")) {
    const double ourMiB = static_cast<double>(demo.peakKb.value_or(0)) / 1024.0;
    const double peerMiB = static_cast<double>(peer.peakKb.value_or(0)) / 1024.0;
    Row("peak resident memory of a whole run (the demo)", Fixed(ourMiB, 1, "MiB"),
        "`dialog --menu` " + Fixed(peerMiB, 1, "MiB"), Fixed(ourMiB / peerMiB, 1, "x"),
        "at most 8 MiB", demo.peakKb && *demo.peakKb <= 8 * 1024);
  }

  for (const int lines : {1, 5, 25}) {
    const std::string measure = "decompressing " + std::to_string(lines) + " line" +
                                (lines > 1 ? "s" : "") + " of 81 characters";
    if (!wanted(measure))
      continue;
    const Decompression d = DecompressionOf(lines);
    Row(measure, Fixed(d.oursNs / 1000.0, 3, "µs"),
        "zlib raw inflate " + Fixed(d.zlibNs / 1000.0, 3, "µs"),
        Fixed(d.zlibNs / d.oursNs, 2, "x faster"), "at least 2x faster", d.zlibNs >= 2 * d.oursNs);
  }

  if (wanted("CPU")) {
    const auto promptCpu = IdleCpuMs({player}, "Enter name of TEST file.");
    const auto peerPromptCpu = IdleCpuMs({dialog, "--msgbox", "Waiting", "8", "40"}, "Waiting");
    Row("idle CPU over 2 s at a prompt", Fixed(promptCpu.value_or(-1), 0, "ms"),
        "`dialog --msgbox` " + Fixed(peerPromptCpu.value_or(-1), 0, "ms"), "-", "0 (kept)",
        promptCpu && *promptCpu == 0);
    const auto waitCpu = TimedWaitCpuMs(player);
    const auto peerWaitCpu = IdleCpuMs({dialog, "--pause", "Waiting", "10", "40", "5"}, "Waiting");
    Row("idle CPU over 2 s in a timed wait", Fixed(waitCpu.value_or(-1), 0, "ms"),
        "`dialog --pause` " + Fixed(peerWaitCpu.value_or(-1), 0, "ms"), "-", "0 (kept)",
        waitCpu && *waitCpu == 0);
  }

  if (wanted("bytes")) {
    // The steps differ by the colours they change: the mean of whole rounds of the four.
    const double ourStep = Mean(demo.stepBytes);
    const double peerStep = Mean(peer.stepBytes);
    Row("bytes per answer-highlight step", Fixed(ourStep, 0, "B"),
        "`dialog --menu` " + Fixed(peerStep, 0, "B"), Fixed(ourStep / peerStep, 2, "x"),
        "fewer than the peer (kept)", !demo.stepBytes.empty() && ourStep < peerStep);
  }
  return 0;
}
