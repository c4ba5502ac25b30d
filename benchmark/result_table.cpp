#include "benchmark/result_table.h"

#include <cstdio>
#include <utility>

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

std::string FormatInterval(const Interval& interval) {
  if (!interval.known) {
    return "-";
  }
  char text[48];
  std::snprintf(text, sizeof(text), "%.2f-%.2fx", interval.low, interval.high);
  return text;
}

std::string FormatTarget(const Target& target) {
  char text[64];
  switch (target.kind) {
    case Target::Kind::kNone:
      return "-";
    case Target::Kind::kRatioAtMost:
      std::snprintf(text, sizeof(text), "<= %.2fx", target.value);
      break;
    case Target::Kind::kEveryRunIs:
      std::snprintf(text, sizeof(text), "%g every run", target.value);
      break;
  }
  return target.note.empty() ? text : std::string(text) + " " + target.note;
}

const char* FormatVerdict(const ResultRow& row, double confidence) {
  if (row.target.kind == Target::Kind::kNone) {
    return "-";
  }
  switch (RowVerdict(row, confidence)) {
    case Verdict::kMeets:
      return "meets";
    case Verdict::kMisses:
      return "MISSES";
    case Verdict::kUndecided:
      break;
  }
  return "undecided";
}

}  // namespace

Target NoTarget() {
  return {};
}

Target RatioAtMost(double limit) {
  return {Target::Kind::kRatioAtMost, limit, ""};
}

Target EveryRunIs(double count, std::string note) {
  return {Target::Kind::kEveryRunIs, count, std::move(note)};
}

void AddPair(ResultRow* row, double measured, double floor) {
  row->samples.push_back(measured);
  row->floor_samples.push_back(floor);
}

std::vector<double> PairedRatios(const ResultRow& row) {
  std::vector<double> ratios;
  for (size_t i = 0; i < row.samples.size() && i < row.floor_samples.size(); ++i) {
    if (row.floor_samples[i] > 0) {
      ratios.push_back(row.samples[i] / row.floor_samples[i]);
    }
  }
  return ratios;
}

Verdict RowVerdict(const ResultRow& row, double confidence) {
  switch (row.target.kind) {
    case Target::Kind::kNone:
      break;
    case Target::Kind::kRatioAtMost:
      return AtMost(MedianInterval(PairedRatios(row), confidence), row.target.value);
    case Target::Kind::kEveryRunIs: {
      if (row.samples.empty()) {
        break;
      }
      for (double sample : row.samples) {
        if (sample != row.target.value) {
          return Verdict::kMisses;
        }
      }
      return Verdict::kMeets;
    }
  }
  return Verdict::kUndecided;
}

bool AllDecided(const std::vector<ResultRow>& rows, double confidence) {
  for (const ResultRow& row : rows) {
    if (row.target.kind != Target::Kind::kNone && RowVerdict(row, confidence) == Verdict::kUndecided) {
      return false;
    }
  }
  return true;
}

void PrintResultTable(const std::vector<ResultRow>& rows, double confidence) {
  char interval_heading[16];
  std::snprintf(interval_heading, sizeof(interval_heading), "%g%% CI", confidence * 100);
  std::printf("%-50s %-5s %4s %8s %13s %8s %13s %7s %13s  %-28s %s\n", "figure", "unit", "runs", "median",
              "min-max", "floor", "floor min-max", "paired", interval_heading, "target", "verdict");
  for (const ResultRow& row : rows) {
    Spread measured = Summarize(row.samples);
    Spread floor = Summarize(row.floor_samples);
    std::vector<double> ratios = PairedRatios(row);
    std::string paired = ratios.empty() ? "-" : FormatRatio(Summarize(ratios).median);
    std::string interval = FormatInterval(MedianInterval(ratios, confidence));
    std::printf("%-50s %-5s %4zu %8s %13s %8s %13s %7s %13s  %-28s %s\n", row.figure.c_str(), row.unit.c_str(),
                measured.runs, measured.runs > 0 ? Format(measured.median).c_str() : "-",
                FormatSpread(measured).c_str(), floor.runs > 0 ? Format(floor.median).c_str() : "-",
                FormatSpread(floor).c_str(), paired.c_str(), interval.c_str(), FormatTarget(row.target).c_str(),
                FormatVerdict(row, confidence));
  }
  std::fflush(stdout);
}
