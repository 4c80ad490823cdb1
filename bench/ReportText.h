#pragma once
// Small texts the benchmark reports print.

#include <fstream>
#include <string>

namespace bp::bench {

/// The machine's load averages over 1, 5 and 15 minutes, as the kernel gives them.
inline std::string loadAverages() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  if (!(in >> one >> five >> fifteen)) return "unknown";
  return one + " " + five + " " + fifteen;
}

/// "ok" or "MISSED" for a figure against its target.
inline const char* verdict(bool met) { return met ? "ok" : "MISSED"; }

}  // namespace bp::bench
