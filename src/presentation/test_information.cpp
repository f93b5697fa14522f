/*
 * Loads the information text into the test's shared lines, then writes a copy of them, indented by
 * one blank.
 */
#include "presentation/test_information.hpp"

#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "presentation/question_screen.hpp"

namespace ql {

void ShowTestInformation(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  tk.MoveCursor(1, kQuestionTop);
  tk.CursorOff();
  ReadTextBlock(ctx.test, ctx.test.header.infoText);
  WriteTextArea(tk, ctx.test.TextLinesCopy(), " ");
}

}  // namespace ql
