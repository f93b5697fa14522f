/*
 * Checks the table that records which question stands at each place of a run and how it was
 * answered. BuildOrder fills in the questions, the run stores results, and MarkUnanswered fills
 * the places left after a quit. Scoring then compares each result with the correct answer, which
 * it gets through a callback, and the percentage leads to a grade band. Places and questions both
 * count from 1, and the table has 250 places.
 */
#include "core/order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory_resource>
#include <vector>

namespace ql {
namespace {

// Correct answers of a small test, question 1 first.
CorrectAnswerOf Answers(std::vector<int> correct) {
  // The list is moved into the closure, which therefore owns it after this function returns. A
  // question outside the list gets 0 instead of reading past its end.
  return [correct = std::move(correct)](int question) {
    return question >= 1 && question <= static_cast<int>(correct.size()) ? correct[question - 1]
                                                                         : 0;
  };
}

// Comparing the two numbers alone would not do: NotAnswered against an equal "correct answer" has
// to stay wrong.
TEST(OrderRule, RightOnlyWhenTheResultIsTheCorrectAnswer) {
  EXPECT_TRUE(IsRight(OrderEntry{1, 3}, 3));
  EXPECT_FALSE(IsRight(OrderEntry{1, 2}, 3));
  EXPECT_FALSE(IsRight(OrderEntry{1, NotAnswered}, 3));
  // A record whose correct answer is out of range never turns a quit or an unseen entry right.
  EXPECT_FALSE(IsRight(OrderEntry{1, NotAnswered}, NotAnswered));
  EXPECT_FALSE(IsRight(OrderEntry{1, NotPresented}, 0));
}

TEST(OrderRule, QuitAfterTheFourthWithThreeRight) {
  OrderList order;
  const std::vector<int> correct(10, 1);
  for (int i = 1; i <= 10; ++i)
    order.Entry(i) = {static_cast<std::uint16_t>(i), NotAnswered};
  order.Entry(1).result = 1;
  order.Entry(2).result = 1;
  order.Entry(3).result = 2;
  order.Entry(4).result = 1;
  // Places 1, 2 and 4 match the answer 1. Place 3 is wrong and places 5 to 10 were never answered,
  // so 1 + 6 = 7 count as wrong, and 3 of 10 is 30 percent.
  EXPECT_EQ(ComputeScore(order, 10, Answers(correct)), (ScoreValues{10, 7, 3, 30}));
}

TEST(OrderRule, PercentageRoundsAHalfUp) {
  // 12.5 goes up to 13; rounding halves to the even number would give 12.
  EXPECT_EQ(Percentage(1, 8), 13);
  EXPECT_EQ(Percentage(1, 40), 3);  // 2.5
  EXPECT_EQ(Percentage(19, 20), 95);
  EXPECT_EQ(Percentage(2, 3), 67);
  EXPECT_EQ(Percentage(0, 0), 0);  // a run of no questions scores 0
}

TEST(OrderRule, PercentageOfCountsBeyondAnyTestIsExact) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int right, attempted, percentage;
  };
  // Multiplying by 100 in an int would overflow in several of these. kMax / 100 is 21474836, which
  // gives 2147483600 for one attempted. A negative attempted count gives 0, even where the plain
  // quotient would be 100 percent.
  const std::vector<Case> cases = {
      {kMax, kMax, 100},
      {kMax / 2, kMax, 50},
      {1, kMax, 0},
      {kMax - 1, kMax, 100},
      {kMax / 100, 1, 2147483600},  // more right than attempted, as the score bar may show
      {kMax, 1, kMax},              // beyond an int: held to it
      {5, -10, 0},
      {kMin, kMin, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Percentage(c.right, c.attempted), c.percentage) << c.right << " of " << c.attempted;
}

// Used() clamps its count to 0 to 250, while Entry() throws for a place outside 1 to 250.
TEST(OrderList, UsedEntriesNeverReachPastTheTable) {
  OrderList order;
  EXPECT_EQ(order.Used(-3).size(), 0u);
  EXPECT_EQ(order.Used(300).size(), 250u);
  EXPECT_THROW(order.Entry(0), std::out_of_range);
  EXPECT_THROW(order.Entry(251), std::out_of_range);
}

TEST(OrderList, MovesIntoTheRunsMemoryKeepingItsEntries) {
  alignas(16) std::byte room[4096];
  // The null upstream resource throws as soon as the buffer runs out, so the whole table has to
  // fit into room. The order is declared after both and so is destroyed before the memory it uses.
  std::pmr::monotonic_buffer_resource memory(room, sizeof room, std::pmr::null_memory_resource());
  OrderList order;
  // Set before the move, at the first and last place, to show that UseMemory() carries the whole
  // table over.
  order.Entry(1) = {7, 3};
  order.Entry(250) = {250, NotAnswered};
  order.UseMemory(&memory);
  const auto* first = reinterpret_cast<const std::byte*>(&order.Entry(1));
  EXPECT_TRUE(first >= room && first < room + sizeof room);
  EXPECT_EQ(order.Entry(1), (OrderEntry{7, 3}));
  EXPECT_EQ(order.Entry(250), (OrderEntry{250, NotAnswered}));
  order.Clear();
  EXPECT_EQ(order.Entry(1), OrderEntry{});
}

std::vector<int> Questions(const OrderList& order, int count) {
  std::vector<int> questions;
  for (const OrderEntry& e : order.Used(count))
    questions.push_back(e.question);
  return questions;
}

TEST(BuildOrder, SequentialRunsFromTheStartQuestion) {
  OrderList order;
  // Three places, starting at question 5 of 20. Place 4 must stay as it was.
  BuildOrder(order, 3, 5, 20, /*sequential=*/true, PickUniform{});
  EXPECT_EQ(Questions(order, 3), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(order.Entry(4), OrderEntry{});
}

TEST(BuildOrder, ShuffleWithAFixedSeedIsRepeatableAndTakesEachQuestionOnce) {
  OrderList first;
  OrderList second;
  ShuffleRandom a(20261222);
  ShuffleRandom b(20261222);
  // The start question 7 has no effect on a shuffled run, which draws from all ten. Each list has
  // its own generator because every pick advances the state.
  BuildOrder(first, 10, 7, 10, /*sequential=*/false, [&](int k) { return a.Pick(k); });
  BuildOrder(second, 10, 7, 10, /*sequential=*/false, [&](int k) { return b.Pick(k); });
  const auto questions = Questions(first, 10);
  EXPECT_EQ(questions, Questions(second, 10));
  // Pinned: the generator and its bounded pick are ours, so the order is the same everywhere.
  EXPECT_EQ(questions, (std::vector<int>{4, 1, 10, 6, 9, 5, 3, 8, 7, 2}));
  auto sorted = questions;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(BuildOrder, ShuffleExchangesFromTheLastPlaceDown) {
  // k = 4 exchanges p4 and p1, k = 3 p3 and p1, k = 2 p2 and p1: 1 2 3 4 -> 4 2 3 1 -> 3 2 4 1
  // -> 2 3 4 1. Only the first two are taken.
  OrderList order;
  std::vector<int> asked;
  BuildOrder(order, 2, 3, 4, /*sequential=*/false, [&](int k) {
    asked.push_back(k);
    return 1;
  });
  // The whole test is shuffled even though two places are wanted, and no pick is asked for k = 1,
  // where nothing is left to exchange.
  EXPECT_EQ(asked, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(Questions(order, 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(order.Entry(3), OrderEntry{});
}

TEST(BuildOrder, RandomRunDrawsDifferentQuestionsFromTheWholeTest) {
  OrderList order;
  ShuffleRandom random(7);
  BuildOrder(order, 5, 18, 250, /*sequential=*/false, [&](int k) { return random.Pick(k); });
  auto questions = Questions(order, 5);
  // adjacent_find sees only neighbours, so duplicates show up only after sorting. Sorting also
  // puts the lowest and highest question at the ends for the range checks.
  std::sort(questions.begin(), questions.end());
  EXPECT_EQ(std::adjacent_find(questions.begin(), questions.end()), questions.end());
  EXPECT_GE(questions.front(), 1);
  EXPECT_LE(questions.back(), 250);
}

TEST(BuildOrder, ShufflePicksStayInRange) {
  ShuffleRandom random(99);
  for (int k = 1; k <= 250; ++k) {
    const int j = random.Pick(k);
    ASSERT_GE(j, 1);
    ASSERT_LE(j, k);
  }
}

TEST(MarkUnanswered, QuitOnTheThirdOfTen) {
  OrderList order;
  BuildOrder(order, 10, 1, 10, /*sequential=*/true, PickUniform{});
  for (int i = 1; i <= 3; ++i)
    order.Entry(i).result = 1;
  // Both ends are included: places 4 to 10 change, and place 11 keeps NotPresented.
  MarkUnanswered(order, 4, 10);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(order.Entry(i).result, 1) << i;
  for (int i = 4; i <= 10; ++i)
    EXPECT_EQ(order.Entry(i).result, NotAnswered) << i;
  EXPECT_EQ(order.Entry(11).result, NotPresented);
  EXPECT_EQ(CountWrong(order, 10, Answers(std::vector<int>(10, 1))), 7);
}

struct BandCase {
  int percentage;
  bool hasThresholds;
  std::vector<std::uint8_t> thresholds;
  int band;
};

TEST(ComputeGradeBand, WithAndWithoutThresholds) {
  // Without thresholds the band is the percentage divided by ten, rounded down: 99 gives 9. With
  // them it is the number of thresholds strictly below the percentage: 70 passes only 50 and gives
  // 1, 71 passes 70 too and gives 2. An empty threshold list gives 0 and does not fall back to
  // tens.
  const std::vector<BandCase> cases = {
      {0, false, {}, 0},
      {9, false, {}, 0},
      {10, false, {}, 1},
      {30, false, {}, 3},
      {99, false, {}, 9},
      {100, false, {}, 10},
      {70, true, {50, 70, 90}, 1},
      {71, true, {50, 70, 90}, 2},
      {0, true, {0, 60, 80}, 0},
      {100, true, {0, 60, 80}, 3},
      {50, true, {}, 0},
      // Thresholds out of line order still count one by one.
      {65, true, {90, 10, 60}, 2},
  };
  for (const BandCase& c : cases) {
    EXPECT_EQ(ComputeGradeBand(c.percentage, c.hasThresholds, c.thresholds), c.band)
        << c.percentage;
  }
}

}  // namespace
}  // namespace ql
