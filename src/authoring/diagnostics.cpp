/*
 * Collects findings about a file and prints them sorted by position. Error, Warning and Note
 * append in the order of the calls, AddNew merges a second collection, and Format sorts pointers
 * to the findings, leaving the stored order as it was. The error count is kept in step wherever an
 * error is added.
 */
#include "authoring/diagnostics.hpp"

#include <algorithm>
#include <utility>

#include "platform/cp437.hpp"

namespace ql {

void Diagnostics::Error(SourcePosition where, std::string message) {
  findings_.push_back({Severity::kError, where, std::move(message)});
  ++errors_;
}

void Diagnostics::Warning(SourcePosition where, std::string message) {
  findings_.push_back({Severity::kWarning, where, std::move(message)});
}

void Diagnostics::Note(SourcePosition where, std::string message) {
  findings_.push_back({Severity::kNote, where, std::move(message)});
}

void Diagnostics::AddNew(const Diagnostics& later, Severity least) {
  // Fixed before the loop, so findings are compared only with those that were here first: two
  // errors of later at one place both get in.
  const std::size_t earlier = findings_.size();
  for (const Diagnostic& d : later.findings_) {
    // Relies on the order of the enumerators, notes lowest and errors highest.
    if (d.severity < least) {
      continue;
    }
    const bool known =
        std::any_of(findings_.begin(), findings_.begin() + static_cast<std::ptrdiff_t>(earlier),
                    [&](const Diagnostic& e) {
                      return e.severity == Severity::kError && e.where.line == d.where.line &&
                             e.where.column == d.where.column;
                    });
    if (!known) {
      findings_.push_back(d);
      errors_ += d.severity == Severity::kError ? 1 : 0;
    }
  }
}

bool Diagnostics::HasErrors() const {
  return ErrorCount() > 0;
}

std::size_t Diagnostics::ErrorCount() const {
  return errors_;
}

std::string Diagnostics::Format(std::string_view fileName) const {
  // In the order of the file, as a reader goes through it; findings about the whole file first.
  std::vector<const Diagnostic*> ordered;
  for (const Diagnostic& d : findings_) {
    ordered.push_back(&d);
  }
  // The sort is stable, so findings at the same place keep the order in which they were added.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return a->where.line != b->where.line ? a->where.line < b->where.line
                                          : a->where.column < b->where.column;
  });
  std::string out;
  for (const Diagnostic* finding : ordered) {
    const Diagnostic& d = *finding;
    std::string line(fileName);
    if (d.where.line > 0) {
      line += ':' + std::to_string(d.where.line);
      if (d.where.column > 0) {
        line += ':' + std::to_string(d.where.column);
      }
    }
    switch (d.severity) {
      case Severity::kError:
        line += ": error: ";
        break;
      case Severity::kWarning:
        line += ": warning: ";
        break;
      case Severity::kNote:
        line += ": note: ";
        break;
    }
    line += d.message;
    // A finding may quote the file it is about: whatever that holds is shown, never obeyed.
    out += PrintableText(line);
    out += '\n';
  }
  return out;
}

}  // namespace ql
