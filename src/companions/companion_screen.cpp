/*
 * Paints the shared parts of a companion's screen: the titled backdrop, which also hides the
 * cursor, and the hint on the bottom row.
 */
#include "companions/companion_screen.hpp"

#include "input/prompts.hpp"
#include "platform/colours.hpp"

namespace ql {

using namespace colour;

void ShowBackdrop(Toolkit& tk, std::string_view title) {
  tk.CursorOff();
  ShowTitle(tk, kYellow, kBlue, title);
}

void ShowKeyHint(Toolkit& tk, std::string_view hint) {
  tk.ClearArea(1, kRows, kColumns, kRows, kBlack, kLightGrey);
  tk.PutTextCentred(kRows, kBlack, kLightGrey, hint);
}

}  // namespace ql
