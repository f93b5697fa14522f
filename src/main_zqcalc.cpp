// zqcalc: the pocket calculator of qlplay's tests.
#include "companion_main.hpp"
#include "companions/calculator.hpp"

int main(int argc, char** argv) {
  const ql::CompanionInfo info{.name = "zqcalc",
                               .purpose = "A pocket calculator in a window, by keys and mouse."};
  // RunCalculator needs no options, so the lambda drops them to fit the callback; takesFile is
  // left at its default.
  return ql::RunCompanionMain(argc, argv, info, [](ql::Toolkit& tk, const ql::CompanionOptions&) {
    ql::RunCalculator(tk);
  });
}
