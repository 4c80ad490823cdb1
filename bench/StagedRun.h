#pragma once
// One conversion with the time of each stage: the conversion the program runs, timed at the end of
// every stage it reports.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace bp::bench {

/// The time one stage took, and the process' memory when it ended.
struct StageTime {
  std::string stage;
  double seconds = 0;
  long rssKb = 0;   // resident set size after the stage
  long peakKb = 0;  // the process' peak resident set size so far
};

/// What a staged conversion measured and built.
struct StagedResult {
  std::vector<StageTime> stages;  // in the order they ran
  std::size_t shapes = 0;         // classified shapes that connectors touch
  std::size_t connections = 0;    // connectors naming both ends
  std::size_t branches = 0;       // branches written to the page
};

/// Runs the conversion of the settings file at `settingsPath` (bp::runConversion, as the program
/// does), printing the log on `out` and writing the page; times every stage from the end of the one
/// before to the moment the conversion reports it ended, and notes the memory after it. Throws
/// std::runtime_error when the drawing does not parse, and lets Failure through.
StagedResult stagedConversion(const std::string& settingsPath, std::ostream& out);

}  // namespace bp::bench
