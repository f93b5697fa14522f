#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// Where a finding points: a line and column of a source file, both from 1. Line 0 means the
// finding is about the file as a whole (or about a binary file, where lines mean nothing).
struct SourcePosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// Notes say what a test does without finding fault with it; they never fail a check.
enum class Severity { kNote, kWarning, kError };

struct Diagnostic {
  Severity severity = Severity::kError;
  SourcePosition where;
  std::string message;
};

// The findings about one file, printed the way compilers print theirs
// ("file:line:column: error: message") so editors can jump to them, in the order of the file.
class Diagnostics {
 public:
  void Error(SourcePosition where, std::string message);
  void Warning(SourcePosition where, std::string message);
  void Note(SourcePosition where, std::string message);
  // Adds the findings of later of at least the given severity, except those at a place where
  // this already has an error: a second pass over the same text adds what the first could not
  // see, not the same fault again.
  void AddNew(const Diagnostics& later, Severity least = Severity::kWarning);

  bool HasErrors() const;
  std::size_t ErrorCount() const;
  const std::vector<Diagnostic>& All() const { return findings_; }

  std::string Format(std::string_view fileName) const;

 private:
  std::vector<Diagnostic> findings_;
  std::size_t errors_ = 0;  // kept as they come: a reader asks after every question
};

}  // namespace ql
