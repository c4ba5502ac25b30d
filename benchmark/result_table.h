// The benchmark's one printed table: per figure the median and spread of its runs, the floor
// it is paired with and the same for that floor, the median of the per-round ratios (or
// differences) with its confidence interval, and the verdict against the figure's target.
#ifndef BENCHMARK_RESULT_TABLE_H_
#define BENCHMARK_RESULT_TABLE_H_

#include <string>
#include <vector>

#include "benchmark/statistics.h"

// What a figure aims for.
struct Target {
  enum class Kind {
    kNone,         // shown for comparison only
    kRatioAtMost,  // the paired ratio's median at most `value`
    kDifferenceAtMost,  // the paired difference's median at most `value` (in the row's unit)
    kEveryRunIs,   // every run of the figure itself exactly `value` (counts)
  };
  Kind kind = Kind::kNone;
  double value = 0;
  bool by_difference = false;  // paired by differences, not ratios (a kNone row may be too)
  std::string note;  // shown after the target, e.g. what the count stands for
};

Target NoTarget();
Target RatioAtMost(double limit);
Target DifferenceAtMost(double limit);
// No target, paired by differences.
Target DifferenceOnly();
Target EveryRunIs(double count, std::string note = "");

struct ResultRow {
  std::string figure;
  std::string unit;
  std::string floor;  // which floor the figure is paired with, in a word or two
  Target target;
  std::vector<double> samples;
  std::vector<double> floor_samples;  // samples[i] and floor_samples[i] come from round i
};

// Adds one round's figure and the floor's figure measured beside it.
void AddPair(ResultRow* row, double measured, double floor);

// measured / floor of every round whose floor is above 0.
std::vector<double> PairedRatios(const ResultRow& row);

// measured - floor of every round.
std::vector<double> PairedDifferences(const ResultRow& row);

// The row's verdict, its interval taken at `confidence`; undecided without runs, and for a
// row without a target.
Verdict RowVerdict(const ResultRow& row, double confidence);

// True when every row that has a target has a verdict other than undecided.
bool AllDecided(const std::vector<ResultRow>& rows, double confidence);

// The rows that have a target and the verdict `verdict`.
std::vector<const ResultRow*> RowsWithVerdict(const std::vector<ResultRow>& rows, Verdict verdict,
                                              double confidence);

// Prints the rows as one aligned table to standard output, intervals at `confidence`.
void PrintResultTable(const std::vector<ResultRow>& rows, double confidence);

#endif  // BENCHMARK_RESULT_TABLE_H_
