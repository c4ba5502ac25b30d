#include "benchmark/result_table.h"

#include <cstdio>
#include <utility>

namespace {

std::string Format(double value) {
  char text[32];
  // Gives 12.34 as "12.3" and 123.4 as "123".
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

std::string FormatDifference(double difference) {
  char text[32];
  std::snprintf(text, sizeof(text), "%+.2f", difference);
  return text;
}

std::string FormatInterval(const Interval& interval, bool differences) {
  if (!interval.known) {
    return "-";
  }
  char text[48];
  // Differences print as "+0.10..+0.35" and ratios as "1.02-1.10x"; with signed numbers, a dash
  // between them would be easy to take for a minus.
  std::snprintf(text, sizeof(text), differences ? "%+.2f..%+.2f" : "%.2f-%.2fx", interval.low, interval.high);
  return text;
}

bool PairsByDifference(const ResultRow& row) {
  return row.target.by_difference;
}

std::vector<double> Paired(const ResultRow& row) {
  return PairsByDifference(row) ? PairedDifferences(row) : PairedRatios(row);
}

// Every kind except kNone goes on to have its note appended: a count of 1 with the note "per
// launch" reads "1 every run per launch".
std::string FormatTarget(const Target& target) {
  char text[64];
  switch (target.kind) {
    case Target::Kind::kNone:
      return "-";
    case Target::Kind::kRatioAtMost:
      std::snprintf(text, sizeof(text), "<= %.2fx", target.value);
      break;
    case Target::Kind::kDifferenceAtMost:
      std::snprintf(text, sizeof(text), "<= %+.2f over the floor", target.value);
      break;
    case Target::Kind::kEveryRunIs:
      std::snprintf(text, sizeof(text), "%g every run", target.value);
      break;
  }
  return target.note.empty() ? text : std::string(text) + " " + target.note;
}

const char* FormatVerdict(const ResultRow& row, double confidence) {
  // RowVerdict calls a row without a target undecided, so this test must come first for the table
  // to show "-" instead.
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
  return {Target::Kind::kRatioAtMost, limit, false, ""};
}

Target DifferenceAtMost(double limit) {
  return {Target::Kind::kDifferenceAtMost, limit, true, ""};
}

Target DifferenceOnly() {
  return {Target::Kind::kNone, 0, true, ""};
}

Target EveryRunIs(double count, std::string note) {
  return {Target::Kind::kEveryRunIs, count, false, std::move(note)};
}

void AddPair(ResultRow* row, double measured, double floor) {
  row->samples.push_back(measured);
  row->floor_samples.push_back(floor);
}

std::vector<double> PairedRatios(const ResultRow& row) {
  std::vector<double> ratios;
  for (size_t i = 0; i < row.samples.size() && i < row.floor_samples.size(); ++i) {
    // A pair whose floor is zero or less has no usable ratio and is dropped, so the result can be
    // shorter than the samples: 3 and 5 over floors 2 and 0 give just 1.5.
    if (row.floor_samples[i] > 0) {
      ratios.push_back(row.samples[i] / row.floor_samples[i]);
    }
  }
  return ratios;
}

// Unlike the ratios, differences keep pairs with a zero floor. Samples without a partner at the
// end of the longer list are ignored.
std::vector<double> PairedDifferences(const ResultRow& row) {
  std::vector<double> differences;
  for (size_t i = 0; i < row.samples.size() && i < row.floor_samples.size(); ++i) {
    differences.push_back(row.samples[i] - row.floor_samples[i]);
  }
  return differences;
}

Verdict RowVerdict(const ResultRow& row, double confidence) {
  switch (row.target.kind) {
    case Target::Kind::kNone:
      break;
    case Target::Kind::kRatioAtMost:
      // The interval is compared with the limit, not the median alone, so the confidence asked for
      // affects the verdict.
      return AtMost(MedianInterval(PairedRatios(row), confidence), row.target.value);
    case Target::Kind::kDifferenceAtMost:
      return AtMost(MedianInterval(PairedDifferences(row), confidence), row.target.value);
    case Target::Kind::kEveryRunIs: {
      if (row.samples.empty()) {
        break;
      }
      // One differing sample settles the row: 1, 1, 2 against a target of 1 misses at the third.
      // The comparison is exact, which suits whole counts, and confidence plays no part. With no
      // samples the row stays undecided.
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
    // Rows without a target are passed over, since their verdict is always undecided and would
    // keep this from ever returning true. An empty list counts as decided.
    if (row.target.kind != Target::Kind::kNone && RowVerdict(row, confidence) == Verdict::kUndecided) {
      return false;
    }
  }
  return true;
}

// The pointers refer to elements of the caller's vector, so they hold only while it lives and is
// not resized.
std::vector<const ResultRow*> RowsWithVerdict(const std::vector<ResultRow>& rows, Verdict verdict,
                                              double confidence) {
  std::vector<const ResultRow*> found;
  for (const ResultRow& row : rows) {
    if (row.target.kind != Target::Kind::kNone && RowVerdict(row, confidence) == verdict) {
      found.push_back(&row);
    }
  }
  return found;
}

void PrintResultTable(const std::vector<ResultRow>& rows, double confidence) {
  char interval_heading[16];
  // A confidence of 0.95 gives the heading "95% CI".
  std::snprintf(interval_heading, sizeof(interval_heading), "%g%% CI", confidence * 100);
  std::printf("%-46s %-5s %4s %8s %13s  %-10s %8s %13s %7s %13s  %-28s %s\n", "figure", "unit", "runs", "median",
              "min-max", "vs floor", "floor", "floor min-max", "paired", interval_heading, "target", "verdict");
  for (const ResultRow& row : rows) {
    Spread measured = Summarize(row.samples);
    Spread floor = Summarize(row.floor_samples);
    // The paired median and the interval come from this one list, which is built by the same rule
    // that RowVerdict follows for limits, so the columns and the verdict agree.
    std::vector<double> paired_values = Paired(row);
    std::string paired = paired_values.empty() ? "-"
                         : PairsByDifference(row) ? FormatDifference(Summarize(paired_values).median)
                                                  : FormatRatio(Summarize(paired_values).median);
    std::string interval = FormatInterval(MedianInterval(paired_values, confidence), PairsByDifference(row));
    // The temporary strings behind these c_str() calls live until the whole printf call has
    // finished.
    std::printf("%-46s %-5s %4zu %8s %13s  %-10s %8s %13s %7s %13s  %-28s %s\n", row.figure.c_str(),
                row.unit.c_str(), measured.runs, measured.runs > 0 ? Format(measured.median).c_str() : "-",
                FormatSpread(measured).c_str(), row.floor.c_str(), floor.runs > 0 ? Format(floor.median).c_str() : "-",
                FormatSpread(floor).c_str(), paired.c_str(), interval.c_str(), FormatTarget(row.target).c_str(),
                FormatVerdict(row, confidence));
  }
  // Output to a file or pipe is usually buffered; flushing hands the table over before the
  // function returns.
  std::fflush(stdout);
}
