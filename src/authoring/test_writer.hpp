#pragma once

#include <stdexcept>
#include <string>

#include "authoring/test_image.hpp"
#include "core/decompress.hpp"

namespace ql {

// An image that the file format or the player's stores cannot hold (more than 25 lines in a
// block, a line over 81 characters or holding 0xEA, a string field over its length, more
// than 250 questions or 30 help topics, a nibble table not of 15 characters). Lines within
// their limits always fit the 5000-byte block. The message names the place: "question 3 text: ...".
class TestWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The table that codes this image's text in the fewest bytes: its 15 most frequent
// characters over every block the writer writes, line breaks included (see compress.hpp).
NibbleTable ChooseNibbleTable(const TestImage& image);

// The bytes of the test file of an image, laid out the same way every time: the 248-byte
// header, the question records, the help topic records, then the text blocks (the header's
// sections in header order, then each question's text, "more" and explanation, then each
// help topic's text). The nibble table is the image's own, or else ChooseNibbleTable's, so the
// same image always gives the same bytes. An empty block is written as position 0, length 0.
// Throws TestWriteError for an image beyond the limits.
std::string WriteTestFile(const TestImage& image);

}  // namespace ql
