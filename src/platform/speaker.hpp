#pragma once

namespace ql {

// The PC speaker: a tone at a pitch until switched off.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int hz) = 0;
  virtual void Off() = 0;
};

class SilentSpeaker final : public Speaker {
 public:
  void Tone(int) override {}
  void Off() override {}
};

}  // namespace ql
