// The results file at the size of a school year: formatting a record of 250 questions,
// appending it under the lock, and reading a class file of many records back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "core/results_record.hpp"
#include "core/screen_texts.hpp"
#include "gradebook/results_export.hpp"
#include "platform/locked_append.hpp"
#include "support/temp_directory.hpp"

namespace {

ql::ScreenTexts Texts() {
  ql::ScreenTexts texts;
  ql::SetDefaultTexts(texts);
  return texts;
}

ql::RunRecord FullRun() {
  ql::RunRecord r;
  r.title = "Fractions";
  r.totalQuestions = 250;
  r.testName = "math";
  r.createdDate = (44 << 9) | (3 << 5) | 7;
  r.details = {"Mary Ann Williamson"};
  for (int q = 1; q <= 250; ++q)
    if (q % 3 == 0)
      r.wrong.push_back({static_cast<std::uint16_t>(q), static_cast<std::uint8_t>(q % 6 + 1)});
    else
      r.right.push_back(q);
  return r;
}

void BM_FormatRecordOf250Questions(benchmark::State& state) {
  const ql::ScreenTexts texts = Texts();
  const ql::RunRecord record = FullRun();
  for (auto _ : state)
    benchmark::DoNotOptimize(ql::FormatResultsRecord(record, texts));
}
BENCHMARK(BM_FormatRecordOf250Questions);

void BM_LockedAppendOfOneRecord(benchmark::State& state) {
  const std::string record = ql::FormatResultsRecord(FullRun(), Texts());
  const ql::testing_support::TempDirectory dir("ql_results_bench");
  const std::string path = (dir.path() / "CLASS.QLD").string();
  for (auto _ : state)
    ql::AppendLocked(path, record);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}
BENCHMARK(BM_LockedAppendOfOneRecord);

void BM_ReadClassFile(benchmark::State& state) {
  const std::string record = ql::FormatResultsRecord(FullRun(), Texts());
  std::string file;
  for (int k = 0; k < state.range(0); ++k)
    file += record;
  for (auto _ : state)
    benchmark::DoNotOptimize(ql::ReadResultsRecords(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadClassFile)->Arg(30)->Arg(1000);

// The command end to end on a class file on disk, its CSV thrown away: it streams, one record
// in and one row out, so its memory stays that of one record however long the file.
void BM_ResultsCommandOfClassFile(benchmark::State& state) {
  const std::string record = ql::FormatResultsRecord(FullRun(), Texts());
  const ql::testing_support::TempDirectory dir("ql_results_bench");
  const std::filesystem::path path = dir.path() / "CLASS.QLD";
  {
    std::ofstream file(path, std::ios::binary);
    for (int k = 0; k < state.range(0); ++k)
      file << record;
  }
  // Takes every byte and keeps none.
  struct Nowhere : std::streambuf {
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  } sink;
  std::ostream nowhere(&sink);
  std::ostringstream err;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ql::ResultsCommand({path}, ql::ResultsFormat::kCsv, nowhere, err));
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * record.size() * state.range(0)));
}
BENCHMARK(BM_ResultsCommandOfClassFile)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
