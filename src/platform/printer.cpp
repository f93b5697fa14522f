#include "platform/printer.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/cp437.hpp"
#include "platform/locked_append.hpp"
#include "platform/run_time_error.hpp"

namespace ql {

namespace {

// "Device write fault": what a printer that stops taking the report gives.
constexpr int kDeviceWriteFault = 160;

// A destination from the CUPS server, released when it goes out of scope.
class Destination {
 public:
  explicit Destination(const std::string& name)
      : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr)) {
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  ~Destination() {
    if (dest_ != nullptr)
      cupsFreeDests(1, dest_);
  }
  explicit operator bool() const { return dest_ != nullptr; }
  const char* Name() const { return dest_->name; }
  bool AcceptsJobs() const {
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest_->num_options, dest_->options);
    return accepting == nullptr || std::strcmp(accepting, "false") != 0;
  }

 private:
  cups_dest_t* dest_;
};

}  // namespace

bool CupsPrinter::IsReady() {
  const Destination dest(destination_);
  return dest && dest.AcceptsJobs();
}

void CupsPrinter::Print(std::string_view report) {
  const Destination dest(destination_);
  if (!dest)
    throw RunTimeError(kDeviceWriteFault);
  const std::string text = Cp437ReportToUtf8(report);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest.Name(), "qlplay report", 0, nullptr);
  if (job == 0)
    throw RunTimeError(kDeviceWriteFault);
  bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, dest.Name(), job, "report", CUPS_FORMAT_TEXT,
                                1) == HTTP_STATUS_CONTINUE;
  sent = sent &&
         cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write, so the job does not hang open.
  const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.Name()) == IPP_STATUS_OK;
  if (!sent || !finished) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, dest.Name(), job, 0);
    throw RunTimeError(kDeviceWriteFault);
  }
}

bool FilePrinter::IsReady() {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

void FilePrinter::Print(std::string_view report) {
  AppendLocked(path_, Cp437ReportToUtf8(report));
}

std::unique_ptr<Printer> PrinterFor(const char* setting) {
  const std::string name = setting != nullptr ? setting : "";
  if (name.starts_with("/") || name.starts_with("./"))
    return std::make_unique<FilePrinter>(name);
  return std::make_unique<CupsPrinter>(name);
}

std::unique_ptr<Printer> SystemPrinter() {
  return PrinterFor(std::getenv("QLPLAY_PRINTER"));
}

}  // namespace ql
