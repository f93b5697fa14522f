#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display.hpp"

namespace ql {

// What one step of decoding found at the start of the input bytes.
struct DecodeResult {
  enum class Status : std::uint8_t {
    Event,     // `event` was read from the first `length` bytes
    Dropped,   // the first `length` bytes mean nothing here (unknown keys, unknown sequences)
    NeedMore,  // the bytes so far begin a sequence; wait briefly for the rest
  };
  Status status = Status::NeedMore;
  std::size_t length = 0;
  InputEvent event{};
};

struct DecodeOptions {
  // The terminal sends UTF-8 (else single bytes of ISO 8859-1).
  bool utf8 = true;
};

// Decodes raw terminal input into the program's events: characters as their code-page-437 code,
// extended keys as 128 + PC scan code (within the ranges the DOS keyboard reports), xterm mouse
// reports as cell positions, Ctrl-C as the break key. `complete` says that no further bytes
// follow within the short delay, so a lone Esc is the Esc key and an unfinished sequence is
// dropped. A pure function: no terminal, no state.
DecodeResult DecodeInput(std::string_view bytes, bool complete, DecodeOptions options = {});

// Decodes a whole buffer, its end counting as the delay having passed.
std::vector<InputEvent> DecodeAll(std::string_view bytes, DecodeOptions options = {});

// The KeyCode of a PC scan code for an extended key, or nothing for scan codes the DOS keyboard
// does not pass on.
std::optional<std::uint8_t> KeyCodeFromScanCode(int scan);

}  // namespace ql
