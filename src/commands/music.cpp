#include "commands/music.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "input/prompts.hpp"
#include "platform/file_reader.hpp"
#include "platform/file_system.hpp"
#include "platform/strings.hpp"
#include "platform/toolkit.hpp"

namespace ql {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr char kEndMark = '~';
constexpr double kSemitone = 1.059463094399689;
constexpr double kFirstOctaveBase = 32.70319566002581;
constexpr int kLowestOctave = 1;
constexpr int kHighestOctave = 8;
constexpr double kNormal = 0.875;
constexpr double kStaccato = 0.75;
constexpr int kMaxTempo = 255;
constexpr int kMinTwoDigitTempo = 32;

// The first line of a text file as a DOS text read gives it: up to 255 characters, ending at a
// carriage return, a line feed or the end-of-file mark.
std::string FirstLine(std::string_view name) {
  FileReader reader(name);
  std::string line;
  std::array<std::uint8_t, 256> buffer{};
  for (;;) {
    const std::size_t count = reader.ReadSome(std::span(buffer));
    if (count == 0)
      return line;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = static_cast<char>(buffer[i]);
      if (c == '\r' || c == '\n' || c == '\x1a' || line.size() == kMaxLine)
        return line;
      line += c;
    }
  }
}

class Player {
 public:
  Player(Toolkit& tk, std::string_view line) : tk_(tk), tune_(line) {
    tune_ += std::string(2, kEndMark);
    tune_.resize(std::min(tune_.size(), kMaxLine));
    ratio_[1] = 1;
    ratio_[2] = kSemitone;
    for (std::size_t k = 3; k < ratio_.size(); ++k)
      ratio_[k] = ratio_[k - 1] * kSemitone;
    ratio_[0] = 1 / kSemitone;
    base_[1] = kFirstOctaveBase;
    for (std::size_t o = 2; o < base_.size(); ++o)
      base_[o] = base_[o - 1] * 2;
    Retime();
    deadline_ = static_cast<double>(tk_.NowMs());
  }

  void Play() {
    // Commands starting past the tune's last but one character are not played, even when a
    // line of 254 or 255 characters has no end mark left there.
    const std::size_t last = tune_.size() - 1;
    do {
      const char c = UpCase(At(position_));
      if (c >= 'A' && c <= 'G') {
        Note(c);
      } else if (c == 'O') {
        Octave();
      } else if (c == 'P') {
        Pause();
      } else if (c == 'T') {
        Tempo();
      } else if (c == 'S') {
        Style();
      } else {
        return;  // the end mark, a blank or anything else the notation does not know
      }
    } while (position_ < last);
  }

 private:
  // The character at a 1-based position; past the tune an end mark, so no command reads beyond
  // the characters held.
  char At(std::size_t position) const {
    return position >= 1 && position <= tune_.size() ? tune_[position - 1] : kEndMark;
  }

  void Retime() { noteTime_ = 60000.0 / (4 * tempo_) * fraction_; }

  // Each wait is a whole number of milliseconds, as the DOS player waited, but slept to a
  // deadline counted from the tune's start, so the sleeps' overshoots do not add up over a
  // long tune.
  void Wait(double ms) {
    deadline_ += std::trunc(ms);
    tk_.PauseUntil(static_cast<std::int64_t>(deadline_));
  }

  double Length() {
    double m = 0;
    for (;;) {
      const char c = At(position_);
      if (c >= '1' && c <= '9') {
        m = c - '0';
      } else if (c == '*') {
        m += 0.5;
      } else if (c == '@') {
        m += 0.25;
      } else {
        return m == 0 ? 1 : m;
      }
      ++position_;
    }
  }

  void Note(char letter) {
    ++position_;
    int accidental = 0;
    if (At(position_) == '+' || At(position_) == '-') {
      accidental = At(position_) == '+' ? 1 : -1;
      ++position_;
    }
    const double d = noteTime_ * Length();
    static constexpr std::string_view kScale = "C D EF G A B";
    int index = static_cast<int>(kScale.find(letter));
    const bool noSharp = letter == 'E' || letter == 'B';
    const bool noFlat = letter == 'F' || letter == 'C';
    if ((accidental > 0 && !noSharp) || (accidental < 0 && !noFlat))
      index += accidental;
    const double rest = (1 - fraction_) * (d / fraction_);
    const double hz =
        base_[static_cast<std::size_t>(octave_)] * ratio_[static_cast<std::size_t>(index)];
    // Half up, as lround for a positive frequency, without the maths library, which this one
    // call would load at every start.
    tk_.SpeakerTone(static_cast<int>(hz + 0.5));
    Wait(d);
    tk_.SpeakerOff();
    Wait(rest);
  }

  void Octave() {
    ++position_;
    const char c = At(position_);
    if (c == '-') {
      if (octave_ > kLowestOctave)
        --octave_;
    } else if (c == '+') {
      if (octave_ < kHighestOctave)
        ++octave_;
    } else if (c >= '1' && c <= '8') {
      octave_ = c - '0';
    } else {
      return;
    }
    ++position_;
  }

  void Pause() {
    ++position_;
    Wait(noteTime_ * Length());
  }

  void Tempo() {
    const bool two = IsDigit(At(position_ + 1)) && IsDigit(At(position_ + 2));
    if (!two) {
      // A T without its digits changes nothing; the character after it is interpreted next.
      ++position_;
      return;
    }
    const bool three = IsDigit(At(position_ + 3));
    const std::string digits{At(position_ + 1), At(position_ + 2)};
    int t = 0;
    if (three) {
      t = TextToInteger(digits + At(position_ + 3));
      position_ += 4;
      if (t > kMaxTempo)
        t = kMaxTempo;
      if (t == 0)
        return;  // T000 would divide by zero: the tempo stays as it was
    } else {
      t = TextToInteger(digits);
      position_ += 3;
      if (t < kMinTwoDigitTempo)
        t = kMinTwoDigitTempo;
    }
    tempo_ = t / 4.0;
    Retime();
  }

  void Style() {
    ++position_;
    const char c = UpCase(At(position_));
    if (c == 'N') {
      fraction_ = kNormal;
      ++position_;
    } else if (c == 'S') {
      fraction_ = kStaccato;
      ++position_;
    }
    Retime();
  }

  Toolkit& tk_;
  std::string tune_;
  std::size_t position_ = 1;
  int octave_ = 4;
  double tempo_ = 30;
  double fraction_ = kNormal;
  double noteTime_ = 0;
  std::array<double, 13> ratio_{};
  std::array<double, 9> base_{};
  double deadline_ = 0;
};

}  // namespace

void PlayMusicFile(Toolkit& tk, std::string_view name) {
  if (!FileExists(name)) {
    ShowMessage(tk, "I cannot find the Music File " + std::string(name));
    return;
  }
  PlayMusic(tk, FirstLine(name));
}

void PlayMusic(Toolkit& tk, std::string_view tune) {
  try {
    Player(tk, tune).Play();
  } catch (...) {
    tk.SpeakerOff();  // the break key ends a note while it sounds
    throw;
  }
}

}  // namespace ql
