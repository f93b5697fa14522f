/*
 * Collects findings in the order they are reported and sorts them by place only when Format prints
 * them. Whether there are errors is counted from the list each time, so no separate flag has to be
 * kept in step. AddNew merges the findings of a later pass into those already held.
 */
#include "authoring/diagnostics.hpp"

#include <algorithm>
#include <utility>

namespace ql {

void Diagnostics::Error(SourcePosition where, std::string message) {
  findings_.push_back({Severity::kError, where, std::move(message)});
}

void Diagnostics::Warning(SourcePosition where, std::string message) {
  findings_.push_back({Severity::kWarning, where, std::move(message)});
}

void Diagnostics::Note(SourcePosition where, std::string message) {
  findings_.push_back({Severity::kNote, where, std::move(message)});
}

void Diagnostics::AddNew(const Diagnostics& later, Severity least) {
  // Only findings held before the merge can hide new ones, so two later findings at the same place
  // are both added.
  const std::size_t earlier = findings_.size();
  for (const Diagnostic& d : later.findings_) {
    // Relies on the order of Severity: note, warning, error.
    if (d.severity < least) {
      continue;
    }
    const bool known =
        std::any_of(findings_.begin(), findings_.begin() + static_cast<std::ptrdiff_t>(earlier),
                    [&](const Diagnostic& e) {
                      // Compares places, not messages. An error at 4:7 hides whatever a later pass
                      // finds at 4:7, but nothing at 4:9; an earlier warning or note hides
                      // nothing.
                      return e.severity == Severity::kError && e.where.line == d.where.line &&
                             e.where.column == d.where.column;
                    });
    if (!known) {
      findings_.push_back(d);
    }
  }
}

bool Diagnostics::HasErrors() const {
  return ErrorCount() > 0;
}

std::size_t Diagnostics::ErrorCount() const {
  return static_cast<std::size_t>(
      std::count_if(findings_.begin(), findings_.end(),
                    [](const Diagnostic& d) { return d.severity == Severity::kError; }));
}

std::string Diagnostics::Format(std::string_view fileName) const {
  // In the order of the file, as a reader goes through it; findings about the whole file first.
  std::vector<const Diagnostic*> ordered;
  for (const Diagnostic& d : findings_) {
    ordered.push_back(&d);
  }
  // Sorts pointers, so the stored order is untouched. Being stable, the sort keeps findings at the
  // same place in the order they were reported.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Diagnostic* a, const Diagnostic* b) {
    return a->where.line != b->where.line ? a->where.line < b->where.line
                                          : a->where.column < b->where.column;
  });
  std::string out;
  for (const Diagnostic* finding : ordered) {
    const Diagnostic& d = *finding;
    out += fileName;
    // Zero means not known and is left out: the output starts "name:", "name:12:" or "name:12:5:".
    // A column without a line is not printed.
    if (d.where.line > 0) {
      out += ':' + std::to_string(d.where.line);
      if (d.where.column > 0) {
        out += ':' + std::to_string(d.where.column);
      }
    }
    switch (d.severity) {
      case Severity::kError:
        out += ": error: ";
        break;
      case Severity::kWarning:
        out += ": warning: ";
        break;
      case Severity::kNote:
        out += ": note: ";
        break;
    }
    out += d.message;
    out += '\n';
  }
  return out;
}

}  // namespace ql
