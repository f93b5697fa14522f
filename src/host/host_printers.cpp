#include "host/host_printers.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "platform/locked_append.hpp"
#include "platform/run_time_error.hpp"
#include "platform/shared_library.hpp"

namespace ql {

namespace {

// "Device write fault": what a printer that stops taking the report gives.
constexpr int kDeviceWriteFault = 160;
// Every wait on the scheduler ends after this long: one that does not answer in time is not
// ready, and a report it stops taking is a write fault, so the player never hangs with its
// screen up.
constexpr int kSchedulerTimeoutMs = 3000;

}  // namespace

// The part of CUPS the printer uses, bound when the library is first needed.
struct CupsPrinter::Functions {
  decltype(&::cupsServer) server = nullptr;
  decltype(&::ippPort) port = nullptr;
  decltype(&::cupsEncryption) encryption = nullptr;
  decltype(&::httpConnect2) connect = nullptr;
  decltype(&::httpSetTimeout) setTimeout = nullptr;
  decltype(&::httpClose) close = nullptr;
  decltype(&::httpAssembleURIf) assembleUri = nullptr;
  decltype(&::cupsGetDefault2) getDefault = nullptr;
  decltype(&::ippNewRequest) newRequest = nullptr;
  decltype(&::ippAddString) addString = nullptr;
  decltype(&::cupsDoRequest) doRequest = nullptr;
  decltype(&::ippGetStatusCode) statusCode = nullptr;
  decltype(&::ippFindAttribute) findAttribute = nullptr;
  decltype(&::ippGetBoolean) getBoolean = nullptr;
  decltype(&::ippDelete) deleteIpp = nullptr;
  decltype(&::cupsCreateJob) createJob = nullptr;
  decltype(&::cupsStartDocument) startDocument = nullptr;
  decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&::cupsFinishDocument) finishDocument = nullptr;
  decltype(&::cupsCancelJob2) cancelJob = nullptr;
  decltype(&::cupsLastError) lastError = nullptr;

  bool BindAll(const SharedLibrary& lib) {
    return lib.Bind(server, "cupsServer") && lib.Bind(port, "ippPort") &&
           lib.Bind(encryption, "cupsEncryption") && lib.Bind(connect, "httpConnect2") &&
           lib.Bind(setTimeout, "httpSetTimeout") && lib.Bind(close, "httpClose") &&
           lib.Bind(assembleUri, "httpAssembleURIf") && lib.Bind(getDefault, "cupsGetDefault2") &&
           lib.Bind(newRequest, "ippNewRequest") && lib.Bind(addString, "ippAddString") &&
           lib.Bind(doRequest, "cupsDoRequest") && lib.Bind(statusCode, "ippGetStatusCode") &&
           lib.Bind(findAttribute, "ippFindAttribute") && lib.Bind(getBoolean, "ippGetBoolean") &&
           lib.Bind(deleteIpp, "ippDelete") && lib.Bind(createJob, "cupsCreateJob") &&
           lib.Bind(startDocument, "cupsStartDocument") &&
           lib.Bind(writeRequestData, "cupsWriteRequestData") &&
           lib.Bind(finishDocument, "cupsFinishDocument") &&
           lib.Bind(cancelJob, "cupsCancelJob2") && lib.Bind(lastError, "cupsLastError");
  }
};

namespace {

using CupsFunctions = CupsPrinter::Functions;

// A connection to the scheduler on which connecting and every later wait give up after the
// timeout; closed when it goes out of scope. Null when the scheduler cannot be reached.
class Connection {
 public:
  explicit Connection(const CupsFunctions& cups)
      : cups_(cups),
        http_(cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                           kSchedulerTimeoutMs, nullptr)) {
    if (http_ != nullptr)
      cups.setTimeout(http_, kSchedulerTimeoutMs / 1000.0, GiveUp, nullptr);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (http_ != nullptr)
      cups_.close(http_);
  }
  http_t* get() const { return http_; }

 private:
  // Asked when a wait times out: never wait on.
  static int GiveUp(http_t*, void*) { return 0; }

  const CupsFunctions& cups_;
  http_t* http_;
};

// The destination the report goes to as the scheduler knows it: its name (the scheduler's
// default for an empty one) and whether it takes jobs now. Asked on the connection given, in
// one request: the library's own destination search goes round it, browsing the network and
// opening connections of its own that wait without a limit.
struct Destination {
  std::string name;
  bool acceptsJobs = false;
};

std::optional<Destination> LookUp(const CupsFunctions& cups, http_t* http,
                                  const std::string& wanted, std::string& why) {
  why = "the CUPS scheduler does not answer";
  if (http == nullptr)
    return std::nullopt;
  std::string name = wanted;
  if (name.empty()) {
    const char* standard = cups.getDefault(http);
    if (standard == nullptr) {
      // No answer and no default look the same here; the scheduler's last status tells them
      // apart.
      const ipp_status_t status = cups.lastError();
      if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
        why =
            "there is no default CUPS destination; choose one with lpoptions -d, or name one "
            "in QLPLAY_PRINTER";
      return std::nullopt;
    }
    name = standard;
  }
  char uri[HTTP_MAX_URI];
  cups.assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", name.c_str());
  ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
  ipp_t* response = cups.doRequest(http, request, "/");  // takes the request
  if (response == nullptr)
    return std::nullopt;
  std::optional<Destination> found;
  if (cups.statusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
    ipp_attribute_t* accepting =
        cups.findAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    found = Destination{name, accepting == nullptr || cups.getBoolean(accepting, 0) != 0};
    why = found->acceptsJobs ? "" : "the CUPS destination '" + name + "' is not accepting jobs";
  } else {
    why = "no CUPS destination '" + name + "'; a file target starts with / or ./";
  }
  cups.deleteIpp(response);
  return found;
}

}  // namespace

CupsPrinter::CupsPrinter(std::string destination, std::string library)
    : destination_(std::move(destination)), library_(std::move(library)) {}

CupsPrinter::~CupsPrinter() = default;

const CupsPrinter::Functions* CupsPrinter::Cups() {
  if (!looked_) {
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
  if (cups == nullptr) {
    why_ = "the CUPS library (" + library_ + ") is not installed";
    return false;
  }
  const Connection http(*cups);
  const std::optional<Destination> dest = LookUp(*cups, http.get(), destination_, why_);
  return dest && dest->acceptsJobs;
}

void CupsPrinter::Print(std::string_view report) {
  const Functions* cups = Cups();
  if (cups == nullptr)
    throw RunTimeError(kDeviceWriteFault);
  const Connection connection(*cups);
  http_t* http = connection.get();
  std::string why;
  const std::optional<Destination> dest = LookUp(*cups, http, destination_, why);
  if (!dest)
    throw RunTimeError(kDeviceWriteFault);
  const char* name = dest->name.c_str();
  const std::string text = Cp437ReportToUtf8(report);
  const int job = cups->createJob(http, name, "qlplay report", 0, nullptr);
  if (job == 0)
    throw RunTimeError(kDeviceWriteFault);
  bool sent =
      cups->startDocument(http, name, job, "report", CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE;
  sent = sent && cups->writeRequestData(http, text.data(), text.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write, so the job does not hang open.
  const bool finished = cups->finishDocument(http, name) == IPP_STATUS_OK;
  if (!sent || !finished) {
    cups->cancelJob(http, name, job, 0);
    throw RunTimeError(kDeviceWriteFault);
  }
}

bool FilePrinter::IsReady() {
  // Only looks: a taker who answers "0" to a printer not ready must find no report file that
  // the check made. A file that is not there yet is ready when its directory takes new files.
  why_.clear();
  try {
    const std::string target = ResolveTrustedLinks(path_);
    const int fd = ::open(target.c_str(),
                          O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (errno != ENOENT) {
      why_ = "the report file " + path_ + " cannot be written: " + std::strerror(errno);
      return false;
    }
    std::string directory = DirectoryPart(target);
    if (directory.empty())
      directory = ".";
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
      return true;
    why_ = "the report file " + path_ + " cannot be made in " + directory + ": " +
           std::strerror(errno);
    return false;
  } catch (const RunTimeError&) {
    why_ = "the report file " + path_ + " is a link the player does not follow";
    return false;  // another user's link, or a loop of links
  }
}

void FilePrinter::Print(std::string_view report) {
  AppendLocked(path_, Cp437ReportToUtf8(report), AppendTarget::AnyFile);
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
