#pragma once
// Whole processes of the benchmarks: one command run with limits, timed from the outside.

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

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

/// Runs `argv` in the directory `dir`, standard output to `out` and standard error to `err`; cuts it
/// off after `limits.seconds` and limits its address space as `limits` says; it goes as it should when
/// it exits with `expected`. The child is forked from this small process, whose own resident pages it
/// counts in its peak.
Run runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir, const std::string& out, int expected = 0,
               const Limits& limits = {}, const std::string& err = "/dev/null");

}  // namespace bp::bench
