/*
 * Joins the options, the file helpers and the screens of the three companions that work on a FILE.
 * Each reads its lines through ReadFileOrSay first and returns at once when that gives nothing, as
 * the user has then been told why.
 */
#include "companions/companion_programs.hpp"

#include <optional>
#include <string>
#include <vector>

#include "companions/companion_files.hpp"
#include "companions/companion_screen.hpp"
#include "companions/notes_pad.hpp"
#include "companions/quotation.hpp"
#include "companions/slide_show.hpp"
#include "input/prompts.hpp"
#include "platform/host_names.hpp"
#include "platform/run_time_error.hpp"

namespace ql {
namespace {

constexpr int kFileNotFound = 2;

// The FILE's lines, or nothing after the message that says why there are none. notFound, when
// given, takes a missing file instead of a message.
std::optional<std::vector<std::string>> ReadFileOrSay(Toolkit& tk, std::string_view title,
                                                      const CompanionOptions& options,
                                                      TextBytes bytes, bool* notFound = nullptr) {
  // Reached when the player started the program without a FILE, or when the argument was empty.
  if (options.file.empty()) {
    ShowBackdrop(tk, title);
    ShowMessage(tk, "No file was named.");
    return std::nullopt;
  }
  try {
    return ReadTextLines(options.file, bytes);
  } catch (const RunTimeError& error) {
    if (error.Code() == kFileNotFound && notFound != nullptr) {
      *notFound = true;
      // An empty list, unlike nullopt, lets the caller carry on, here with a new file.
      return std::vector<std::string>{};
    }
    ShowBackdrop(tk, title);
    ShowMessage(tk, FileProblemText(HostNameToCp437(options.file), error.Code(), false));
    return std::nullopt;
  }
}

}  // namespace

void RunNotesProgram(Toolkit& tk, const CompanionOptions& options) {
  bool isNew = false;
  // Read as code page 437 without trying UTF-8, because a conversion would change the bytes that a
  // save writes back.
  std::optional<std::vector<std::string>> lines =
      ReadFileOrSay(tk, "Notes", options, TextBytes::kCp437, &isNew);
  if (!lines)
    return;
  const std::string shown = HostNameToCp437(options.file);
  RunNotesPad(tk, shown, std::move(*lines), isNew, [&](const std::vector<std::string>& text) {
    try {
      // Writes to the name as given; the converted one serves the screen and the messages. A
      // failure returns false after its message, so the pad learns that the text was not saved.
      WriteTextLines(options.file, text);
      return true;
    } catch (const RunTimeError& error) {
      ShowMessage(tk, FileProblemText(shown, error.Code(), true));
      return false;
    }
  });
}

void RunQuotationProgram(Toolkit& tk, const CompanionOptions& options, std::uint32_t randomNumber) {
  const std::optional<std::vector<std::string>> lines =
      ReadFileOrSay(tk, "Quotation", options, TextBytes::kUtf8OrCp437);
  if (!lines)
    return;
  const std::vector<Quotation> quotations = ReadQuotations(*lines);
  // Must come before the pick below, where a count of 0 would divide by zero.
  if (quotations.empty()) {
    ShowBackdrop(tk, "Quotation");
    ShowMessage(tk, "The file " + HostNameToCp437(options.file) + " holds no quotation.");
    return;
  }
  // The remainder keeps the index in range: 12 with five quotations gives 2, the third one.
  ShowQuotation(tk, quotations[randomNumber % quotations.size()]);
}

void RunSlideShowProgram(Toolkit& tk, const CompanionOptions& options) {
  const std::optional<std::vector<std::string>> lines =
      ReadFileOrSay(tk, "Slide show", options, TextBytes::kUtf8OrCp437);
  if (!lines)
    return;
  RunSlideShow(tk, ReadSlides(*lines));
}

}  // namespace ql
