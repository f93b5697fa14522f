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
