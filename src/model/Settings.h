#pragma once
// The settings of one run.

#include <algorithm>
#include <string>
#include <vector>

namespace bp {

/// The verbosity element that switches the debug dumps and notes on.
inline constexpr const char* verbosityAll = "all";

struct TolvarConfig {
  std::string _inputFile;
  std::string _templateFile;
  std::vector<std::string> _verbosity;
};

/// Whether a verbosity list holds "all" exactly.
inline bool holdsAll(const std::vector<std::string>& verbosity) {
  return std::ranges::find(verbosity, verbosityAll) != verbosity.end();
}

}  // namespace bp
