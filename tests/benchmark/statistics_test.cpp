#include "benchmark/statistics.h"

#include <gtest/gtest.h>

#include "benchmark/result_table.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// 1 to n in a scrambled order, so that the k-th smallest sample is k.
std::vector<double> Ranks(int n) {
  std::vector<double> samples;
  for (int i = 1; i <= n; ++i) samples.push_back(i);
  std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
  return samples;
}

struct IntervalCase {
  const char* name;
  int samples;
  double confidence;
  bool known;
  double low;  // the rank of the interval's ends
  double high;
};

void PrintTo(const IntervalCase& test_case, std::ostream* out) { *out << test_case.name; }

// The ranks of the order-statistic interval for a median, as tables give them (and exact
// binomial sums where tables stop).
const IntervalCase kIntervalCases[] = {
    {"FiveAreTooFewFor95", 5, 0.95, false, 0, 0},
    {"SixGiveTheWholeRangeAt95", 6, 0.95, true, 1, 6},
    {"FifteenAt95", 15, 0.95, true, 4, 12},
    {"TwentyFiveAt95", 25, 0.95, true, 8, 18},
    {"TwentyFiveAt99", 25, 0.99, true, 6, 20},
    {"OneHundredAt95", 100, 0.95, true, 40, 61},
    {"FourHundredAt99", 400, 0.99, true, 174, 227},
};

class MedianIntervalTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(MedianIntervalTest, IsBoundedByTheOrderStatisticsOfTheTables) {
  const IntervalCase& test = GetParam();
  Interval interval = MedianInterval(Ranks(test.samples), test.confidence);
  EXPECT_EQ(interval.known, test.known);
  if (test.known) {
    EXPECT_EQ(interval.low, test.low);
    EXPECT_EQ(interval.high, test.high);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, MedianIntervalTest, testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MedianInterval, HoldsTheMedianAsOftenAsItClaims) {
  // Skewed, heavy-tailed samples like launch times on a busy machine; the population's
  // median of exp(N(0, 1)) is 1.
  std::mt19937 random(11);
  std::lognormal_distribution<double> launch(0.0, 1.0);
  int misses = 0;
  const int kTrials = 2000;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::vector<double> samples(25);
    for (double& sample : samples) sample = launch(random);
    Interval interval = MedianInterval(samples, 0.95);
    if (interval.low > 1 || interval.high < 1) ++misses;
  }
  // At most 5% by construction (4.3% exactly for 25 samples); 2000 trials stray little.
  EXPECT_LT(misses, kTrials * 6 / 100);
  EXPECT_GT(misses, kTrials * 2 / 100) << "an interval far too wide decides nothing";
}

TEST(AtMost, MeetsMissesOrStaysUndecided) {
  EXPECT_EQ(AtMost({true, 0.95, 1.05}, 1.05), Verdict::kMeets);
  EXPECT_EQ(AtMost({true, 1.06, 1.20}, 1.05), Verdict::kMisses);
  EXPECT_EQ(AtMost({true, 1.00, 1.08}, 1.05), Verdict::kUndecided);
  EXPECT_EQ(AtMost({true, 1.05, 1.08}, 1.05), Verdict::kUndecided) << "a limit inside the interval";
  EXPECT_EQ(AtMost({false, 0, 0}, 1.05), Verdict::kUndecided);
}

TEST(Summarize, GivesTheMedianOfOddAndEvenCounts) {
  EXPECT_EQ(Summarize({3, 1, 2}).median, 2);
  EXPECT_EQ(Summarize({4, 1, 3, 2}).median, 2.5);
  Spread spread = Summarize({5, 9, 1});
  EXPECT_EQ(spread.min, 1);
  EXPECT_EQ(spread.max, 9);
  EXPECT_EQ(spread.runs, 3u);
  EXPECT_EQ(Summarize({}).runs, 0u);
}

}  // namespace

TEST(RowVerdict, ADifferenceTargetJudgesTheMillisecondsOverTheFloor) {
  // Every round a few tenths of a millisecond either side of `over` above a 100 ms floor.
  auto rows_over = [](double over) {
    ResultRow ratio{"launch", "ms", "floor", RatioAtMost(1.05), {}, {}};
    ResultRow difference{"launch", "ms", "floor", DifferenceAtMost(1.0), {}, {}};
    for (int round = 0; round < 25; ++round) {
      double measured = 100 + over + (round % 5 - 2) * 0.1;
      AddPair(&ratio, measured, 100);
      AddPair(&difference, measured, 100);
    }
    return std::make_pair(ratio, difference);
  };
  // 3 ms over is 1.03x: within the ratio, beyond the difference.
  auto [ratio, difference] = rows_over(3);
  EXPECT_EQ(RowVerdict(ratio, 0.95), Verdict::kMeets);
  EXPECT_EQ(RowVerdict(difference, 0.95), Verdict::kMisses);
  EXPECT_EQ(RowVerdict(rows_over(0.5).second, 0.95), Verdict::kMeets);
  EXPECT_EQ(RowVerdict(rows_over(1.0).second, 0.95), Verdict::kUndecided) << "the limit inside the interval";
}
