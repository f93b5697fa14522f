#pragma once

#include <string>
#include <vector>

#include "authoring/test_image.hpp"
#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "support/headless_rig.hpp"
#include "support/scratch_dir.hpp"

namespace ql::testing_support {

// A test "ALG" of four questions (correct answers 1, 2, 3, 4) that saves and prints its
// results with replaced texts, two detail fields and a trailer.
inline TestImage ReplacedTextsTest() {
  TestImage image;
  image.title =
      "Alg\x82"
      "bre";
  image.createdDate = (19 << 9) | (12 << 5) | 31;
  for (TestOption option :
       {TestOption::SequentialOrder, TestOption::SaveResults, TestOption::PrintResults,
        TestOption::ShowCorrectAnswer, TestOption::CustomTexts, TestOption::CustomDetails,
        TestOption::ResultsTrailer})
    image.SetOption(option, true);
  image.customTexts = {"22Titre :", "24 Fichier =", "33  Fausses =", "35 Mal r\x82pondu :",
                       "40 Imprimante absente."};
  image.detailLabels = {"Nom", "Classe"};
  image.resultsTrailer = {"Bonne chance !"};
  for (std::uint8_t correct = 1; correct <= 4; ++correct)
    image.questions.push_back({{"Question"}, 4, correct, std::nullopt, std::nullopt});
  return image;
}

// A player who has just taken that test (or another) in a scratch directory: the test is
// loaded, the details are typed and the questions answered.
struct FinishedRun : testing::HeadlessRig {
  explicit FinishedRun(const TestImage& image, const std::string& tag = "results_run") : dir(tag) {
    WriteFile("ALG.QLT", WriteTestFile(image));
    LoadTest(ctx, "ALG");
  }
  // Answers in presentation order: entry i is question i with the given result.
  void Answer(const std::vector<std::uint8_t>& results) {
    ctx.QuestionsToTake = static_cast<std::int16_t>(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
      ctx.order.Entry(static_cast<int>(i + 1)) = {static_cast<std::uint16_t>(i + 1), results[i]};
  }
  void Details(std::initializer_list<std::string> values) {
    ctx.details.DetailCount = static_cast<int>(values.size());
    std::size_t i = 0;
    for (const std::string& value : values)
      ctx.details.DetailValues[i++] = value;
  }

  ScratchDir dir;
  RunContext ctx{tk};
};

}  // namespace ql::testing_support
