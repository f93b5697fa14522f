#include "core/order.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ql {
namespace {

// Correct answers of a small test, question 1 first.
CorrectAnswerOf Answers(std::vector<int> correct) {
  return [correct = std::move(correct)](int question) {
    return question >= 1 && question <= static_cast<int>(correct.size()) ? correct[question - 1]
                                                                         : 0;
  };
}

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
  EXPECT_EQ(ComputeScore(order, 10, Answers(correct)), (ScoreValues{10, 7, 3, 30}));
}

TEST(OrderRule, PercentageRoundsAHalfUp) {
  EXPECT_EQ(Percentage(1, 8), 13);
  EXPECT_EQ(Percentage(1, 40), 3);  // 2.5
  EXPECT_EQ(Percentage(19, 20), 95);
  EXPECT_EQ(Percentage(2, 3), 67);
  EXPECT_EQ(Percentage(0, 0), 0);  // a run of no questions scores 0
}

TEST(OrderList, UsedEntriesNeverReachPastTheTable) {
  OrderList order;
  EXPECT_EQ(order.Used(-3).size(), 0u);
  EXPECT_EQ(order.Used(300).size(), 250u);
  EXPECT_THROW(order.Entry(0), std::out_of_range);
  EXPECT_THROW(order.Entry(251), std::out_of_range);
}

}  // namespace
}  // namespace ql
