#pragma once
// The settings of one run.

#include <algorithm>
#include <string>
#include <vector>

namespace bp {

/// The verbosity element that switches the debug dumps and notes on.
inline constexpr const char* verbosityAll = "all";

/// The settings of one run: the drawing's and the template's file names and the verbosity list.
struct TolvarConfig {
  std::string _inputFile;
  std::string _templateFile;
  std::vector<std::string> _verbosity;
};

/// Whether a verbosity list switches every debug dump and note on: it holds "all" exactly. The
/// stages that log make this test on the settings they run with.
inline bool showAllDumps(const std::vector<std::string>& verbosity) {
  return std::ranges::find(verbosity, verbosityAll) != verbosity.end();
}

}  // namespace bp
