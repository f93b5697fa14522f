// zqshow: the slide show of qlplay's tests.
#include "companion_main.hpp"
#include "companions/companion_programs.hpp"

int main(int argc, char** argv) {
  const ql::CompanionInfo info{
      .name = "zqshow",
      .purpose = "A slide show of the text screens of FILE.",
      .takesFile = true,
      .fileHelp = "screens separated by a form feed or a line holding only ---"};
  // The slide show is passed by name because it takes the callback's own arguments; the result
  // becomes the exit code.
  return ql::RunCompanionMain(argc, argv, info, ql::RunSlideShowProgram);
}
