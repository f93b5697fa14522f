#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.hpp"

namespace ql {

// A CUPS destination, by name; an empty name is the default destination. The report goes as
// plain UTF-8 text, in which CUPS breaks pages at the form feeds.
// The CUPS library is loaded on the first IsReady or Print, not at start: without it on the
// machine the printer is simply not ready. Each wait on the scheduler lasts a few seconds at
// most: a scheduler that does not answer is not ready, and one that stops taking a report
// fails it.
class CupsPrinter final : public Printer {
 public:
  static constexpr const char* kLibrary = "libcups.so.2";

  explicit CupsPrinter(std::string destination, std::string library = kLibrary);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool IsReady() override;
  void Print(std::string_view report) override;

  // The library's functions the printer calls (defined with the printer's code).
  struct Functions;

 private:
  // The library's functions; null when it is not there.
  const Functions* Cups();

  std::string destination_;
  std::string library_;
  std::unique_ptr<Functions> cups_;
  bool looked_ = false;
};

// A file that reports are appended to, in UTF-8, each in one locked append. It is ready when
// it can be appended to or, while missing, created; the check itself creates nothing.
class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  bool IsReady() override;
  void Print(std::string_view report) override;

 private:
  std::string path_;
};

// The printer named by a QLPLAY_PRINTER setting: a file when it starts with "/" or "./", else
// the CUPS destination of that name; none or empty is the default CUPS destination.
std::unique_ptr<Printer> PrinterFor(const char* setting);
// The same for the setting in the environment.
std::unique_ptr<Printer> SystemPrinter();

}  // namespace ql
