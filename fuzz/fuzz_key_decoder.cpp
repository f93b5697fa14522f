// The key decoder on arbitrary terminal input: every step takes at least one byte and no more
// than it was given, a step that waits for more takes none, and once the decoder has decided
// on the bytes so far, more bytes arriving after them do not change that decision.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/key_decoder.hpp"

namespace {

bool SameEvent(const ql::InputEvent& a, const ql::InputEvent& b) {
  return a.kind == b.kind && a.key == b.key && a.col == b.col && a.row == b.row &&
         a.button == b.button;
}

void Check(std::string_view bytes, ql::DecodeOptions options) {
  using Status = ql::DecodeResult::Status;
  while (!bytes.empty()) {
    const ql::DecodeResult late = ql::DecodeInput(bytes, true, options);
    if (late.status == Status::NeedMore || late.length == 0 || late.length > bytes.size())
      std::abort();
    // The same bytes arriving one at a time, the delay not yet passed.
    for (std::size_t size = 1; size <= bytes.size(); ++size) {
      const ql::DecodeResult early = ql::DecodeInput(bytes.substr(0, size), false, options);
      if (early.status == Status::NeedMore) {
        if (early.length != 0)
          std::abort();
        continue;
      }
      if (early.length == 0 || early.length > size)
        std::abort();
      const ql::DecodeResult whole = ql::DecodeInput(bytes, false, options);
      if (whole.status != early.status || whole.length != early.length ||
          (early.status == Status::Event && !SameEvent(whole.event, early.event)))
        std::abort();
      break;
    }
    bytes.remove_prefix(late.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes, {.utf8 = true});
  Check(bytes, {.utf8 = false});
  return 0;
}
