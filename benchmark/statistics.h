// The benchmark's statistics: the median and spread of a figure's runs, a confidence
// interval for a median that assumes nothing about the distribution of the runs, and the
// verdict of an interval against a target.
#ifndef BENCHMARK_STATISTICS_H_
#define BENCHMARK_STATISTICS_H_

#include <cstddef>
#include <vector>

struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
  size_t runs = 0;
};

// Median (the mean of the middle two for an even count), min and max; all 0 when empty.
Spread Summarize(std::vector<double> samples);

// A range that holds the population's median with at least the asked confidence.
struct Interval {
  bool known = false;  // false: too few samples for that confidence
  double low = 0;
  double high = 0;
};

// The order-statistic interval for the median of the population that `samples` come from:
// the k-th smallest and k-th largest sample, with k the largest rank for which a
// Binomial(n, 1/2) count falls below k with probability at most (1 - confidence) / 2.
// `confidence` lies in (0, 1). Unknown when even k = 1 is not enough (n < 6 at 95%).
Interval MedianInterval(std::vector<double> samples, double confidence);

enum class Verdict {
  kMeets,      // the whole interval lies at or below the limit
  kMisses,     // the whole interval lies above it
  kUndecided,  // the interval straddles the limit, or is unknown
};

// The verdict of `interval` against "at most `limit`".
Verdict AtMost(const Interval& interval, double limit);

#endif  // BENCHMARK_STATISTICS_H_
