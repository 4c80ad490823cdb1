#pragma once
// The drawings of one id's reactions to another id's row of nodes, and their report: S scenes
// sharing one id, A nodes of one kind sharing another, K connectors from the second id to the
// first; and S scenes sharing one id with K connectors from it to one goto or one scene, so that
// each leads on K times the same way. Each at N and 4N, converted by the binary and, side by side,
// by earlier ones.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StoryScaling.h"

namespace bp::bench {

/// How one run of a conversion ended, as the report measures it.
struct ConversionRun {
  bool killed = false;  // cut off at the report's time limit
  int signal = 0;       // the signal that ended it, if one did
  int status = -1;      // the exit status; -1 when it did not exit
  double seconds = 0;   // wall time
  double peakMb = 0;    // maximum resident set size
};

/// Runs the command `argv` in the directory `dir` under the report's limits, output discarded.
using ConversionRunner = std::function<ConversionRun(const std::vector<std::string>& argv, const std::filesystem::path& dir)>;

/// Writes the drawings of the rows, made of the story's own scene, alternative-content, goto and
/// connector elements, and their settings files (verbosity []) into `dir`, which holds the template.
void writeReactionRows(const std::filesystem::path& dir, const StoryParts& story);

/// Converts each drawing of the rows in `dir` with `branchpage` and with each binary of `before`, in
/// `rounds` rounds (a run over 20 s, or cut off, is not repeated), through `run`, and times the
/// collection of the branch connections of `branchpage`'s own code in this process; prints the
/// medians, each row's time against 1 s, and the growth from N to 4N against N log N, N counting
/// the branches where the page holds S x K of them.
void measureReactionRows(const std::filesystem::path& dir, const std::string& branchpage,
                         const std::vector<std::string>& before, int rounds, const ConversionRunner& run);

}  // namespace bp::bench
