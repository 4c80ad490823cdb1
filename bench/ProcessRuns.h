#pragma once
// Whole processes of the benchmarks: one command run with limits, timed from the outside.

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ReportText.h"

namespace bp::bench {

/// How one run of a command went.
struct Run {
  bool ok = false;        // exited with the expected status in time
  bool timedOut = false;
  int status = -1;        // the exit status; -1 when it ended otherwise
  int signal = 0;         // the signal that ended it, when one did
  double seconds = 0;     // wall time
  double peakMb = 0;      // maximum resident set size
};

/// What a run may take: wall time before it is killed, and address space (0 for no limit).
struct Limits {
  double seconds = 60;
  rlim_t addressSpace = 0;
};

/// What the drawings of the bounds, and the rows measured with them, may take: each run is killed
/// after two minutes, and its address space is limited to 16 GiB, so that a binary that misses a
/// bound is measured without taking the machine down.
inline constexpr Limits kBoundedLimits{120, rlim_t{16} << 30};

/// A run over this long is not repeated: the figure is clear, the rounds are not.
inline constexpr double kRunOnceSeconds = 20;

/// The runs of one command over rounds: the last, and the wall times and peaks of those that ended
/// by themselves (converted, or refused with a status).
struct RunSeries {
  std::vector<double> seconds, peaks;
  Run last;       // its status, or how it was cut off
  int count = 0;  // the runs

  /// Takes in the run `r`.
  void add(const Run& r) {
    last = r;
    ++count;
    if (ended()) seconds.push_back(r.seconds), peaks.push_back(r.peakMb);
  }
  /// Whether the next round runs it again: it has not run yet, or it ended by itself within
  /// `kRunOnceSeconds` (a run cut off, or a slow one, is enough to know).
  bool wantsAnother() const { return count == 0 || (ended() && last.seconds <= kRunOnceSeconds); }
  /// Whether the last run ended by itself.
  bool ended() const { return count > 0 && !last.timedOut && last.signal == 0; }
  /// Whether it converted: ended with status 0.
  bool converted() const { return ended() && last.status == 0; }
  double time() const { return median(seconds); }
  double peak() const { return median(peaks); }
};

/// Runs `argv` in the directory `dir`, standard output to `out` and standard error to `err`; cuts it
/// off after `limits.seconds` and limits its address space as `limits` says; it goes as it should when
/// it exits with `expected`. The child is forked from this small process, whose own resident pages it
/// counts in its peak.
Run runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir, const std::string& out, int expected = 0,
               const Limits& limits = {}, const std::string& err = "/dev/null");

}  // namespace bp::bench
