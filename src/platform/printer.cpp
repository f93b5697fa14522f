/*
 * Delivers a finished report either to a CUPS queue or to the end of a file, converting it from
 * code page 437 to UTF-8 on both routes. PrinterFor picks the route from a setting string. The
 * CUPS route calls the library through function pointers bound on first use; when they cannot be
 * bound, IsReady answers false and Print throws. The destination is looked up again on each call,
 * so a yes from IsReady does not bind a later Print.
 */
#include "platform/printer.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/cp437.hpp"
#include "platform/locked_append.hpp"
#include "platform/run_time_error.hpp"
#include "platform/shared_library.hpp"

namespace ql {

namespace {

// "Device write fault": what a printer that stops taking the report gives.
constexpr int kDeviceWriteFault = 160;

}  // namespace

// The part of CUPS the printer uses, bound when the library is first needed.
struct CupsPrinter::Functions {
  // Each pointer takes its type from the declaration in cups.h, so calls through it are
  // type-checked, while decltype alone creates no link-time need for the library.
  decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&::cupsFreeDests) freeDests = nullptr;
  decltype(&::cupsGetOption) getOption = nullptr;
  decltype(&::cupsCreateJob) createJob = nullptr;
  decltype(&::cupsStartDocument) startDocument = nullptr;
  decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&::cupsFinishDocument) finishDocument = nullptr;
  decltype(&::cupsCancelJob2) cancelJob = nullptr;

  // Stops at the first name that fails, leaving the later pointers null. Cups() keeps only a
  // completely bound table, so callers need not test single pointers.
  bool BindAll(const SharedLibrary& lib) {
    return lib.Bind(getNamedDest, "cupsGetNamedDest") && lib.Bind(freeDests, "cupsFreeDests") &&
           lib.Bind(getOption, "cupsGetOption") && lib.Bind(createJob, "cupsCreateJob") &&
           lib.Bind(startDocument, "cupsStartDocument") &&
           lib.Bind(writeRequestData, "cupsWriteRequestData") &&
           lib.Bind(finishDocument, "cupsFinishDocument") && lib.Bind(cancelJob, "cupsCancelJob2");
  }
};

namespace {

using CupsFunctions = CupsPrinter::Functions;

// A destination from the CUPS server, released when it goes out of scope.
class Destination {
 public:
  // An empty name is passed as null, which asks CUPS for the user's default destination.
  Destination(const CupsFunctions& cups, const std::string& name)
      : cups_(cups),
        dest_(
            cups.getNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr)) {}
  // A copy would release the same dest_ twice.
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  ~Destination() {
    if (dest_ != nullptr)
      cups_.freeDests(1, dest_);
  }
  explicit operator bool() const { return dest_ != nullptr; }
  // Name and AcceptsJobs dereference dest_ unchecked: test the object for true first.
  const char* Name() const { return dest_->name; }
  bool AcceptsJobs() const {
    const char* accepting =
        cups_.getOption("printer-is-accepting-jobs", dest_->num_options, dest_->options);
    // A destination that does not state the option counts as accepting; only the exact text
    // "false" refuses.
    return accepting == nullptr || std::strcmp(accepting, "false") != 0;
  }

 private:
  const CupsFunctions& cups_;
  cups_dest_t* dest_;
};

}  // namespace

CupsPrinter::CupsPrinter(std::string destination, std::string library)
    : destination_(std::move(destination)), library_(std::move(library)) {}

CupsPrinter::~CupsPrinter() = default;

const CupsPrinter::Functions* CupsPrinter::Cups() {
  if (!looked_) {
    // Set before the attempt, so a failed load is remembered and not tried again by this printer.
    looked_ = true;
    const SharedLibrary lib(library_);
    auto functions = std::make_unique<Functions>();
    if (lib.Loaded() && functions->BindAll(lib))
      cups_ = std::move(functions);
  }
  return cups_.get();
}

bool CupsPrinter::IsReady() {
  const Functions* cups = Cups();
  if (cups == nullptr)
    return false;
  const Destination dest(*cups, destination_);
  return dest && dest.AcceptsJobs();
}

void CupsPrinter::Print(std::string_view report) {
  const Functions* cups = Cups();
  if (cups == nullptr)
    throw RunTimeError(kDeviceWriteFault);
  const Destination dest(*cups, destination_);
  if (!dest)
    throw RunTimeError(kDeviceWriteFault);
  const std::string text = Cp437ReportToUtf8(report);
  const int job = cups->createJob(CUPS_HTTP_DEFAULT, dest.Name(), "qlplay report", 0, nullptr);
  // Job number 0 means that none was created, so there is nothing to cancel yet.
  if (job == 0)
    throw RunTimeError(kDeviceWriteFault);
  // The final 1 marks this as the job's last document. If the start is refused, the && below skips
  // the write.
  bool sent = cups->startDocument(CUPS_HTTP_DEFAULT, dest.Name(), job, "report", CUPS_FORMAT_TEXT,
                                  1) == HTTP_STATUS_CONTINUE;
  sent = sent && cups->writeRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) ==
                     HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write, so the job does not hang open.
  const bool finished = cups->finishDocument(CUPS_HTTP_DEFAULT, dest.Name()) == IPP_STATUS_OK;
  if (!sent || !finished) {
    // From here on a job exists, so a failure has to withdraw it before the error is thrown.
    cups->cancelJob(CUPS_HTTP_DEFAULT, dest.Name(), job, 0);
    throw RunTimeError(kDeviceWriteFault);
  }
}

bool FilePrinter::IsReady() {
  // The check opens the file just as an append would, so a missing file is created empty and
  // existing contents stay.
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
  // "/tmp/out.txt" and "./out.txt" name files; a bare "out.txt" is taken as a CUPS destination,
  // and a null or empty setting as the default one.
  if (name.starts_with("/") || name.starts_with("./"))
    return std::make_unique<FilePrinter>(name);
  return std::make_unique<CupsPrinter>(name);
}

std::unique_ptr<Printer> SystemPrinter() {
  return PrinterFor(std::getenv("QLPLAY_PRINTER"));
}

}  // namespace ql
