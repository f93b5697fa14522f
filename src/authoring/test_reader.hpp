#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/test_image.hpp"

namespace ql {

// A file that is not a test file, or whose records or blocks lie past its end. The message
// names the place: "question 3 text: block past the end of the file".
class TestReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The image of a test file's bytes, as the player sees the test: at most 250 questions and
// 30 help topics, each block decompressed into at most 25 lines of at most 81 characters from
// at most 5000 bytes. A section is read whatever its option says (the writer writes them all),
// but with the option off one that the player could not read is taken as empty, and so are
// help topics without HelpTopics; the thresholds and band commands are read only with their
// flag at 1, "more" and explanation blocks only where the record's flag is set. The nibble table
// and the unused header bytes are kept, so writing the image gives the file's bytes again
// for any file the writer made. What the player's stores cut short (counts over the tables,
// blocks over 5000 bytes) is read as the player reads it and, with `cuts`, named there:
// "question 3 text: block of 6000 bytes, at most 5000".
TestImage ReadTestImage(std::string_view bytes, std::vector<std::string>* cuts = nullptr);

}  // namespace ql
