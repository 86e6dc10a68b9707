// What the benchmarks share: the figures of a series of timings, and the load of
// the machine they ran on.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

struct Figures {
  double mean_ms;
  double median_ms;
  double p95_ms;
  double max_ms;
};

// REQUIRES: `ms` is not empty.
inline Figures figures(std::vector<double> ms) {
  double sum = 0;
  for (double m : ms) sum += m;
  std::sort(ms.begin(), ms.end());
  return {sum / ms.size(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

// The least, middle and greatest of a series of figures (runs of a benchmark).
struct Spread {
  double min = 0, median = 0, max = 0;
};

// REQUIRES: `values` is not empty.
inline Spread spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

// Returns the machine's load averages over 1, 5 and 15 minutes, as the system
// gives them ("1.20 0.90 0.75").
inline std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}
