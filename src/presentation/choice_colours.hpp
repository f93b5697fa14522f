#pragma once

#include "platform/colours.hpp"

namespace ql {

// The colours of a choice that the taker moves a highlight over: an answer label or a button.
// A colour screen shows the layout's pairs. On a monochrome screen those pairs differ only in
// brightness, so there the highlight is inverse video and the others normal text, as the
// monochrome adapter marked a selection; the hot letter stays bright in both.
struct ChoiceColours {
  int fore;
  int back;
  int hotFore;  // the hot letter of a button, on the same background
};

inline ChoiceColours ChoiceLook(bool colourFlag, bool highlighted) {
  using namespace colour;
  if (colourFlag)
    return highlighted ? ChoiceColours{kBlack, kGreen, kWhite}
                       : ChoiceColours{kDarkGrey, kLightGrey, kWhite};
  return highlighted ? ChoiceColours{kBlack, kLightGrey, kDarkGrey}
                     : ChoiceColours{kLightGrey, kBlack, kWhite};
}

}  // namespace ql
