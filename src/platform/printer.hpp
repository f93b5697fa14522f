#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// The printer the report goes to. A report is code-page-437 text with CR LF line ends and
// form feeds between its pages; it is sent whole, as one job.
class Printer {
 public:
  virtual ~Printer() = default;
  // True when the printer is there and takes a job now.
  virtual bool IsReady() = 0;
  // Prints one report. Throws RunTimeError when it cannot be delivered.
  virtual void Print(std::string_view report) = 0;
  // Why the last IsReady said no, for the user once the screen is given back (the taker sees
  // only the test's own words); empty after a yes.
  const std::string& WhyNotReady() const { return why_; }

 protected:
  std::string why_;
};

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

// The printer of tests: it answers IsReady from a script and keeps every report it is given.
class RecordingPrinter final : public Printer {
 public:
  // Answers of the coming IsReady calls, in order; once they are used up, ready() answers.
  RecordingPrinter& ReadyAnswers(std::initializer_list<bool> answers) {
    answers_.insert(answers_.end(), answers);
    return *this;
  }
  void SetReady(bool ready) { ready_ = ready; }

  bool IsReady() override {
    ++readyChecks_;
    bool answer = ready_;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    why_ = answer ? "" : "the test's printer is not ready";
    return answer;
  }
  void Print(std::string_view report) override { jobs_.emplace_back(report); }

  const std::vector<std::string>& Jobs() const { return jobs_; }
  int ReadyChecks() const { return readyChecks_; }

 private:
  std::deque<bool> answers_;
  bool ready_ = true;
  int readyChecks_ = 0;
  std::vector<std::string> jobs_;
};

}  // namespace ql
