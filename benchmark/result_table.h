// The benchmark's one printed table: per figure the median and spread of its runs, the same
// for its floor, the ratio of the two medians and the median of the per-round ratios.
#ifndef BENCHMARK_RESULT_TABLE_H_
#define BENCHMARK_RESULT_TABLE_H_

#include <string>
#include <vector>

struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
  size_t runs = 0;
};

// Median (the mean of the middle two for an even count), min and max; all 0 when empty.
Spread Summarize(std::vector<double> samples);

struct ResultRow {
  std::string figure;
  std::string unit;
  std::vector<double> samples;
  std::vector<double> floor_samples;  // samples[i] and floor_samples[i] come from round i
  std::string target;                 // what the team aims for, as text
};

// Adds one round's figure and the floor's figure measured beside it.
void AddPair(ResultRow* row, double measured, double floor);

// The median over rounds of measured / floor; 0 when no round has a floor above 0.
double PairedRatio(const ResultRow& row);

// Prints the rows as one aligned table to standard output.
void PrintResultTable(const std::vector<ResultRow>& rows);

#endif  // BENCHMARK_RESULT_TABLE_H_
