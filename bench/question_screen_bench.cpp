// What the question screen costs on a terminal: the bytes the terminal encoder sends for a
// newly drawn question and for one step of the answer highlight. Only changed cells are sent,
// so a step must cost about the two labels it repaints, not a screen.

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/headless.hpp"
#include "platform/toolkit.hpp"
#include "presentation/question_screen.hpp"
#include "terminal/frame_encoder.hpp"

namespace ql {
namespace {

// A display that sends every frame through the terminal's encoder and counts the bytes.
class EncodingDisplay final : public Display {
 public:
  explicit EncodingDisplay(VirtualClock& clock) : clock_(clock), encoder_(TerminalFeatures{}) {}

  void Queue(std::uint8_t key) { keys_.push_back(key); }
  // Bytes of each frame presented since the last ClearFrames.
  const std::vector<std::size_t>& Frames() const { return frames_; }
  void ClearFrames() { frames_.clear(); }
  // The next frame is sent whole, as after a start or a resize.
  void Invalidate() { encoder_.Invalidate(); }

  void Present(const ScreenBuffer& screen, const Cursor& cursor) override {
    out_.clear();
    encoder_.Encode(screen, cursor, out_);
    frames_.push_back(out_.size());
  }
  std::optional<InputEvent> WaitEvent(int timeoutMs) override {
    if (keys_.empty()) {
      if (timeoutMs < 0)
        throw ScriptExhausted();
      clock_.Advance(timeoutMs);
      return std::nullopt;
    }
    InputEvent event{.kind = InputEvent::Kind::Key, .key = keys_.front()};
    keys_.pop_front();
    return event;
  }
  void FlushInput() override {}
  bool MousePresent() const override { return true; }
  bool ColourFlag() const override { return true; }

 private:
  VirtualClock& clock_;
  FrameEncoder encoder_;
  std::deque<std::uint8_t> keys_;
  std::string out_;
  std::vector<std::size_t> frames_;
};

struct Screen {
  VirtualClock clock;
  EncodingDisplay display{clock};
  SilentSpeaker speaker;
  Toolkit tk{display, clock, speaker};
  QuestionLook look;
  std::vector<std::string> text;

  Screen() {
    ScreenTexts texts;
    SetDefaultTexts(texts);
    look.choice.labels = BuildAnswerLabels(texts, kLetterLabelBase);
    look.title = "Benchmark test";
    look.textFore = 15;
    look.textBack = 1;
    look.score = {"Score:", "Attempted:", "Correct:"};
    look.choice.choose = "Choose";
    look.choice.choiceKeys =
        "Arrow Key, Space or Mouse to move.  Enter, Letter or Mouse Button to select";
    look.more = "More";
    look.correctAnswerIs = "The correct answer is";
    look.right = "Right!";
  }
  // Question n: twelve lines whose lengths and letters differ from one question to the next,
  // as the texts of real questions do.
  QuestionView Question(int n) {
    text.clear();
    for (int i = 1; i <= 12; ++i)
      text.push_back(std::string(static_cast<std::size_t>(30 + (n * 7 + i * 13) % 45),
                                 static_cast<char>('a' + (n + i) % 26)));
    return {.number = n, .total = 20, .text = text, .choices = 6, .correct = 1};
  }
};

// A question drawn over the screen the previous question left: the frame the answer is read on.
void BM_DrawQuestion(benchmark::State& state) {
  Screen s;
  std::int16_t right = 0;
  int n = 1;
  s.display.Queue('a');
  AskQuestion(s.tk, s.look, s.Question(n), right, {});
  double bytes = 0;
  for (auto _ : state) {
    s.display.ClearFrames();
    s.display.Queue('a');
    AskQuestion(s.tk, s.look, s.Question(++n), right, {});
    bytes += static_cast<double>(s.display.Frames().back());
  }
  state.counters["bytes_per_question"] =
      benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawQuestion);

// The same question screen sent whole, as after a resize: the cost a step must stay far below.
void BM_WholeScreen(benchmark::State& state) {
  Screen s;
  std::int16_t right = 0;
  double bytes = 0;
  for (auto _ : state) {
    s.display.ClearFrames();
    s.display.Invalidate();
    s.display.Queue('a');
    AskQuestion(s.tk, s.look, s.Question(1), right, {});
    bytes += static_cast<double>(s.display.Frames().back());
  }
  state.counters["bytes_whole_screen"] =
      benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeScreen);

// One step of the answer highlight on a drawn question: the frames after each Right key.
void BM_HighlightStep(benchmark::State& state) {
  constexpr int kSteps = 60;
  Screen s;
  std::int16_t right = 0;
  s.display.Queue('a');
  AskQuestion(s.tk, s.look, s.Question(1), right, {});
  double bytes = 0;
  double steps = 0;
  for (auto _ : state) {
    s.display.ClearFrames();
    for (int i = 0; i < kSteps; ++i)
      s.display.Queue(205);  // Right
    s.display.Queue(13);
    ChooseAnswer(s.tk, s.look.choice, 6, {});
    // Frame 0 shows the labels; each later frame follows one step.
    const auto& frames = s.display.Frames();
    for (std::size_t i = 1; i < frames.size(); ++i)
      bytes += static_cast<double>(frames[i]);
    steps += static_cast<double>(frames.size() - 1);
  }
  state.counters["bytes_per_step"] = benchmark::Counter(bytes / steps);
}
BENCHMARK(BM_HighlightStep);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();
