// zqquote: one quotation at random, for qlplay's tests.
#include <random>

#include "companion_main.hpp"
#include "companions/companion_programs.hpp"

int main(int argc, char** argv) {
  const ql::CompanionInfo info{
      .name = "zqquote",
      .purpose = "One quotation from FILE, chosen at random, in a framed window.",
      .takesFile = true,
      .fileHelp = "quotations separated by an empty line, an author's line starting with -"};
  return ql::RunCompanionMain(argc, argv, info,
                              [](ql::Toolkit& tk, const ql::CompanionOptions& options) {
                                // The random number is drawn inside the callback, so the random
                                // device is opened only once RunCompanionMain starts the program.
                                // Each start draws a new number, which RunQuotationProgram
                                // receives as an argument.
                                std::random_device random;
                                ql::RunQuotationProgram(tk, options, random());
                              });
}
