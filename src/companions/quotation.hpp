#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/toolkit.hpp"

namespace ql {

// One quotation of a quotations file: its lines, and the author when its last line starts
// with "-" (the line kept as written, the dash included).
struct Quotation {
  std::vector<std::string> lines;
  std::string author;
  friend bool operator==(const Quotation&, const Quotation&) = default;
};

// The quotations of a file's lines: separated by one or more empty lines (blanks only count as
// empty).
std::vector<Quotation> ReadQuotations(const std::vector<std::string>& lines);

// The lines of a quotation as its window shows them: each of its lines wrapped at blanks to
// width (a word longer than that is cut), the author last, aligned to the right.
std::vector<std::string> QuotationText(const Quotation& quotation, std::size_t width);

// The quotation in a framed window in the middle of the screen, until a key or a button.
void ShowQuotation(Toolkit& tk, const Quotation& quotation);

}  // namespace ql
