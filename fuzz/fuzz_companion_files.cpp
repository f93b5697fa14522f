// libFuzzer entry point for the files of the companion programs: any bytes as a slide show, a
// quotations file and notes. Every slide keeps to the screen, every quotation has text, its
// wrapped lines keep to their width, and both screens draw and end on the headless backend.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "companions/companion_files.hpp"
#include "companions/notes_pad.hpp"
#include "companions/quotation.hpp"
#include "companions/slide_show.hpp"
#include "platform/headless.hpp"
#include "platform/key_codes.hpp"
#include "platform/toolkit.hpp"

namespace {

constexpr std::size_t kWidth = 72;

void Require(bool holds) {
  if (!holds)
    std::abort();
}

struct Rig {
  Rig() : display(clock), speaker(clock), tk(display, clock, speaker) {}
  ql::VirtualClock clock;
  ql::HeadlessDisplay display;
  ql::RecordingSpeaker speaker;
  ql::Toolkit tk;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = ql::SplitTextLines(bytes, ql::TextBytes::kUtf8OrCp437);

  const std::vector<ql::Slide> slides = ql::ReadSlides(lines);
  Require(!slides.empty());
  for (const ql::Slide& slide : slides) {
    Require(slide.lines.size() <= ql::kSlideRows);
    Require(slide.fore >= 0 && slide.fore < 16 && slide.back >= 0 && slide.back < 8);
  }
  {
    Rig rig;
    rig.display.Key(ql::key::kEnd).Key(ql::key::kPgUp).Key(ql::key::kEsc);
    ql::RunSlideShow(rig.tk, slides);
  }

  for (const ql::Quotation& quotation : ql::ReadQuotations(lines)) {
    Require(!quotation.lines.empty());
    for (const std::string& line : ql::QuotationText(quotation, kWidth))
      Require(line.size() <= kWidth);
    Rig rig;
    rig.display.Key('x');
    ql::ShowQuotation(rig.tk, quotation);
    Require(rig.tk.OpenWindows() == 0);
  }

  // The notes pad's own reading keeps every byte but line ends, tabs and a closing mark.
  ql::NotesText notes(ql::SplitTextLines(bytes, ql::TextBytes::kCp437));
  Require(!notes.Lines().empty());
  return 0;
}
