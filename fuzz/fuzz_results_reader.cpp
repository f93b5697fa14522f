// libFuzzer entry point for the results-file reader of quorlin results: any bytes as a .QLD
// file. The reader must never crash; every row it gives adds up (the lists hold the counts, the
// percentage is the counts'), and reading the same bytes a few at a time gives the same rows
// and damage as reading them whole, so the streaming loses and invents nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "core/order.hpp"
#include "gradebook/html_report.hpp"
#include "gradebook/results_export.hpp"

namespace {

// Hands the bytes out seven at a time, so that lines and records cross every refill.
class Trickle : public std::streambuf {
 public:
  explicit Trickle(std::string_view bytes) : bytes_(bytes) {}

 protected:
  int_type underflow() override {
    if (at_ >= bytes_.size())
      return traits_type::eof();
    const std::size_t n = std::min<std::size_t>(7, bytes_.size() - at_);
    chunk_.assign(bytes_.substr(at_, n));
    at_ += n;
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(chunk_.front());
  }

 private:
  std::string_view bytes_;
  std::string chunk_;
  std::size_t at_ = 0;
};

void Check(bool holds) {
  if (!holds)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ql::ResultsFileContents whole = ql::ReadResultsRecords(bytes);
  for (const ql::ResultsRow& row : whole.rows) {
    Check(row.attempted >= 0 && row.incorrect >= 0 && row.incorrect <= row.attempted);
    Check(row.percentage == ql::Percentage(row.attempted - row.incorrect, row.attempted));
    Check(row.incorrectAnswers.size() == static_cast<std::size_t>(row.incorrect));
    Check(row.correctAnswers.size() == static_cast<std::size_t>(row.attempted - row.incorrect));
  }
  (void)ql::ResultsAsCsv(whole.rows);
  (void)ql::ResultsAsJson(whole.rows);
  // The class report of the same rows: whatever the records say stays text in the page.
  ql::HtmlReport report;
  for (const ql::ResultsRow& row : whole.rows)
    report.Add(row);
  const std::string page = report.Page({});
  Check(page.find("<script") == std::string::npos && page.ends_with("</html>\n"));

  Trickle trickle(bytes);
  std::istream in(&trickle);
  std::vector<std::int64_t> rowLines;
  std::vector<std::int64_t> damageLines;
  Check(ql::ReadResultsRecords(
      in, {},
      [&](const ql::ResultsRow& row) {
        rowLines.push_back(row.line);
        return true;
      },
      [&](const ql::DamagedRecord& damaged) { damageLines.push_back(damaged.line); }));
  Check(rowLines.size() == whole.rows.size() && damageLines.size() == whole.damaged.size());
  for (std::size_t r = 0; r < rowLines.size(); ++r)
    Check(rowLines[r] == whole.rows[r].line);
  for (std::size_t d = 0; d < damageLines.size(); ++d)
    Check(damageLines[d] == whole.damaged[d].line);
  return 0;
}
