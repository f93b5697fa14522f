// zqnotes: the notes pad of qlplay's tests.
#include "companion_main.hpp"
#include "companions/companion_programs.hpp"

int main(int argc, char** argv) {
  const ql::CompanionInfo info{
      .name = "zqnotes",
      .purpose = "A notes pad: edit FILE in a window; Esc saves and leaves, F2 saves.",
      .takesFile = true,
      .fileHelp = "the notes, a code page 437 text file (created when missing)"};
  // RunNotesProgram can be called with the toolkit and the options as it stands, so no lambda is
  // needed around it.
  return ql::RunCompanionMain(argc, argv, info, ql::RunNotesProgram);
}
