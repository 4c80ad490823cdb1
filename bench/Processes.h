#pragma once
// Child processes of the benchmark report: exit status, peak memory and wall time.

#include <string>
#include <vector>

namespace bp::bench {

/// How a child process ended.
struct ChildResult {
  int exitStatus = -1;     // -1 when it did not exit normally
  long peakRssKb = 0;      // maximum resident set size
  double seconds = 0;      // wall time from start to end
};

/// Runs `argv` (argv[0] is a path) with standard output going to the file `stdoutPath` and standard
/// error to `stderrPath` ("-" keeps this process' standard error), and waits for it.
ChildResult runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                     const std::string& stderrPath = "-");

/// Runs `argv` as `runChild` does, but started from a fresh, small helper process (`self`, the report
/// binary, in its `--child` mode): a child made by fork counts its parent's resident pages in its peak,
/// and this process may hold hundreds of megabytes. `scratch` is a file the helper reports into.
ChildResult runChildFromHelper(const std::string& self, const std::vector<std::string>& argv,
                               const std::string& stdoutPath, const std::string& scratch,
                               const std::string& stderrPath = "-");

/// The helper's entry point for `--child STDOUT_PATH STDERR_PATH PROGRAM ARGS...` (without `--child`):
/// runs the program and prints "EXIT_STATUS PEAK_RSS_KB SECONDS" on standard output.
int childHelperMain(const std::vector<std::string>& args);

}  // namespace bp::bench
