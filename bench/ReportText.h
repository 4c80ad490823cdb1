#pragma once
// Small texts the benchmark reports print, and the median they print of repeated runs.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bp::bench {

/// The machine's load averages over 1, 5 and 15 minutes, as the kernel gives them.
inline std::string loadAverages() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  if (!(in >> one >> five >> fifteen)) return "unknown";
  return one + " " + five + " " + fifteen;
}

/// The median of the values; 0 for none.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::ranges::sort(v);
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

/// `x` written with `places` digits after the point.
inline std::string fixed(double x, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", places, x);
  return buf;
}

/// "ok" or "MISSED" for a figure against its target.
inline const char* verdict(bool met) { return met ? "ok" : "MISSED"; }

}  // namespace bp::bench
