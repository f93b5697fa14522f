/*
 * Plays a square wave from an audio thread that Tone starts and the destructor stops. Tone stores
 * the pitch under the mutex and signals; Run writes short blocks at that pitch, or sleeps while it
 * is 0. A failure in Run ends the thread and is not reported to the caller.
 */
#include "terminal/alsa_speaker.hpp"

#include <alsa/asoundlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/shared_library.hpp"
#include "terminal/signal_free_thread.hpp"

namespace ql {
namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 40000;
constexpr std::size_t kFrames = 480;       // 10 ms per write, so a new pitch starts promptly
constexpr std::int16_t kAmplitude = 2400;  // quiet: about 7% of full scale

// ALSA reports failures on stderr by default, which would write over the screen.
void SilentErrors(const char*, int, const char*, int, const char*, ...) {}

// Only the exact value "off" silences; unset or other text leaves sound on.
bool SoundWanted() {
  const char* setting = std::getenv("QLPLAY_SOUND");
  return setting == nullptr || std::strcmp(setting, "off") != 0;
}

// The part of ALSA the speaker uses.
struct Alsa {
  // decltype takes just the types from the header, so these members need no link to the library;
  // BindAll fills them at run time.
  decltype(&::snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&::snd_pcm_open) open = nullptr;
  decltype(&::snd_pcm_set_params) setParams = nullptr;
  decltype(&::snd_pcm_drop) drop = nullptr;
  decltype(&::snd_pcm_prepare) prepare = nullptr;
  decltype(&::snd_pcm_writei) writei = nullptr;
  decltype(&::snd_pcm_recover) recover = nullptr;
  decltype(&::snd_pcm_close) close = nullptr;

  bool BindAll(const SharedLibrary& lib) {
    return lib.Bind(setErrorHandler, "snd_lib_error_set_handler") &&
           lib.Bind(open, "snd_pcm_open") && lib.Bind(setParams, "snd_pcm_set_params") &&
           lib.Bind(drop, "snd_pcm_drop") && lib.Bind(prepare, "snd_pcm_prepare") &&
           lib.Bind(writei, "snd_pcm_writei") && lib.Bind(recover, "snd_pcm_recover") &&
           lib.Bind(close, "snd_pcm_close");
  }
};

}  // namespace

AlsaSpeaker::AlsaSpeaker(std::string library)
    : library_(std::move(library)), enabled_(SoundWanted()) {}

AlsaSpeaker::~AlsaSpeaker() {
  {
    // Setting the flag under the lock keeps Run from missing the signal between its check and its
    // sleep. The lock must be released before the join, as Run needs it to see the flag.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void AlsaSpeaker::Tone(int hz) {
  if (!enabled_)
    return;
  if (hz < 20 || hz > 20000)
    hz = 0;  // beyond hearing: as good as silence
  {
    std::lock_guard lock(mutex_);
    hz_ = hz;
    playing_.store(hz);
    // A thread that has ended stays joinable, so a failed start is not tried again. Silence alone
    // starts no thread.
    if (!thread_.joinable() && hz > 0)
      thread_ = StartSignalFreeThread([this] { Run(); });
  }
  changed_.notify_all();
}

void AlsaSpeaker::Off() {
  Tone(0);
}

void AlsaSpeaker::Run() {
  const SharedLibrary lib(library_);
  Alsa alsa;
  if (!lib.Loaded() || !alsa.BindAll(lib))
    return;
  alsa.setErrorHandler(SilentErrors);
  snd_pcm_t* pcm = nullptr;
  if (alsa.open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
    return;
  if (alsa.setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                     kLatencyUs) < 0) {
    alsa.close(pcm);
    return;
  }
  std::array<std::int16_t, kFrames> samples{};
  double phase = 0.0;  // position in the current period, 0 to 1
  for (;;) {
    {
      // Silence blocks here: an idle speaker costs nothing.
      std::unique_lock lock(mutex_);
      if (hz_ == 0 && !stop_) {
        // Dropping discards queued samples, so the tone ends at once. It also stops the stream,
        // hence the prepare before the next write.
        alsa.drop(pcm);
        changed_.wait(lock, [this] { return hz_ != 0 || stop_; });
        alsa.prepare(pcm);
      }
      if (stop_)
        break;
    }
    const int hz = playing_.load();
    // The pitch can turn to 0 after the lock is released; go back and wait.
    if (hz == 0)
      continue;
    // At 440 Hz the step is about 0.0092, or 109 samples a period. Tone's limit of 20000 Hz keeps
    // it below 1, so one subtraction wraps the phase, which carries over between blocks to avoid a
    // jump.
    const double step = static_cast<double>(hz) / kRate;
    for (auto& s : samples) {
      s = phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      phase += step;
      if (phase >= 1.0)
        phase -= 1.0;
    }
    // The blocking write paces the loop. An underrun is recovered from, and the thread gives up
    // only when that fails.
    snd_pcm_sframes_t written = alsa.writei(pcm, samples.data(), samples.size());
    if (written < 0 && alsa.recover(pcm, static_cast<int>(written), 1) < 0)
      break;
  }
  alsa.drop(pcm);
  alsa.close(pcm);
}

}  // namespace ql
