/*
 * Reduces a figure's runs to a median with its spread and to a confidence interval, which is then
 * judged against a limit. Samples are passed by value, so sorting them leaves the caller's round
 * order, on which pairing depends, untouched. An interval left unknown comes out of the judgement
 * as undecided.
 */
#include "benchmark/statistics.h"

#include <algorithm>
#include <cmath>

Spread Summarize(std::vector<double> samples) {
  Spread spread;
  spread.runs = samples.size();
  if (samples.empty()) {
    return spread;
  }
  std::sort(samples.begin(), samples.end());
  size_t middle = samples.size() / 2;
  spread.median = samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
  spread.min = samples.front();
  spread.max = samples.back();
  return spread;
}

Interval MedianInterval(std::vector<double> samples, double confidence) {
  Interval interval;
  size_t n = samples.size();
  if (n == 0 || confidence <= 0 || confidence >= 1) {
    return interval;
  }
  double tail = (1 - confidence) / 2;
  // below is P(count < k) for a Binomial(n, 1/2) count, summed up from k = 1; the terms are
  // taken through logarithms so that no power of 1/2 underflows.
  double below = 0;
  size_t rank = 0;
  // At 95% the tail is 0.025. Six samples give 1/64 = 0.016 for k = 1 and 0.109 for k = 2, so rank
  // is 1 and the interval runs from smallest to largest; five give 0.031 at once, so rank stays 0.
  for (size_t k = 1; k <= n / 2; ++k) {
    double j = static_cast<double>(k - 1);
    below += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1) - std::lgamma(n - j + 1) - n * std::log(2.0));
    if (below > tail) {
      break;
    }
    rank = k;
  }
  if (rank == 0) {
    return interval;
  }
  std::sort(samples.begin(), samples.end());
  interval.known = true;
  interval.low = samples[rank - 1];
  interval.high = samples[n - rank];
  return interval;
}

Verdict AtMost(const Interval& interval, double limit) {
  if (!interval.known) {
    return Verdict::kUndecided;
  }
  if (interval.high <= limit) {
    return Verdict::kMeets;
  }
  if (interval.low > limit) {
    return Verdict::kMisses;
  }
  return Verdict::kUndecided;
}
