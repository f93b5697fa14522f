#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/speaker.hpp"

namespace ql {

// The PC speaker as a quiet square wave through ALSA. A small audio thread, started with the
// first tone, plays the current pitch; it shares nothing with the program but the pitch.
// Without a sound device, without the ALSA library (loaded by the audio thread, so a start does
// not pay for it), or with QLPLAY_SOUND=off, it stays silent: the callers' pauses keep every
// timing either way.
class AlsaSpeaker final : public Speaker {
 public:
  static constexpr const char* kLibrary = "libasound.so.2";

  explicit AlsaSpeaker(std::string library = kLibrary);
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  void Tone(int hz) override;
  void Off() override;

 private:
  void Run();

  std::string library_;
  bool enabled_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int hz_ = 0;  // guarded by mutex_
  bool stop_ = false;
  std::atomic<int> playing_{0};  // read by the audio thread while it plays
  std::thread thread_;
};

}  // namespace ql
