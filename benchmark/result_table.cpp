#include "benchmark/result_table.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Format(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), value >= 100 ? "%.0f" : "%.1f", value);
  return text;
}

std::string FormatSpread(const Spread& spread) {
  if (spread.runs == 0) {
    return "-";
  }
  return Format(spread.min) + "-" + Format(spread.max);
}

std::string FormatRatio(double ratio) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2fx", ratio);
  return text;
}

}  // namespace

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

void AddPair(ResultRow* row, double measured, double floor) {
  row->samples.push_back(measured);
  row->floor_samples.push_back(floor);
}

double PairedRatio(const ResultRow& row) {
  std::vector<double> ratios;
  for (size_t i = 0; i < row.samples.size() && i < row.floor_samples.size(); ++i) {
    if (row.floor_samples[i] > 0) {
      ratios.push_back(row.samples[i] / row.floor_samples[i]);
    }
  }
  return Summarize(ratios).median;
}

void PrintResultTable(const std::vector<ResultRow>& rows) {
  std::printf("%-50s %-5s %4s %8s %13s %8s %13s %7s %7s  %s\n", "figure", "unit", "runs", "median", "min-max",
              "floor", "floor min-max", "ratio", "paired", "target");
  for (const ResultRow& row : rows) {
    Spread measured = Summarize(row.samples);
    Spread floor = Summarize(row.floor_samples);
    std::string ratio = "-";
    std::string paired = "-";
    if (measured.runs > 0 && floor.median > 0) {
      ratio = FormatRatio(measured.median / floor.median);
      paired = FormatRatio(PairedRatio(row));
    }
    std::printf("%-50s %-5s %4zu %8s %13s %8s %13s %7s %7s  %s\n", row.figure.c_str(), row.unit.c_str(), measured.runs,
                measured.runs > 0 ? Format(measured.median).c_str() : "-", FormatSpread(measured).c_str(),
                floor.runs > 0 ? Format(floor.median).c_str() : "-", FormatSpread(floor).c_str(), ratio.c_str(),
                paired.c_str(), row.target.c_str());
  }
  std::fflush(stdout);
}
