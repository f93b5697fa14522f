#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>

#include "core/run_stores.hpp"

namespace ql {

// Result codes of an OrderEntry: 0 before the question's turn, 1 to 6 the answer the taker
// chose, NotAnswered when the taker quit before the question came.
inline constexpr std::uint8_t NotPresented = 0;
inline constexpr std::uint8_t NotAnswered = 24;

// One question of a run and what became of it.
struct OrderEntry {
  std::uint16_t question = 0;  // 1-based index of its QuestionRecord in the test file
  std::uint8_t result = NotPresented;
  friend bool operator==(const OrderEntry&, const OrderEntry&) = default;
};

// The questions of one run, in the order they are presented. Entries count from 1; a run uses
// entries 1 to QuestionsToTake.
class OrderList {
 public:
  static constexpr int kCapacity = 250;

  // Moves the entries into this memory (the player's arena, so that a swapped run writes them
  // out with the other stores), keeping what they hold.
  void UseMemory(std::pmr::memory_resource* memory) {
    Table moved = MakeStore<Entries>(memory);
    *moved = *entries_;
    entries_ = std::move(moved);
  }

  void Clear() { entries_->fill({}); }

  // Entry n (1 to kCapacity); any other n is a programming error and throws std::out_of_range.
  OrderEntry& Entry(int n) { return entries_->at(Index(n)); }
  const OrderEntry& Entry(int n) const { return entries_->at(Index(n)); }

  // Entries 1 to count, count held to 0..kCapacity so no caller can reach past the table.
  std::span<OrderEntry> Used(int count) { return {entries_->data(), Clamp(count)}; }
  std::span<const OrderEntry> Used(int count) const { return {entries_->data(), Clamp(count)}; }

  static constexpr std::size_t Clamp(int count) {
    return static_cast<std::size_t>(std::clamp(count, 0, kCapacity));
  }

 private:
  static std::size_t Index(int n) {
    if (n < 1 || n > kCapacity)
      throw std::out_of_range("order entry out of range");
    return static_cast<std::size_t>(n - 1);
  }
  using Entries = std::array<OrderEntry, kCapacity>;
  using Table = StorePtr<Entries>;
  Table entries_ = MakeStore<Entries>(std::pmr::new_delete_resource());
};

// The correct answer number (byte 7 of its QuestionRecord) of a question, by its 1-based
// number; 0 for a number that is not a question of the test, so such an entry is never right.
using CorrectAnswerOf = std::function<int(int question)>;

// The right/wrong rule, the one every count of the run uses: an entry is right when its result
// is the question's correct answer. NotAnswered and NotPresented are therefore always wrong.
inline bool IsRight(const OrderEntry& entry, int correctAnswer) {
  return entry.result != NotPresented && entry.result != NotAnswered &&
         entry.result == correctAnswer;
}

inline bool IsRight(const OrderEntry& entry, const CorrectAnswerOf& correctAnswerOf) {
  return IsRight(entry, correctAnswerOf(entry.question));
}

// The score values of a run over entries 1 to QuestionsToTake.
struct ScoreValues {
  int attempted = 0;
  int wrong = 0;
  int right = 0;
  int percentage = 0;  // 0 when nothing was attempted
  friend bool operator==(const ScoreValues&, const ScoreValues&) = default;
};

// A 64-bit result held to what an int holds: the score's arithmetic is done in 64 bits, so no
// count a damaged file gives can overflow it.
constexpr int HeldToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// right / attempted x 100 rounded to the nearest whole number, a half rounding up (1 of 8
// gives 13). Done in integers so an exact half never falls to floating-point error.
constexpr int Percentage(int right, int attempted) {
  if (attempted <= 0)
    return 0;
  return HeldToInt((std::int64_t{200} * right + attempted) / (std::int64_t{2} * attempted));
}

inline int CountWrong(const OrderList& order, int questionsToTake,
                      const CorrectAnswerOf& correctAnswerOf) {
  const auto used = order.Used(questionsToTake);
  return static_cast<int>(std::count_if(
      used.begin(), used.end(), [&](const OrderEntry& e) { return !IsRight(e, correctAnswerOf); }));
}

inline ScoreValues ComputeScore(const OrderList& order, int questionsToTake,
                                const CorrectAnswerOf& correctAnswerOf) {
  ScoreValues score;
  score.attempted = static_cast<int>(order.Used(questionsToTake).size());
  score.wrong = CountWrong(order, questionsToTake, correctAnswerOf);
  score.right = score.attempted - score.wrong;
  score.percentage = Percentage(score.right, score.attempted);
  return score;
}

// The shuffle's random source: Pick(k) is uniform in 1..k. A Mersenne Twister with an
// unbiased bounded pick, so one seed gives the same order with every standard library.
class ShuffleRandom {
 public:
  explicit ShuffleRandom(std::uint32_t seed) : generator_(seed) {}
  int Pick(int k);

 private:
  std::mt19937 generator_;
};

// Picks a number uniformly from 1 to k (k >= 1): the shuffle's one use of chance.
using PickUniform = std::function<int(int k)>;

// Fills entries 1 to questionsToTake. Sequential: questions startQuestion, startQuestion + 1,
// ... Random: the first questionsToTake of a shuffle of the whole test, startQuestion unused.
// Counts are held to the table (250) and entries past the test's questions are left empty.
void BuildOrder(OrderList& order, int questionsToTake, int startQuestion, int totalQuestions,
                bool sequential, const PickUniform& pick);

// Gives entries from to questionsToTake the result NotAnswered.
void MarkUnanswered(OrderList& order, int from, int questionsToTake);

// The grade band: with thresholds, how many of them lie strictly below the percentage;
// without, the percentage's tens (100 gives 10).
int ComputeGradeBand(int percentage, bool hasThresholds, std::span<const std::uint8_t> thresholds);

}  // namespace ql
