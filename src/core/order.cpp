/*
 * Lays out a run's questions, marks those a quit left behind and turns the percentage into a band.
 * BuildOrder must come first, since MarkUnanswered changes results alone and keeps the question
 * numbers it finds.
 */
#include "core/order.hpp"

#include <algorithm>
#include <numeric>

namespace ql {

int ShuffleRandom::Pick(int k) {
  // Also keeps a zero bound out of the remainders below.
  if (k <= 1)
    return 1;
  const auto bound = static_cast<std::uint32_t>(k);
  // Draws below 2^32 mod k would make the low numbers likelier; drawing again removes the bias.
  const std::uint32_t reject = (0u - bound) % bound;
  // For k = 250 reject is 46, so draws 0 to 45 are repeated.
  for (;;) {
    const std::uint32_t draw = static_cast<std::uint32_t>(generator_());
    if (draw >= reject)
      return static_cast<int>(draw % bound) + 1;
  }
}

void BuildOrder(OrderList& order, int questionsToTake, int startQuestion, int totalQuestions,
                bool sequential, const PickUniform& pick) {
  const auto used = order.Used(questionsToTake);
  const int total = static_cast<int>(OrderList::Clamp(totalQuestions));
  if (sequential) {
    int question = startQuestion;
    for (OrderEntry& entry : used)
      entry = {static_cast<std::uint16_t>(question++), NotPresented};
    return;
  }
  std::array<std::uint16_t, OrderList::kCapacity + 1> p{};  // 1-based, as the shuffle counts
  std::iota(p.begin() + 1, p.begin() + 1 + total, std::uint16_t{1});
  // Each step settles p[k] from the numbers still unplaced; the clamp keeps a stray pick inside
  // them.
  for (int k = total; k >= 2; --k)
    std::swap(p[k], p[std::clamp(pick(k), 1, k)]);
  for (std::size_t i = 0; i < used.size(); ++i) {
    used[i] = {i < static_cast<std::size_t>(total) ? p[i + 1] : std::uint16_t{0}, NotPresented};
  }
}

void MarkUnanswered(OrderList& order, int from, int questionsToTake) {
  const auto used = order.Used(questionsToTake);
  // From 3 starts at index 2; a start past the used entries changes nothing.
  for (std::size_t i = OrderList::Clamp(from - 1); i < used.size(); ++i) {
    used[i].result = NotAnswered;
  }
}

int ComputeGradeBand(int percentage, bool hasThresholds, std::span<const std::uint8_t> thresholds) {
  if (!hasThresholds)
    return percentage / 10;
  // Counting needs no sorted thresholds: 50, 70 and 90 give band 1 at 70 percent.
  return static_cast<int>(std::count_if(thresholds.begin(), thresholds.end(),
                                        [&](std::uint8_t t) { return t < percentage; }));
}

}  // namespace ql
